/*
 * Shows the news list in a table and opens the profile or the post behind a row. viewDidLoad()
 * builds the table and the API manager and then calls loadNews(), whose reply replaces m_newsList
 * and reloads the table. The table reads its rows back from m_newsList through the data source
 * methods. Taps go to one of two push methods, which do nothing when the id is unusable or there
 * is no navigation controller. Callbacks that can outlive the screen hold it through a QPointer
 * and test it before use.
 */
#include "app/features/community/screens/KovaCommunityNewsListViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/community/CommunityIds.h"
#include "app/features/community/screens/CommunityScreenSeams.h"
#include "app/features/community/screens/KovaCommunityNewsTableViewCell.h"
#include "app/features/community/screens/KovaPostDetailViewController.h"
#include "app/screenkit/global/WaitView.h"
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"

using namespace platform::ui;

KovaCommunityNewsListViewController::KovaCommunityNewsListViewController() = default;

// The table was given plain pointers to this object as data source and delegate. Clearing them
// keeps a table that is still alive from calling into a destroyed controller; the QPointer is null
// if the table went first.
KovaCommunityNewsListViewController::~KovaCommunityNewsListViewController()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void KovaCommunityNewsListViewController::registerInStoryboard()
{
    StoryboardRegistry::shared().registerController(
        kNibName, kNibName, [] { return std::make_shared<KovaCommunityNewsListViewController>(); });
}

// The order matters at the end: loadNews() returns silently without an API manager, so the manager
// is made first. The cell class and the data source are in place before any reload asks for rows.
void KovaCommunityNewsListViewController::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    setTitle(kTitle);
    // The app's back arrow; it pops this screen.
    ViewControllerUIViewController_UI::configureCustomNavigationBackButton(this);

    m_tableView = new TableView(TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setBackgroundColor(Qt::white);
    // Row heights follow the content, since names and comments wrap; 60 is just the estimate. It
    // equals the cell's minimum height of 10 + 40 + 10.
    m_tableView->setRowHeight(AutomaticDimension);
    m_tableView->setEstimatedRowHeight(60);
    m_tableView->registerCellClass<KovaCommunityNewsTableViewCell>(KovaCommunityNewsTableViewCell::kIdentifier);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();

    m_communityAPIManager = std::make_shared<KovaCommunityAPIManager>();
    loadNews();
}

void KovaCommunityNewsListViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    if (m_tableView)
        m_tableView->setGeometry(view()->rect());
}

void KovaCommunityNewsListViewController::didClickLeftBarButtonItem()
{
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

// Both early returns come before the wait view is shown, so neither can leave it on screen.
void KovaCommunityNewsListViewController::loadNews()
{
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(kOfflineTitle, kOfflineMessage);
        return;
    }
    if (!m_communityAPIManager)
        return;
    WaitView::showWithCustomText(kLoadingText);
    QPointer<KovaCommunityNewsListViewController> self(this);
    m_communityAPIManager->fetchNewsListCompletion(
        [self](QList<std::shared_ptr<KovaNew>> news, KovaCommunityAPIManager::Error error, const QString &action) {
            // Hidden before anything else is checked, so the wait view goes away on failure and
            // also when the screen has been closed meanwhile.
            WaitView::hide();
            // A failure leaves m_newsList and the table as they were. The alert does not use the
            // screen, so it appears even if the screen is gone. The flag passed along is false for
            // kServiceRefusedCode and true for other codes.
            if (error) {
                GlobalAlerts::alertAndLogFailureForServiceAction(
                    action, error->code != KovaCommunityAPIManager::kServiceRefusedCode);
                return;
            }
            if (!self)
                return;
            self->m_newsList = news;
            if (self->m_tableView)
                self->m_tableView->reloadData();
        });
}

int KovaCommunityNewsListViewController::numberOfRowsInSection(TableView *, int)
{
    return int(m_newsList.size());
}

TableViewCell *KovaCommunityNewsListViewController::cellForRowAtIndexPath(TableView *tableView,
                                                                          const IndexPath &indexPath)
{
    // The cast holds because viewDidLoad() registered this cell class under the same identifier.
    auto *cell = static_cast<KovaCommunityNewsTableViewCell *>(
        tableView->dequeueReusableCell(KovaCommunityNewsTableViewCell::kIdentifier, indexPath));
    // value() yields a null item for a row past the end, which setContent() accepts. The user id
    // then becomes 0, and pushProfileForUserId() ignores it.
    const auto item = m_newsList.value(indexPath.row);
    cell->setContent(item);
    // The block keeps the item, not the row: the list may be fetched again
    // while the cell is on screen.
    QPointer<KovaCommunityNewsListViewController> self(this);
    const qint64 userId = item ? item->userId : 0;
    cell->setUserSelectBlock([self, userId] {
        if (self)
            self->pushProfileForUserId(userId);
    });
    return cell;
}

void KovaCommunityNewsListViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // A null item from a row out of range ends in pushPostDetailForItem() without a push.
    pushPostDetailForItem(m_newsList.value(indexPath.row));
}

void KovaCommunityNewsListViewController::pushProfileForUserId(qint64 userId)
{
    // Ids are positive: a missing or placeholder id opens no profile.
    if (userId <= 0 || !navigationController())
        return;
    // The profile screen is reached by its registered name and the CommunityProfileOpening
    // interface, so this code needs no concrete class. If nothing is registered, or the screen
    // lacks the interface, the tap has no effect.
    auto &registry = StoryboardRegistry::shared();
    if (!registry.contains(CommunityProfileOpening::kStoryboardName, CommunityProfileOpening::kIdentifier))
        return;
    auto profile = registry.instantiate(CommunityProfileOpening::kStoryboardName, CommunityProfileOpening::kIdentifier);
    auto *opening = dynamic_cast<CommunityProfileOpening *>(profile.get());
    if (!opening)
        return;
    // The id is handed over before the push, so the screen has it when it is presented. The raw
    // pointer is valid because profile still owns the object.
    opening->setUserId(userId);
    profile->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(profile, true);
}

void KovaCommunityNewsListViewController::pushPostDetailForItem(const std::shared_ptr<KovaNew> &item)
{
    // A post id that is not a whole number names no post to open.
    const auto postId = item ? CommunityIds::wholeNumber(item->postId) : std::nullopt;
    if (!postId || !navigationController())
        return;
    // The post id, delete block and bottom bar setting are all in place before the push. The block
    // may run after this list is gone, hence the guarded pointer.
    auto detail = std::make_shared<KovaPostDetailViewController>();
    detail->setPostId(*postId);
    // A post deleted in the detail leaves this list by fetching it again.
    QPointer<KovaCommunityNewsListViewController> self(this);
    detail->setDeleteBlock([self](const QVariant &) {
        if (self)
            self->loadNews();
    });
    detail->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(detail, true);
}
