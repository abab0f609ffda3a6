/*
 * Shows a list of apps and completes it row by row from store lookups. The list request fills
 * m_ourApps and reloads the table; then one lookup per entry runs, followed by a picture download
 * where the artwork address can be loaded. Answers are written back into the entry, from which the
 * table's callbacks read their rows, and a counter of finished lookups decides when the network
 * indicator goes off. Callbacks hold the screen weakly and drop their answer once it is gone.
 */
#include "app/features/settings/about/MovaraDotComAppListViewController.h"

#include "app/screenkit/global/WaitView.h"
#include "app/services/network/UrlOpener.h"
#include "app/features/settings/about/MovaraDotComAppCell.h"
#include "app/features/settings/about/OtherAppsRequests.h"
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"
#include "platform/app/Application.h"
#include "platform/tables/TableViewTypes.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/ImageView.h"
#include "platform/text/WebAddressDetector.h"
#include "platform/views/RemoteImageLoader.h"

#include <QLabel>
#include <QUrl>

namespace {

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

// Keys of an entry in m_ourApps. The install address and the picture are filled in by applyLookup,
// so a row can be shown before they are there.
const QString kAppId = QStringLiteral("appID");
const QString kAppName = QStringLiteral("appName");
const QString kAppShortDesc = QStringLiteral("appShortDesc");
const QString kAppInstallUrl = QStringLiteral("appInstallURL");
const QString kAppImage = QStringLiteral("appImage");

// Store pages open only over https, at a host, without a user name or
// password.
std::optional<QUrl> storeLink(const QVariant &value)
{
    // Only a real string is accepted, since QVariant would also convert numbers and other values
    // to text. An entry whose lookup has brought no address yields no link here.
    if (value.metaType() != QMetaType::fromType<QString>() || value.toString().isEmpty())
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (url.scheme() != QLatin1String("https") || !platform::ui::isOpenableWebAddress(url))
        return std::nullopt;
    return url;
}

} // namespace

MovaraDotComAppListViewController::~MovaraDotComAppListViewController()
{
    // Lookups still running end without this screen: the indicator it
    // turned on must not stay on.
    setNetworkActivity(false);
    // The table was given this object as delegate and data source, so both are detached before it
    // goes and the table can't call into a destroyed screen.
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
}

void MovaraDotComAppListViewController::registerInStoryboard()
{
    platform::ui::StoryboardRegistry::shared().registerController(
        kStoryboard, kIdentifier, [] { return std::make_shared<MovaraDotComAppListViewController>(); });
}

void MovaraDotComAppListViewController::viewDidLoad()
{
    setTitle(QStringLiteral("Movara Apps"));
    m_tableView = new TableView(platform::ui::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setRowHeight(platform::ui::AutomaticDimension);
    m_tableView->setEstimatedRowHeight(kEstimatedRowHeight);
    // Registered before the data source is set, because cellForRowAtIndexPath dequeues by this
    // identifier and casts the result to this cell type.
    m_tableView->registerCell(MovaraDotComAppCell::kReuseIdentifier, [](const QString &identifier) -> TableViewCell * {
        return new MovaraDotComAppCell(identifier);
    });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // An unset list means "not fetched yet" and makes the next viewWillAppear fetch; an empty list
    // means an answer came without apps.
    m_ourApps.reset();
    ViewControllerUIViewController_UI::configureCustomNavigationBackButton(this);
}

void MovaraDotComAppListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_tableView->setSeparatorInset({});
    // Once an answer has arrived, coming back only redraws. This includes a failed request, which
    // leaves a list set as well, so from then on a new attempt starts from the retry button.
    if (m_ourApps)
        m_tableView->reloadData();
    else
        fetchAppList();
}

void MovaraDotComAppListViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Clears a selection still present on return, animated along with the appearance.
    if (const auto selected = m_tableView->indexPathForSelectedRow())
        m_tableView->deselectRowAtIndexPath(*selected, animated);
}

void MovaraDotComAppListViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    // Under a see-through navigation bar the view starts at the top of the
    // window: the list starts below the bar.
    QWidget *root = view();
    const auto *navigation = navigationController();
    const bool underBar = navigation && !navigation->isNavigationBarHidden() && root->y() == 0;
    const int top = underBar ? platform::ui::NavigationBar::kHeight : 0;
    // Clamped at zero so that a view shorter than the bar doesn't give the table a negative
    // height.
    m_tableView->setGeometry(0, top, root->width(), std::max(0, root->height() - top));
    if (m_failureView)
        m_failureView->setGeometry(m_tableView->geometry());
}

// The message view is built on first use and kept for later failures. It takes the table's current
// frame and is raised, because it is meant to cover the list; retrying hides it before the new
// request starts.
void MovaraDotComAppListViewController::showFailureView()
{
    if (!m_failureView) {
        m_failureView = new RetryMessageView(view());
        m_failureView->setMessage(kNotLoadedMessage);
        m_failureView->setRetryBlock([this] {
            m_failureView->hide();
            fetchAppList();
        });
    }
    m_failureView->setGeometry(m_tableView->geometry());
    m_failureView->show();
    m_failureView->raise();
}

void MovaraDotComAppListViewController::setNetworkActivity(bool on)
{
    // Only a change reaches the application. The destructor thus switches the indicator off only
    // if this screen had switched it on.
    if (m_showsNetworkActivity == on)
        return;
    m_showsNetworkActivity = on;
    platform::Application::shared().setNetworkActivityIndicatorVisible(on);
}

void MovaraDotComAppListViewController::fetchAppList()
{
    // Shown once per request and matched by the single hide in the callback; a second hide or a
    // missed one would upset the overlay's count.
    WaitView::show();
    setNetworkActivity(true);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    OtherAppsRequests::fetchAppList([weakSelf](const QVariantList &entries,
                                               const std::optional<platform::Error> &error) {
        // The overlay is counted: its hide belongs to this request whether
        // or not the screen is still there.
        WaitView::hide();
        auto self = std::static_pointer_cast<MovaraDotComAppListViewController>(weakSelf.lock());
        if (!self)
            return;
        QList<QVariantMap> apps;
        // An entry that isn't a map becomes an empty one instead of being dropped, so it still
        // takes up a row.
        for (const QVariant &entry : entries)
            apps << entry.toMap();
        // Must be set before the lookups below start, as they read their app id from it. The
        // counter restarts with the list because it is compared with this list's size.
        self->m_ourApps = apps;
        self->m_refreshCount = 0;
        self->m_tableView->reloadData();
        if (error)
            self->showFailureView();
        // With no apps no lookup will run, and so no refreshView would come to switch the
        // indicator off.
        if (apps.isEmpty()) {
            self->setNetworkActivity(false);
            return;
        }
        for (int i = 0; i < apps.size(); ++i)
            self->fetchAppStoreDataForApp(i);
    });
}

// While the screen lives, each lookup started here ends in one refreshView, whether it failed, had
// no loadable artwork or finished its download. A new exit has to keep to that, or the indicator
// goes off too early or stays on.
void MovaraDotComAppListViewController::fetchAppStoreDataForApp(int index)
{
    if (!m_ourApps || index < 0 || index >= m_ourApps->size())
        return;
    const QString appId = m_ourApps->at(index).value(kAppId).toString();
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto selfOf = [weakSelf] {
        return std::static_pointer_cast<MovaraDotComAppListViewController>(weakSelf.lock());
    };
    OtherAppsRequests::lookup(appId, [selfOf, index, appId](const std::optional<OtherAppsRequests::LookupResult> &result,
                                                           const std::optional<platform::Error> &) {
        auto self = selfOf();
        if (!self)
            return;
        if (!result) {
            self->refreshView();
            return;
        }
        const QString installUrl = result->trackViewUrl;
        const QUrl artwork(result->artworkUrl100, QUrl::StrictMode);
        if (!platform::ui::RemoteImageLoader::isLoadableUrl(artwork)) {
            // The store address is kept even without a picture, so the row can still be opened and
            // just keeps its initials.
            self->applyLookup(index, appId, installUrl, QVariant());
            self->refreshView();
            return;
        }
        // Here address and picture are stored together, so the row gets its link only when the
        // download ends, even if that fails.
        platform::ui::RemoteImageLoader::shared().load(
            artwork, [selfOf, index, appId, installUrl](const platform::ui::Image &image,
                                                         const std::optional<platform::Error> &) {
                auto self = selfOf();
                if (!self)
                    return;
                // A null image is passed as an invalid QVariant, which applyLookup takes as "no
                // picture" and doesn't store.
                self->applyLookup(index, appId, installUrl,
                                  image.isNull() ? QVariant() : QVariant::fromValue(image));
                self->refreshView();
            });
    });
}

void MovaraDotComAppListViewController::applyLookup(int index, const QString &appId, const QString &installUrl,
                                                    const QVariant &image)
{
    // The list may have been replaced meanwhile: only the same app's entry
    // takes the answer.
    if (!m_ourApps || index >= m_ourApps->size() || (*m_ourApps)[index].value(kAppId).toString() != appId)
        return;
    // A reference into the stored list, not a copy, so the inserts below change what the table
    // reads on its next reload.
    QVariantMap &entry = (*m_ourApps)[index];
    entry.insert(kAppInstallUrl, installUrl);
    if (image.isValid())
        entry.insert(kAppImage, image);
}

void MovaraDotComAppListViewController::refreshView()
{
    m_tableView->reloadData();
    // Counts finished lookups, successful or not: with three apps the first two calls leave the
    // indicator on and the third turns it off.
    ++m_refreshCount;
    if (!m_ourApps || m_refreshCount >= m_ourApps->size())
        setNetworkActivity(false);
}

int MovaraDotComAppListViewController::numberOfRowsInSection(TableView *, int)
{
    return m_ourApps ? int(m_ourApps->size()) : 0;
}

TableViewCell *MovaraDotComAppListViewController::cellForRowAtIndexPath(TableView *tableView,
                                                                        const IndexPath &indexPath)
{
    auto *cell = static_cast<MovaraDotComAppCell *>(
        tableView->dequeueReusableCell(MovaraDotComAppCell::kReuseIdentifier, indexPath));
    // Reading through m_ourApps relies on numberOfRowsInSection giving 0 rows while it is unset.
    // value() returns an empty map for a row past the end, which shows as a blank cell.
    const QVariantMap entry = m_ourApps->value(indexPath.row);
    cell->title()->setText(entry.value(kAppName).toString());
    cell->setSummary(entry.value(kAppShortDesc).toString());
    // An entry without a picture converts to a default image; the cell then falls back to the
    // initials of the name.
    cell->setAppImage(entry.value(kAppImage).value<platform::ui::Image>(), entry.value(kAppName).toString());
    return cell;
}

double MovaraDotComAppListViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return platform::ui::AutomaticDimension;
}

void MovaraDotComAppListViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The list is checked again at the tap because a row number is only as good as the list it was
    // drawn from.
    if (!m_ourApps || indexPath.row >= m_ourApps->size())
        return;
    // Without an acceptable store address the tap has no effect beyond the deselection above.
    if (const auto link = storeLink(m_ourApps->at(indexPath.row).value(kAppInstallUrl)))
        UrlOpener::current()->openURL(*link);
}
