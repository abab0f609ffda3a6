/*
 * Runs the event search screen, where one table shows popular terms, recent searches or found
 * events. m_dataType says which kind m_dataArray holds, and cells and row heights follow it.
 * Typing, tapping a row and pressing Return set flags and call renderTableView, which either fills
 * a local list or starts a search. A search may first ask for a featured event and then for the
 * regular ones. m_generation numbers the searches, so that answers to an abandoned one are not
 * shown.
 */
#include "app/features/events/screens/KovaSearchViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/events/GPSLocationPicker.h"
#include "app/services/events/KovaSearchHistory.h"
#include "app/features/events/screens/EventDetailScreen.h"
#include "app/features/events/screens/KovaFilterViewController.h"
#include "app/features/events/screens/KovaHistoryTableViewCell.h"
#include "app/features/events/screens/KovaSearchPopularTableViewCell.h"
#include "app/features/events/screens/MovaraSearchResultTableViewCell.h"
#include "app/features/events/screens/SearchViewController.h"
#include "app/screenkit/global/Shared.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/widgets/RefreshTableView.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/location/LocationAuthorization.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/MainFocus.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/KeyboardControl.h"

#include <QFocusEvent>
#include <QLabel>

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {
const QString kNoResultsTitle = QStringLiteral("No Results Found");
const QString kNoResultsMessage = QStringLiteral("Please try changing your search criteria or settings.");
constexpr double kLoadMoreHeight = 70;
constexpr int kPreviousBandHeight = 44;
constexpr int kPopularBandHeight = 41;
constexpr int kClearAllHeight = 48;

// The design's colours, components above 1 clamped to the displayable range.
const QColor kSearchGreyText = QColor(96, 96, 110); // reads on the pale rows
const QColor kSearchListBackground = QColor::fromRgbF(0.9451f, 0.9451f, 1.0f);
const QColor kSearchPopularBand = QColor::fromRgbF(0.9569f, 0.9569f, 1.0f);

// Without auto fill a plain child widget would not paint its own Window colour, and setting the
// palette alone would have no visible effect.
void fillWith(QWidget *view, const QColor &color)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
}

// Passes the image's scale on, so a bitmap at scale 2 is drawn at half its pixel size.
QPixmap searchBarPixmap(const platform::ui::Image &image)
{
    QPixmap pixmap = QPixmap::fromImage(image.bitmap());
    pixmap.setDevicePixelRatio(image.scale());
    return pixmap;
}
} // namespace

// The list is built on the first call and kept, so the returned reference stays valid. A tapped
// term is used word for word as the search text.
const QStringList &KovaSearchViewController::popularTerms()
{
    static const QStringList terms = {
        QStringLiteral("5K"),          QStringLiteral("10K"),       QStringLiteral("Half Marathon"),
        QStringLiteral("Marathon"),    QStringLiteral("Disney Run"), QStringLiteral("Color Run"),
        QStringLiteral("Walking"),     QStringLiteral("Train Run"), QStringLiteral("Mud Run"),
        QStringLiteral("Turkey Trot")};
    return terms;
}

// Hands the search tab a function that opens this screen. It has to run before the tab first wants
// to open it.
void KovaSearchViewController::installAsSearchScreen()
{
    SearchViewController::setSearchScreenOpener([](SearchViewController &tab) {
        auto *navigation = tab.navigationController();
        // A tab outside a navigation controller has nowhere to push the screen, so nothing opens.
        if (!navigation)
            return;
        auto screen = std::make_shared<KovaSearchViewController>();
        // Prefers the settings the tab is using and falls back to the stored ones. The setter
        // copies them, so searches here do not alter the tab's object.
        screen->setCurrentSearchSettings(tab.currentSearchSettings() ? tab.currentSearchSettings()
                                                                     : MovaraSearchSettings::searchSettings());
        screen->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(screen, true);
    });
}

KovaSearchViewController::KovaSearchViewController() = default;

KovaSearchViewController::~KovaSearchViewController()
{
    // The field was created without a parent and handed to the navigation item, so it may outlive
    // this controller. Clearing the delegate keeps it from calling a destroyed object.
    if (m_searchBar)
        m_searchBar->setDelegate(nullptr);
}

// Takes a copy, because viewDidLoad overwrites most of the settings and the filter screen edits
// them in place. Null stays null and makes viewDidLoad load the stored settings.
void KovaSearchViewController::setCurrentSearchSettings(const MovaraSearchSettingsPtr &settings)
{
    m_currentSearchSettings = settings ? settings->copy() : nullptr;
}

// Sets up the field, the table and the two search services before renderTableView is called, since
// that may use all of them.
void KovaSearchViewController::viewDidLoad()
{
    fillWith(view(), kSearchListBackground);
    m_searchBar = new platform::ui::TextField;
    m_searchBar->resize(256, 32);
    m_searchBar->setPlaceholderText(QStringLiteral("Events, Location"));
    m_searchBar->setAccessibleName(QStringLiteral("Search events"));
    m_searchBar->setDelegate(this);
    // The delegate hears that editing began but not why. The event filter sees the focus event
    // itself and can tell a tap from the keyboard.
    m_searchBar->installEventFilter(this);
    // Typing goes into the field from the moment the screen opens.
    platform::ui::MainFocus::set(*this, m_searchBar);
    m_searchBar->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; border-radius: 5px;"
                                              " padding: 0 8px; selection-background-color: %1; }")
                                   .arg(kSearchGreyText.name()));
    navigationItem().setTitleView(m_searchBar);
    auto cancel = platform::ui::BarButtonItem::withTitle(
        QStringLiteral("Cancel"), [this] { didClickLeftBarButtonItem(); }, platform::ui::BarButtonItem::Style::Done);
    cancel->setTintColor(Qt::white);
    navigationItem().setLeftBarButtonItem(cancel);
    auto filter = platform::ui::BarButtonItem::withImage(
        searchBarPixmap(ImageGlobal::imageWithImageName(QStringLiteral("icFilter"), QColor(Qt::white))),
        [this] { didClickRightBarButtonItem(); });
    filter->setProperty("accessibleName", QStringLiteral("Filter"));
    navigationItem().setRightBarButtonItem(filter);

    tableView();
    // Two services, because a refresh can need a featured search followed by a regular one. This
    // one's type is chosen anew on each refresh, while the other stays regular.
    m_eventSearchNetworkColorRun = std::make_unique<KovaEventSearchNetwork>();
    m_eventSearchNetworkRegular = std::make_unique<KovaEventSearchNetwork>();
    m_eventSearchNetworkRegular->setSearchType(KovaEventSearchNetwork::Regular);

    if (!m_currentSearchSettings)
        m_currentSearchSettings = MovaraSearchSettings::searchSettings();
    // Each visit starts wide, whatever the passed settings held. On the filter screen these values
    // read as 100 miles, Anytime and Relevance.
    m_currentSearchSettings->whereType = 3;
    m_currentSearchSettings->whenType = 4;
    m_currentSearchSettings->sortType = 0;
    m_currentSearchSettings->locationName = QStringLiteral("USA");
    // Searches cover everywhere until a position arrives, and the old place is dropped so that it
    // cannot be mixed with the default name.
    m_currentSearchSettings->searchScope = MovaraSearchSettings::kScopeEverywhere;
    m_currentSearchSettings->location.reset();

    const auto status = platform::LocationAuthorization::status();
    // The position is requested only if the user has already decided and did not refuse, so
    // opening the screen starts no location request otherwise.
    if (status != platform::LocationAuthorizationStatus::notDetermined
        && status != platform::LocationAuthorizationStatus::denied) {
        QPointer<KovaSearchViewController> weakSelf(this);
        GPSLocationPicker::shareGPSLocationPicker().startLocationAndCompletion(
            [weakSelf](LocationPtr location, const std::optional<platform::Error> &error) {
                // The shared picker may answer after the screen has closed. A failure or an empty
                // answer keeps the search at everywhere.
                if (!weakSelf || error || !location)
                    return;
                // Narrows later searches to the surroundings of the position. Nothing is reloaded
                // here; the settings are read when the next fetch starts.
                weakSelf->m_currentSearchSettings->searchScope = MovaraSearchSettings::kScopeLocal;
                weakSelf->m_currentSearchSettings->location = location;
                weakSelf->m_currentSearchSettings->locationName = location->name;
                GPSLocationPicker::shareGPSLocationPicker().stop();
            });
    }
    m_showSearchResult = false;
    renderTableView();
}

// Changes a copy of the bar's appearance and assigns it to both states, so the look does not
// switch with scrolling. Without a navigation controller there is no bar to style.
void KovaSearchViewController::setupNavigationBar()
{
    auto *navigation = navigationController();
    if (!navigation)
        return;
    platform::ui::NavigationBar *bar = navigation->navigationBar();
    platform::ui::NavigationBarAppearance appearance = bar->standardAppearance();
    appearance.backgroundColor = trainerBarColor();
    appearance.backgroundImage = QPixmap();
    appearance.shadowColor = Qt::transparent;
    appearance.titleColor = Qt::white;
    bar->setStandardAppearance(appearance);
    bar->setScrollEdgeAppearance(appearance);
    bar->setTranslucent(false);
}

void KovaSearchViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Repeated on each appearance, because screens pushed from here, such as the filter, set their
    // own look on the same bar.
    setupNavigationBar();
}

void KovaSearchViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Waits until the screen has appeared, since tab order can be set only between widgets of the
    // same window.
    orderTabStops();
}

void KovaSearchViewController::orderTabStops()
{
    // The field joined the window's chain when the bar took it, after the
    // list: Tab reaches it between the bar's buttons, before the list.
    auto *navigation = navigationController();
    if (!navigation || !m_searchBar)
        return;
    platform::ui::NavigationBar *bar = navigation->navigationBar();
    // Each neighbour is linked only if it exists and shares the field's window. With both present
    // the order is Cancel, field, Filter.
    if (QWidget *cancel = bar->leftButton(); cancel && cancel->window() == m_searchBar->window())
        QWidget::setTabOrder(cancel, m_searchBar);
    if (QWidget *filter = bar->rightButton(); filter && filter->window() == m_searchBar->window())
        QWidget::setTabOrder(m_searchBar, filter);
}

// Watches the field without swallowing events: both branches note or react and then pass the event
// on. The focus reason stored here is read by textFieldDidBeginEditing.
bool KovaSearchViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Before the field begins editing: whether the focus came by the
    // keyboard or with the screen opening, not by a tap on the field.
    if (watched == m_searchBar && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        m_focusPassedByTab = reason != Qt::MouseFocusReason;
    }
    // A tap on the field that already holds the focus (it takes it as the
    // screen opens) begins the editing as a tap on it always does.
    if (watched == m_searchBar && event->type() == QEvent::MouseButtonPress && m_editPending)
        showPopularTerms();
    return ViewController::eventFilter(watched, event);
}

// Names the table after its current content for assistive technology. Call it after m_dataType
// changes, or the old name stays.
void KovaSearchViewController::nameTable()
{
    switch (m_dataType) {
    case PopularTerms:
        m_tableView->setAccessibleName(QStringLiteral("Popular searches"));
        break;
    case RecentSearches:
        m_tableView->setAccessibleName(QStringLiteral("Previous searches"));
        break;
    case Results:
        m_tableView->setAccessibleName(QStringLiteral("Events found"));
        break;
    }
}

void KovaSearchViewController::viewDidLayoutSubviews()
{
    m_tableView->setGeometry(view()->rect());
}

// Creates the table on first use and returns the same one afterwards, so callers need not care
// whether viewDidLoad has got that far.
RefreshTableView *KovaSearchViewController::tableView()
{
    if (!m_tableView) {
        m_tableView = new RefreshTableView(platform::ui::TableViewStyle::Plain, view());
        m_tableView->setGeometry(view()->rect());
        m_tableView->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
        m_tableView->setBackgroundColor(kSearchListBackground);
        // All three cell classes are registered up front, because cellForRowAtIndexPath dequeues
        // by these identifiers and casts the result to the matching class.
        m_tableView->registerCellClass<KovaSearchPopularTableViewCell>(KovaSearchPopularTableViewCell::kReuseIdentifier);
        m_tableView->registerCellClass<KovaHistoryTableViewCell>(KovaHistoryTableViewCell::kReuseIdentifier);
        m_tableView->registerCellClass<MovaraSearchResultTableViewCell>(
            MovaraSearchResultTableViewCell::kReuseIdentifier);
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
        m_tableView->setupLoadMore();
        m_tableView->show();
    }
    return m_tableView;
}

// Header above the recent searches, built on first need and hidden until the table takes it.
QWidget *KovaSearchViewController::previousView()
{
    if (!m_previousView) {
        m_previousView = new QWidget(view());
        m_previousView->hide();
        m_previousView->resize(view()->width(), kPreviousBandHeight);
        fillWith(m_previousView, kSearchListBackground);
        auto *label = new QLabel(QStringLiteral("Previous"), m_previousView);
        label->setTextFormat(Qt::PlainText);
        label->setFont(platform::ui::BundledFont::systemFont(16));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, kSearchGreyText);
        label->setPalette(palette);
        label->setGeometry(12, 0, m_previousView->width() - 12, kPreviousBandHeight);
    }
    return m_previousView;
}

// Header above the popular terms: a coloured band with no text.
QWidget *KovaSearchViewController::popularPreviousView()
{
    if (!m_popularPreviousView) {
        m_popularPreviousView = new QWidget(view());
        m_popularPreviousView->hide();
        m_popularPreviousView->resize(view()->width(), kPopularBandHeight);
        fillWith(m_popularPreviousView, kSearchPopularBand);
    }
    return m_popularPreviousView;
}

// Footer below the recent searches, also built on first need. Its click handler is connected just
// once, at creation, so reusing the button does not add further calls.
QPushButton *KovaSearchViewController::clearHistoryButton()
{
    if (!m_clearHistoryButton) {
        m_clearHistoryButton = new QPushButton(QStringLiteral("Clear All History"), view());
        m_clearHistoryButton->hide();
        m_clearHistoryButton->resize(view()->width(), kClearAllHeight);
        m_clearHistoryButton->setFont(platform::ui::BundledFont::systemFont(16));
        platform::ui::KeyboardControl::makeTabPressable(m_clearHistoryButton);
        m_clearHistoryButton->setStyleSheet(
            QStringLiteral("QPushButton { background: white; color: %1; border: none; }").arg(kSearchGreyText.name()));
        connect(m_clearHistoryButton, &QPushButton::clicked, this, [this] { didClickClearHistoryButton(); });
    }
    return m_clearHistoryButton;
}

// Rebuilds the table from the two flags. m_showSearchResult starts a search; otherwise
// m_showPopularItems or an empty history gives the popular terms, and the rest gives the recent
// searches. Callers set the flags first.
void KovaSearchViewController::renderTableView()
{
    RefreshTableView *table = tableView();
    // Header and footer are removed first, because neither belongs above or below the results and
    // the lists put back what they need.
    table->setTableHeaderView(nullptr);
    table->setTableFooterView(nullptr);
    table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    if (m_showSearchResult) {
        table->setRefreshEnabled(true);
        // The old rows go before the search starts, so terms do not stay on screen as if they were
        // results. m_dataType changes only when events arrive, which is harmless while there are
        // no rows.
        m_dataArray.clear();
        table->reloadData();
        reloadEventsWithRefresh(true);
        return;
    }
    // The term lists are local, so there is nothing to pull for and nothing more to load.
    table->setRefreshEnabled(false);
    m_canLoadMore = false;
    if (!KovaSearchHistory::hasHistory() || m_showPopularItems) {
        table->setTableHeaderView(popularPreviousView());
        m_dataType = PopularTerms;
        m_dataArray.clear();
        for (const QString &term : popularTerms())
            m_dataArray << term;
    } else {
        m_dataType = RecentSearches;
        m_dataArray.clear();
        for (const QString &entry : KovaSearchHistory::historyArray())
            m_dataArray << entry;
        table->setTableHeaderView(previousView());
        if (KovaSearchHistory::showCleanAllHistory())
            table->setTableFooterView(clearHistoryButton());
    }
    // Both calls depend on m_dataType and m_dataArray, so they come after the branches.
    nameTable();
    table->reloadData();
}

// Starts a search when refresh is true and fetches a further page when it is false. Just the first
// case picks the service type again and raises the generation; a further page belongs to the
// search already running.
void KovaSearchViewController::reloadEventsWithRefresh(bool refresh)
{
    RefreshTableView *table = tableView();
    if (refresh) {
        table->beginRefreshing();
        const bool featured = Shared::isKOVA() && TrainerManager::sharedManager().currentTrainerType() == 1;
        m_eventSearchNetworkColorRun->setSearchType(featured ? KovaEventSearchNetwork::Featured
                                                             : KovaEventSearchNetwork::Regular);
        // A new search: whatever an earlier one still answers is dropped.
        ++m_generation;
    }
    // While the terms are on show no request is sent, though a refresh has still raised the
    // generation.
    if (!m_showSearchResult)
        return;
    const quint64 generation = m_generation;
    // One list per request, shared by the callbacks so that the featured event and the regular
    // ones end up together.
    auto results = std::make_shared<MovaraEventList>();
    // Without a featured step the regular search starts at once. This is also the path for further
    // pages after the featured answer has moved the type on.
    if (m_eventSearchNetworkColorRun->searchType() != KovaEventSearchNetwork::Featured) {
        fetchRegular(refresh, generation, results);
        return;
    }
    m_eventSearchNetworkColorRun->fetchEventListWithSearchSetting(
        *m_currentSearchSettings, m_searchBar->text(), refresh,
        [this, refresh, generation, results](Pagination::Rows rows, bool, KovaEventSearchNetwork::Error error,
                                             const QString &) {
            // Moves the type past Featured, so a later request for more rows skips this step until
            // a refresh sets it again.
            m_eventSearchNetworkColorRun->setSearchType(m_eventSearchNetworkColorRun->searchType() + 1);
            if (!isCurrent(generation))
                return;
            // Takes at most one featured event. An error or an empty answer is passed over, and
            // the regular search runs all the same.
            if (!error && rows && !rows->isEmpty())
                results->insert(0, rows->first());
            fetchRegular(refresh, generation, results);
        });
}

// Fetches the regular events and puts them behind whatever results already holds: a featured A
// with regular B and C is shown as A, B, C.
void KovaSearchViewController::fetchRegular(bool refresh, quint64 generation, std::shared_ptr<MovaraEventList> results)
{
    m_eventSearchNetworkRegular->fetchEventListWithSearchSetting(
        *m_currentSearchSettings, m_searchBar->text(), refresh,
        [this, refresh, generation, results](Pagination::Rows rows, bool hasMore, KovaEventSearchNetwork::Error error,
                                    const QString &action) {
            // The user has moved on since this request, so its answer must not touch the rows, the
            // flags or the table.
            if (!isCurrent(generation))
                return;
            m_canLoadMore = hasMore;
            // The indicators are stopped before the error check, so a failed request does not
            // leave them running.
            m_tableView->endRefreshing();
            // A new search is shown from its top, while loading more keeps the reader's place.
            if (refresh)
                m_tableView->setContentOffset(QPointF(0, 0));
            m_tableView->endLoadMore();
            if (error) {
                GlobalAlerts::alertAndLogFailureForServiceAction(action, kAlertLocation,
                                                           error->code != KovaEventSearchNetwork::kServiceRefusedCode);
                return;
            }
            if (rows)
                results->append(*rows);
            // The rows are rebuilt from what this request gathered, not added to the previous
            // ones.
            m_dataArray.clear();
            for (const MovaraEventPtr &event : *results)
                m_dataArray << event;
            if (results->isEmpty()) {
                GlobalAlerts::alertWithTitle(kNoResultsTitle, kNoResultsMessage);
                return;
            }
            // Set before the reload, because the table asks for cells and heights by this type.
            m_dataType = Results;
            nameTable();
            m_tableView->reloadData();
        });
}

// Searches for a tapped term or recent entry as if it had been typed. The text must be in the
// field before renderTableView, since the fetch reads it from there.
void KovaSearchViewController::searchWithText(const QString &text)
{
    m_searchBar->setTextSilently(text);
    m_searchBar->resignFirstResponder();
    m_showSearchResult = true;
    // The history keeps no blank text.
    KovaSearchHistory::addHistory(m_searchBar->text());
    renderTableView();
}

void KovaSearchViewController::textFieldDidBeginEditing(platform::ui::TextField &)
{
    // Tab passing through the field on its way to the list leaves the list
    // as it is (the recent searches stay within the keyboard's reach); the
    // popular terms come once something is typed.
    m_editPending = m_focusPassedByTab;
    if (!m_editPending)
        showPopularTerms();
}

// Never refuses a change. It brings up the popular terms at the first edit after the focus came by
// keyboard; showPopularTerms clears the flag, so later keystrokes do not rebuild the list.
bool KovaSearchViewController::textFieldShouldChangeCharacters(platform::ui::TextField &, int, int, const QString &)
{
    if (m_editPending)
        showPopularTerms();
    return true;
}

void KovaSearchViewController::textFieldDidEndEditing(platform::ui::TextField &)
{
    // Once editing is over, a later press on the field must not be taken for the continuation of a
    // keyboard visit.
    m_editPending = false;
}

// Leaves the results or the recent searches for the popular terms. All ways of beginning an edit
// end up here, at once or after the pending flag is resolved.
void KovaSearchViewController::showPopularTerms()
{
    m_editPending = false;
    m_showSearchResult = false;
    m_showPopularItems = true;
    // A search still under way would otherwise replace the terms with its events when it answers.
    ++m_generation;
    renderTableView();
}

// Return starts the search with the text already in the field. The flag must be set before
// rendering, or the terms would be drawn again.
bool KovaSearchViewController::textFieldShouldReturn(platform::ui::TextField &field)
{
    KovaSearchHistory::addHistory(field.text());
    field.resignFirstResponder();
    m_showSearchResult = true;
    renderTableView();
    return true;
}

// Removes one recent search and keeps the table in step with the history. With 5K, Marathon and
// 10K, deleting Marathon finds row 1, leaves two entries in m_dataArray and then fades out row 1.
void KovaSearchViewController::deleteHistoryEntry(const QString &entry)
{
    KovaSearchHistory::deleteHistory(entry);
    // The position must be looked up before the array is refilled, as the entry is gone
    // afterwards.
    const int row = int(m_dataArray.indexOf(Row(entry)));
    m_dataArray.clear();
    for (const QString &text : KovaSearchHistory::historyArray())
        m_dataArray << text;
    // Nothing is left to list, so the whole table is rendered again and can switch to the popular
    // terms.
    if (m_dataArray.isEmpty()) {
        renderTableView();
        return;
    }
    // The array already has its new size here, so the row count the table asks for agrees with the
    // deletion. An entry that was not listed gives -1 and no animation.
    if (row >= 0)
        m_tableView->deleteRowsAtIndexPaths({IndexPath{0, row}}, platform::ui::TableViewRowAnimation::Fade);
    // Fewer entries may no longer call for the button, so the footer is decided anew.
    m_tableView->setTableFooterView(KovaSearchHistory::showCleanAllHistory() ? clearHistoryButton() : nullptr);
}

void KovaSearchViewController::didClickLeftBarButtonItem()
{
    m_searchBar->resignFirstResponder();
    if (auto *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Opens the filter on this screen's own settings object, so its edits are in place when the
// refresh block runs. The save flag is left off, which keeps these choices out of the stored
// settings.
void KovaSearchViewController::didClickRightBarButtonItem()
{
    m_searchBar->resignFirstResponder();
    auto *navigation = navigationController();
    if (!navigation)
        return;
    auto filter = std::make_shared<KovaFilterViewController>();
    filter->setMovaraSearchSettings(m_currentSearchSettings);
    QPointer<KovaSearchViewController> weakSelf(this);
    filter->setRefreshBlock([weakSelf](bool refresh) {
        // With results on show this searches again under the new settings; otherwise it redraws
        // the current list.
        if (weakSelf && refresh)
            weakSelf->renderTableView();
    });
    filter->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(filter, true);
}

void KovaSearchViewController::didClickClearHistoryButton()
{
    KovaSearchHistory::deleteAllHistory();
    // The history is empty now, so rendering picks the popular terms unless results are on show.
    renderTableView();
}

int KovaSearchViewController::numberOfRowsInSection(TableView *, int)
{
    return int(m_dataArray.size());
}

TableViewCell *KovaSearchViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // value() returns a default row for an index outside the list, where at() would assert.
    const Row row = m_dataArray.value(indexPath.row);
    // Checking the held type as well ensures that std::get below finds a string and does not
    // throw.
    if (m_dataType == Results || std::holds_alternative<MovaraEventPtr>(row)) {
        auto *cell = static_cast<MovaraSearchResultTableViewCell *>(
            tableView->dequeueReusableCell(MovaraSearchResultTableViewCell::kReuseIdentifier, indexPath));
        if (const auto *event = std::get_if<MovaraEventPtr>(&row); event && *event)
            cell->setEvent(*event);
        return cell;
    }
    const QString text = std::get<QString>(row);
    if (m_dataType == PopularTerms) {
        auto *cell = static_cast<KovaSearchPopularTableViewCell *>(
            tableView->dequeueReusableCell(KovaSearchPopularTableViewCell::kReuseIdentifier, indexPath));
        cell->searchLabel()->setText(text);
        return cell;
    }
    auto *cell = static_cast<KovaHistoryTableViewCell *>(
        tableView->dequeueReusableCell(KovaHistoryTableViewCell::kReuseIdentifier, indexPath));
    cell->historyLabel()->setText(text);
    // Includes the entry, so that the delete buttons can be told apart when read aloud.
    cell->deleteButton()->setAccessibleName(QStringLiteral("Delete %1").arg(text));
    QPointer<KovaSearchViewController> weakSelf(this);
    // The block keeps the text and not the row number, because deleting one entry shifts those
    // below it.
    cell->setDeleteBlock([weakSelf, text] {
        if (weakSelf)
            weakSelf->deleteHistoryEntry(text);
    });
    return cell;
}

// Must choose by the same type as cellForRowAtIndexPath, so that each cell gets the height its
// class is laid out for.
double KovaSearchViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    switch (m_dataType) {
    case PopularTerms:
        return KovaSearchPopularTableViewCell::kRowHeight;
    case RecentSearches:
        return KovaHistoryTableViewCell::kRowHeight;
    default:
        return MovaraSearchResultTableViewCell::kRowHeight;
    }
}

void KovaSearchViewController::willDisplayCell(TableView *tableView, TableViewCell *cell, const IndexPath &indexPath)
{
    m_tableView->willDisplayCell(tableView, cell, indexPath);
}

void KovaSearchViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_dataArray.size())
        return;
    // A copy, because searchWithText clears m_dataArray while rendering and a reference into it
    // would dangle.
    const Row row = m_dataArray.at(indexPath.row);
    if (const auto *event = std::get_if<MovaraEventPtr>(&row)) {
        if (auto *navigation = navigationController())
            navigation->pushViewController(EventDetailScreen::makeForEvent(*event), true);
        return;
    }
    searchWithText(std::get<QString>(row));
}

// Pulling down counts as a new search with the text now in the field, so earlier answers are
// dropped.
void KovaSearchViewController::tableViewDidBeginToRefresh(RefreshTableView *)
{
    reloadEventsWithRefresh(true);
}

// Continues the current search: the generation stays the same and the scroll position is kept.
void KovaSearchViewController::tableViewDidBeginToLoadMore(RefreshTableView *)
{
    reloadEventsWithRefresh(false);
}

// Follows the last regular answer, and is false whenever renderTableView shows a term list.
std::optional<bool> KovaSearchViewController::shouldDisplayLoadMore(RefreshTableView *)
{
    return m_canLoadMore;
}

std::optional<double> KovaSearchViewController::heightForLoadMore(RefreshTableView *)
{
    return kLoadMoreHeight;
}
