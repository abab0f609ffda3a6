/*
 * Runs the history list: a table of weeks under a header that moves with it, a title bar that
 * fades in, and the taps, alerts and deletes on rows. processLogList() is the one place that
 * rebuilds m_logListArray; it reloads the table and hands the same runs to the header. Appearing,
 * a workouts-changed notification and a finished delete all lead to it. The scroll and row
 * callbacks share the last offset and direction to colour the pinned week header and place the
 * fillers beside it. Answers that can arrive late test m_alive before touching the screen.
 */
#include "app/features/history/logtab/KovaLogListViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/links/FeatureScreenLinks.h"
#include "app/services/community/KovaCommunityAPIManager.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/features/history/logtab/KovaLogListHeadOverView.h"
#include "app/features/history/logtab/KovaLogListHeadView.h"
#include "app/features/history/logtab/KovaPlotView.h"
#include "app/features/history/logtab/LogListDayInstanceTableViewCell.h"
#include "app/features/history/logtab/LogListDayTableViewCell.h"
#include "app/features/history/logtab/LogListHeaderCoverView.h"
#include "app/features/history/logtab/LogListSectionHeaderView.h"
#include "app/features/history/logtab/WorkoutLogsScreenFactory.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/AppContext.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/TabBarController.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/View.h"
#include "platform/views/ViewTag.h"

#include <QHash>
#include <QLabel>

#include <algorithm>
#include <optional>

using platform::ui::AlertView;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {
const QString kSeparatorIdentifier = QStringLiteral("LogListSeperatorTableViewCell");
// The list is inset this far from each side of the screen.
constexpr int kListInset = 15;
// An error with this code passes false as the last argument of the failure alert in
// deleteWorkoutWithlogListModel(); other codes pass true.
constexpr qint64 kServiceRefusedCode = 9999999;

// One fetcher for all instances, held in a function-local static so that it exists whenever it is
// first asked for. It is empty until one of the two functions below fills it.
KovaLogListViewController::CommentTotalsFetcher &commentTotalsFetcher()
{
    static KovaLogListViewController::CommentTotalsFetcher fetcher;
    return fetcher;
}

} // namespace

void KovaLogListViewController::setCommentTotalsFetcher(CommentTotalsFetcher fetcher)
{
    // A fetcher set before registerInStoryboard() is kept, since that fills in the default only
    // when none is there.
    commentTotalsFetcher() = std::move(fetcher);
}

void KovaLogListViewController::registerInStoryboard()
{
    if (!commentTotalsFetcher()) {
        auto community = std::make_shared<KovaCommunityAPIManager>();
        // The lambda holds the API manager by shared pointer, which keeps it alive as long as the
        // fetcher itself. The result is dropped: done() is called whatever the fetch brings.
        commentTotalsFetcher() = [community](std::function<void()> done) {
            community->fetchCommentTotalsCompletion([done](auto) { done(); });
        };
    }
    auto &registry = platform::ui::StoryboardRegistry::shared();
    // Makes a second registration harmless.
    if (!registry.contains(TabRoots::kStoryboard, kIdentifier))
        registry.registerController(TabRoots::kStoryboard, kIdentifier,
                                    [] { return std::make_shared<KovaLogListViewController>(); });
}

KovaLogListViewController::KovaLogListViewController() = default;

// Pending fetch and delete callbacks test the flag cleared here, and the observer's block holds a
// plain this, so both must be dealt with before the members go.
KovaLogListViewController::~KovaLogListViewController()
{
    *m_alive = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

QColor KovaLogListViewController::colorForHeaderView() const
{
    // Shared by the pinned week header and the two fillers, so that the three read as one strip
    // across the screen.
    QColor color = trainerBarColor();
    color.setAlphaF(0.99f);
    return color;
}

void KovaLogListViewController::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    QWidget *root = view();
    constexpr int topInset = 0; // no safe-area inset on the desktop
    m_customNavBgView = new platform::ui::View(QRect(0, 0, root->width(), topInset + 40), root);
    m_customNavBgView->setBackgroundColor(trainerBarColor());
    m_customNavBgView->hide(); // alpha 0 until the list scrolls
    // The fillers have no height until a week header is pinned.
    m_sectionAsistantLeftView = new platform::ui::View(QRect(0, 0, kListInset, 0), root);
    m_sectionAsistantRightView = new platform::ui::View(QRect(root->width() - kListInset, 0, kListInset, 0), root);
    m_sectionAsistantLeftView->hide();
    m_sectionAsistantRightView->hide();
    m_titleLabel = new QLabel(QStringLiteral("Log"), root);
    m_titleLabel->setGeometry(0, topInset, root->width(), 40);
    m_titleLabel->setFont(platform::ui::BundledFont::systemFont(22));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(palette);
    m_titleLabel->show();
    // Must be set before tableView() is called below, which takes it as the top of the list.
    m_titleBottom = topInset + 40;

    m_logListDataManager = std::make_unique<KovaLogListDataManager>();
    m_journalAPIManager = std::make_unique<KovaJournalAPIManager>();
    // Called for what it builds: layoutViews() and the scroll code use the table, the cover and
    // the header view it creates.
    tableView();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kWorkoutsChangedNotification, [this](const platform::Notification &) { reloadLogList(); });
}

TableView *KovaLogListViewController::tableView()
{
    if (m_tableView)
        return m_tableView;
    QWidget *root = view();
    const int top = int(m_titleBottom);
    m_tableView = new TableView(platform::ui::TableViewStyle::Plain, root);
    // 15 and 30 are kListInset once and twice. The fillers cover exactly these margins, so the
    // numbers must change together, here and in layoutViews().
    m_tableView->setGeometry(15, top, root->width() - 30, root->height() - top);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    // The table's own header is only an empty space of the header's height. The real header lies
    // over it in the cover view, across the full width, and scrollViewDidScroll() moves it along.
    auto *spacer = new QWidget;
    spacer->resize(root->width(), kHeaderHeight);
    m_tableView->setTableHeaderView(spacer);
    m_tableView->registerCellClass<LogListDayTableViewCell>(LogListDayTableViewCell::kReuseIdentifier);
    m_tableView->registerCellClass<LogListDayInstanceTableViewCell>(LogListDayInstanceTableViewCell::kReuseIdentifier);
    m_tableView->show();

    m_headView = new KovaLogListHeadView(QRect(0, 0, root->width(), kHeaderHeight));
    m_coverView = new LogListHeaderCoverView(QRect(0, top, root->width(), kHeaderHeight), root);
    m_coverView->setBackgroundColor(Qt::transparent);
    m_coverView->setClipsToBounds(true);
    m_coverView->setContentView(m_headView);
    m_headView->show();
    m_coverView->setForwardView(m_tableView);
    m_coverView->raise();
    m_coverView->show();
    // The cover was made and raised after the title, so the title has to be brought back to the
    // front.
    m_titleLabel->raise();
    return m_tableView;
}

void KovaLogListViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    layoutViews();
}

// The title across the top, the list below it inset 15 points each side down
// to the tab bar (the view ends at the bar's top, not under it), and the
// header over the list's empty header area.
void KovaLogListViewController::layoutViews()
{
    QWidget *root = view();
    const int top = int(m_titleBottom);
    m_customNavBgView->setGeometry(0, 0, root->width(), top);
    // The fillers depend on the screen's width and the pinned header, so a new layout places them
    // again without waiting for a scroll.
    placeSectionAsistantViews(m_tableView->contentOffset().y());
    m_titleLabel->setGeometry(0, top - 40, root->width(), 40);
    m_tableView->setGeometry(15, top, root->width() - 30, root->height() - top);
    if (QWidget *spacer = m_tableView->tableHeaderView()) {
        spacer->resize(root->width(), kHeaderHeight);
        m_tableView->setTableHeaderView(spacer);
    }
    m_coverView->setGeometry(0, top, root->width(), kHeaderHeight);
    // Only the width changes. The top follows the scroll offset, and resetting it here would make
    // the header jump in a scrolled list.
    QRect head = m_headView->geometry();
    head.setWidth(root->width());
    m_headView->setGeometry(head);
}

void KovaLogListViewController::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // reloadLogList() redraws the header with the list it builds.
    reloadLogList();
    // The charts are made after the list but sit above it: by the keys they
    // come first and the list follows. Set here, once the screen is in its
    // window: moving it there puts its widgets back in the order they were
    // made.
    QWidget::setTabOrder(m_headView->scrollView(), m_tableView);
    m_customNavBgView->setBackgroundColor(trainerBarColor());
    // The fillers get their first colour here, as viewDidLoad() gives them none, and take the
    // current trainer's colour again on each appearance.
    m_sectionAsistantLeftView->setBackgroundColor(colorForHeaderView());
    m_sectionAsistantRightView->setBackgroundColor(colorForHeaderView());
}

void KovaLogListViewController::reloadLogList()
{
    // Signed in, the list is built at least once without waiting for the network, by the call at
    // the end, and again when the comment totals have come.
    if (LoginManager::sharedInstance().isLoggedIn() && commentTotalsFetcher()) {
        // The callback holds the flag weakly and does not keep the screen alive; it does nothing
        // once the destructor has run.
        std::weak_ptr<bool> alive = m_alive;
        commentTotalsFetcher()([this, alive] {
            if (const auto living = alive.lock(); living && *living)
                processLogList();
        });
    }
    processLogList();
}

void KovaLogListViewController::processLogList()
{
    if (!m_logListDataManager)
        return; // not loaded yet: the first appearance builds it
    // The array is replaced before reloadData(), because the table reads its rows back from it
    // through the data source methods.
    m_logListArray = m_logListDataManager->processLogListArray();
    tableView()->reloadData();
    // The totals and the charts are made of each day's runs: the list has
    // just read them, so the header takes them from it instead of asking the
    // store again for every day.
    QHash<quint32, QList<KovaLogListModel::LogPtr>> dayRuns;
    // Only run rows carry a log. A day with two runs has the rows header, run, run and spacer, and
    // gives a list of two. Appending in row order keeps oldest first, which the use of last() for
    // the newest run depends on.
    for (const auto &section : m_logListArray)
        for (const auto &row : section)
            if (row->cellType() == LogListCellTypeRun)
                dayRuns[row->index()] << row->log();
    // Each source holds its own copy of the hash, so it stays valid when the next rebuild replaces
    // m_logListArray. A day without runs gives an empty list.
    m_headView->overView()->setDayRunsSource([dayRuns](quint32 day) { return dayRuns.value(day); });
    const auto newest = [dayRuns](quint32 day) {
        const auto runs = dayRuns.value(day);
        return runs.isEmpty() ? nullptr : runs.last();
    };
    m_headView->distancePlotView()->setDayLogSource(newest);
    m_headView->pacePlotView()->setDayLogSource(newest);
    // Must follow the three sources set above, since drawing reads the runs through them.
    m_headView->drawLogPlot();
}

// Gives null for a path outside the current list, for example before the first build. Callers must
// test for it.
std::shared_ptr<KovaLogListModel> KovaLogListViewController::modelAt(const IndexPath &indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= m_logListArray.size())
        return nullptr;
    const auto &section = m_logListArray.at(indexPath.section);
    if (indexPath.row < 0 || indexPath.row >= section.size())
        return nullptr;
    return section.at(indexPath.row);
}

int KovaLogListViewController::numberOfSections(TableView *)
{
    // Fixed, even while m_logListArray is still empty; the sections then report no rows.
    return KovaLogListDataManager::kSectionCount;
}

int KovaLogListViewController::numberOfRowsInSection(TableView *, int section)
{
    return section < m_logListArray.size() ? int(m_logListArray.at(section).size()) : 0;
}

double KovaLogListViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    const auto model = modelAt(indexPath);
    return model ? model->cellHeight() : 0;
}

double KovaLogListViewController::heightForHeaderInSection(TableView *, int)
{
    return LogListSectionHeaderView::kHeight;
}

QWidget *KovaLogListViewController::viewForHeaderInSection(TableView *table, int section)
{
    auto *header = qobject_cast<LogListSectionHeaderView *>(
        table->dequeueReusableHeaderFooterView(LogListSectionHeaderView::kReuseIdentifier));
    if (!header)
        header = new LogListSectionHeaderView(LogListSectionHeaderView::kReuseIdentifier);
    // Sections count from 0: section 0 is "Week 1", section 8 is "Week 9" and section 9 holds the
    // free runs.
    header->setTitle(section < 9 ? QStringLiteral("Week %1").arg(section + 1) : QStringLiteral("Free Runs"));
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    header->setMarkerColor(trainer ? trainer->highlightColor() : QColor(Qt::white));
    // A week counts as pinned when it owns the first visible row and the list has scrolled past
    // the empty header area. Before that its header still stands in the content and stays
    // transparent.
    const auto visible = table->indexPathsForVisibleRows();
    const bool pinned = !visible.isEmpty() && visible.first().section == section
                        && table->contentOffset().y() > kHeaderHeight;
    header->setHeaderBackgroundColor(pinned ? colorForHeaderView() : QColor(Qt::transparent));
    // Coming back into view as the list moves down, it is the week that
    // pins again (see willDisplayCell).
    if (m_needUpdateSectionHeader) {
        // The flag is good for one header only. Left set, it would colour the next header asked
        // for as well, pinned or not.
        header->setHeaderBackgroundColor(colorForHeaderView());
        m_needUpdateSectionHeader = false;
    }
    return header;
}

// In a plan week the last row is a spacer: three days without runs make six rows, and row 5 is the
// last. The free-run section has no spacer, so there it is a run or the empty day row.
bool KovaLogListViewController::isLastRowOfSection(const IndexPath &indexPath) const
{
    return indexPath.section >= 0 && indexPath.section < m_logListArray.size()
           && indexPath.row == m_logListArray.at(indexPath.section).size() - 1;
}

void KovaLogListViewController::setSectionHeaderColor(int section, const QColor &color)
{
    // Does nothing when the table has no such header at the moment; a header made later gets its
    // colour in viewForHeaderInSection().
    if (auto *header = qobject_cast<LogListSectionHeaderView *>(m_tableView->headerViewForSection(section)))
        header->setHeaderBackgroundColor(color);
}

// The table lays out its rows before it reports the scroll, so the rows
// that come and go learn the direction from the offset itself.
void KovaLogListViewController::followScrollDirection()
{
    // Several rows can come and go at one offset. Without the early return the second of them
    // would compare equal offsets and turn the direction to false. Going from 100 to 140 sets
    // m_isScrollToTop to true, and from 140 back to 120 sets it to false.
    const QPointF offset = m_tableView->contentOffset();
    if (offset.y() == m_currentTableviewOffset.y())
        return;
    m_isScrollToTop = offset.y() > m_currentTableviewOffset.y();
    m_currentTableviewOffset = offset;
}

void KovaLogListViewController::willDisplayCell(TableView *table, TableViewCell *, const IndexPath &indexPath)
{
    // Has to come before the test below, which would otherwise use the direction of the previous
    // scroll.
    followScrollDirection();
    // Moving down, the last row of a week comes back under the pinned
    // header: that week pins again, the next one is no longer pinned.
    if (!m_isScrollToTop && isLastRowOfSection(indexPath) && table->contentOffset().y() > kHeaderHeight) {
        // When the last row of section 2 comes back, the header of section 3 turns transparent at
        // once, and the flag colours the next header the table asks for.
        setSectionHeaderColor(indexPath.section + 1, Qt::transparent);
        m_needUpdateSectionHeader = true;
    }
}

void KovaLogListViewController::didEndDisplayingCell(TableView *, TableViewCell *, const IndexPath &indexPath)
{
    // The counterpart of willDisplayCell(): when the last row of section 2 leaves at the top, the
    // header of section 3 takes the pinned colour.
    followScrollDirection();
    // Moving up, the last row of a week leaves: the next week is pinned.
    if (m_isScrollToTop && isLastRowOfSection(indexPath))
        setSectionHeaderColor(indexPath.section + 1, colorForHeaderView());
}

TableViewCell *KovaLogListViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    const auto model = modelAt(indexPath);
    // A path without a model is drawn as a spacer, so the table gets a cell in every case.
    const qint32 type = model ? model->cellType() : LogListCellTypeSeparator;
    if (type == LogListCellTypeRun || type == LogListCellTypeMultiRunDay || type == LogListCellTypeSingleRunDay
        || type == LogListCellTypeNoRunDay) {
        const QString identifier = type == LogListCellTypeRun ? LogListDayInstanceTableViewCell::kReuseIdentifier
                                                              : LogListDayTableViewCell::kReuseIdentifier;
        // A cell of another class falls through to the spacer below rather than being filled with
        // a model it cannot take.
        if (auto *cell = qobject_cast<LogListBaseTableViewCell *>(table->dequeueReusableCell(identifier, indexPath))) {
            cell->setLogListModel(model);
            return cell;
        }
    }
    // tableView() registers no class for this identifier, so a spacer is made here whenever the
    // table has none to reuse.
    TableViewCell *spacer = table->dequeueReusableCell(kSeparatorIdentifier);
    if (!spacer) {
        spacer = new TableViewCell(TableViewCell::Style::Default, kSeparatorIdentifier);
        spacer->setBackgroundColor(Qt::transparent);
        spacer->setSelectionStyle(TableViewCell::SelectionStyle::None);
    }
    return spacer;
}

void KovaLogListViewController::didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    const auto model = modelAt(indexPath);
    if (!model)
        return;
    // Only run rows and days without a run react to a tap. Headers of days with runs, and spacers,
    // are merely deselected.
    if (model->cellType() == LogListCellTypeRun) {
        const auto &factory = WorkoutLogsScreenFactory::factory();
        if (!factory)
            return; // the pages are not installed
        // The inner index is the run's place among the day's runs, oldest first and counted from
        // 0, as the data manager numbered them.
        auto pager = factory(int(model->index()), int(model->innerIndex()));
        if (!pager)
            return;
        pager->setHidesBottomBarWhenPushed(true);
        if (auto *navigation = navigationController())
            navigation->pushViewController(pager, true);
    } else if (model->cellType() == LogListCellTypeNoRunDay) {
        auto *alert = new AlertView(kNotCompletedTitle, kNotCompletedMessage, this, QStringLiteral("No"),
                                    {QStringLiteral("Yes")});
        // The tag carries the day index, 0 to 27, to alertViewClickedButtonAtIndex(), which gets
        // nothing else to tell it the day.
        platform::ui::ViewTag::setTag(alert, int(model->index()));
        alert->show();
    }
}

bool KovaLogListViewController::canEditRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    const auto model = modelAt(indexPath);
    if (!model)
        return false;
    // Only rows that stand for stored runs can be deleted; an empty day and a spacer cannot.
    const qint32 type = model->cellType();
    return type == LogListCellTypeMultiRunDay || type == LogListCellTypeRun || type == LogListCellTypeSingleRunDay;
}

void KovaLogListViewController::commitEditingStyle(TableView *, platform::ui::TableViewCellEditingStyle,
                                                   const IndexPath &indexPath)
{
    const auto model = modelAt(indexPath);
    if (!model)
        return;
    // Kept in a member because for a day row the delete starts only when the alert is answered.
    m_deleteLogListModel = model;
    // A single run is deleted without a question. A day's header row stands for all the day's
    // runs, even if there is only one, and asks first.
    if (model->cellType() == LogListCellTypeRun) {
        deleteWorkoutWithlogListModel();
        return;
    }
    auto *alert = new AlertView(kDeleteAllTitle, deleteAllMessage(model->index()), this, QStringLiteral("Cancel"),
                                {QStringLiteral("OK")});
    // This tag has to differ from the day indexes 0 to 27: the click handler tests it first, and a
    // day with the same value would start a delete instead of opening the workout tab.
    platform::ui::ViewTag::setTag(alert, kDeleteAllTag);
    alert->show();
}

QString KovaLogListViewController::deleteAllMessage(qint32 index)
{
    // Signed in, the day's runs of another account stay on the device for
    // that account; one it has not sent yet is on no server, and the user
    // is told it stays.
    if (!LoginManager::sharedInstance().isLoggedIn())
        return kDeleteAllMessage;
    const QString account = WorkoutLogAccounts::signedInAccount();
    const auto store = WorkoutLogDBManager::sharedManager();
    const auto day = store ? store->completeWorkoutLogsByWorkoutIndex(quint32(index)) : QList<std::shared_ptr<WorkoutLogRecord>>();
    // The extra sentence needs a run with a known owner other than the signed-in account that is
    // not uploaded yet. One such run is enough; runs without an owner do not count, and without a
    // store the list is empty and the plain message is used.
    const bool othersUnsentStay = std::any_of(day.cbegin(), day.cend(), [&](const auto &log) {
        const QString owner = WorkoutLogAccounts::accountOf(*log);
        return !owner.isEmpty() && owner != account && !log->uploaded();
    });
    return othersUnsentStay ? kDeleteAllMessage + QLatin1Char(' ') + kOtherAccountsRunsStayMessage : kDeleteAllMessage;
}

void KovaLogListViewController::willBeginEditingRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    // The cast gives null for a day row or when the table has no cell at that path, so only run
    // rows hide the view. didEndEditingRowAtIndexPath() shows it again.
    if (auto *cell = qobject_cast<LogListDayInstanceTableViewCell *>(table->cellForRowAtIndexPath(indexPath)))
        cell->discoverImgView()->hide();
}

void KovaLogListViewController::didEndEditingRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    if (auto *cell = qobject_cast<LogListDayInstanceTableViewCell *>(table->cellForRowAtIndexPath(indexPath)))
        cell->discoverImgView()->show();
}

void KovaLogListViewController::alertViewClickedButtonAtIndex(AlertView &alert, int index)
{
    // Index 1 is "Yes" or "OK" in both alerts of this screen; index 0, the cancel button, changes
    // nothing.
    if (index != 1)
        return;
    if (platform::ui::ViewTag::tag(&alert) == kDeleteAllTag)
        deleteWorkoutWithlogListModel();
    else if (platform::ui::ViewTag::tag(&alert) >= 0 && platform::ui::ViewTag::tag(&alert) <= 27)
        openWorkoutTab(platform::ui::ViewTag::tag(&alert));
}

void KovaLogListViewController::openWorkoutTab(int index)
{
    auto *tabs = tabBarController();
    if (!tabs)
        return;
    // value() gives null for a missing tab or an empty navigation stack, and the casts pass the
    // null on. The tab is still selected at the end, only without a day chosen.
    platform::ui::ViewController *root = tabs->viewControllers().value(TabRoots::WorkoutTab);
    if (auto *navigation = qobject_cast<platform::ui::NavigationController *>(root))
        root = navigation->viewControllers().value(0);
    if (auto *workout = dynamic_cast<WorkoutTabOpening *>(root)) {
        // Both values are set before the tab is switched, so the workout screen has its day by the
        // time it is selected.
        workout->setIsFromLogListPage(true);
        workout->setWorkoutIndex(quint64(index));
    }
    tabs->setSelectedIndex(TabRoots::WorkoutTab);
}

void KovaLogListViewController::deleteWorkoutWithlogListModel()
{
    // The delete acts on the row captured now, whatever the list shows when
    // the server answers.
    const std::shared_ptr<KovaLogListModel> model = m_deleteLogListModel;
    if (!model)
        return;
    if (!LoginManager::sharedInstance().isLoggedIn()) {
        // Signed out, the day goes whole, every account's runs of it: the
        // next person at the machine must not see them.
        deleteWorkoutForTableView(model, std::nullopt);
        return;
    }
    // Read before the request, so a change of account while waiting does not alter whose runs are
    // removed.
    const QString account = WorkoutLogAccounts::signedInAccount();
    // Signed in, the server has to agree before anything is deleted locally, so without a
    // connection the delete stops here.
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(kCannotDeleteTitle, kCannotDeleteMessage);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_journalAPIManager->deleteWorkoutWithListLogModel(
        model->journalRow(),
        [this, alive, model, account](const std::optional<platform::Error> &error, const QString &action) {
            const auto living = alive.lock();
            if (!living || !*living)
                return; // the screen has gone: nothing changes
            // On an error the local runs stay, so the device does not drop what the server may
            // still hold.
            if (error) {
                GlobalAlerts::alertAndLogFailureForServiceAction(action, kIdentifier,
                                                           error->code != kServiceRefusedCode);
                return;
            }
            deleteWorkoutForTableView(model, account);
        });
}

// Removes one log for a run row, or the whole day for a header row. An account limits the day's
// delete to that account; nullopt, passed when signed out, means the runs of every account.
void KovaLogListViewController::deleteWorkoutForTableView(const std::shared_ptr<KovaLogListModel> &model,
                                                          const std::optional<QString> &account)
{
    if (model->cellType() == LogListCellTypeRun)
        m_logListDataManager->deleteWorkoutLog(model->log());
    else if (const auto manager = WorkoutLogDBManager::sharedManager())
        manager->deleteWorklogAtIndex(model->index(), account);   // the account whose server the day left (all, signed out)
    AppContext::shared().saveUserData();
    // The user may have started another delete while the server was answering; that newer row must
    // not be forgotten.
    if (m_deleteLogListModel == model)
        m_deleteLogListModel.reset();
    processLogList();
}

void KovaLogListViewController::scrollViewDidScroll(platform::ui::ScrollView *scrollView)
{
    // Other scroll views can report to this delegate too; only the list's offset moves the header.
    if (scrollView != m_tableView)
        return;
    const double y = scrollView->contentOffset().y();
    // The header follows the content, and may be pulled down out of the cover.
    QRect frame = m_headView->geometry();
    // An offset of 50 puts the header's top at -50 in the cover. Pulled down to -30 it stands at
    // 30, and its lower edge shows only because clipping is switched off below.
    frame.moveTop(int(-y));
    m_headView->setGeometry(frame);
    m_coverView->setClipsToBounds(y >= 0);
    // The row callbacks colour the header of section + 1, which can never be section 0, so the
    // first week's header is handled here on each scroll.
    if (auto *header = qobject_cast<LogListSectionHeaderView *>(m_tableView->headerViewForSection(0)))
        header->setHeaderBackgroundColor(y > kHeaderHeight ? colorForHeaderView() : QColor(Qt::transparent));
    // The title background fades in over the first 190 points.
    const double alpha = y <= 0 ? 0 : (y < 190 ? y / 200 : 0.95);
    QColor background = trainerBarColor();
    background.setAlphaF(float(alpha));
    m_customNavBgView->setBackgroundColor(background);
    m_customNavBgView->setVisible(alpha > 0);
    m_customNavBgView->stackUnder(m_titleLabel);
    // Must come before the fillers are placed, since their position depends on m_isScrollToTop.
    followScrollDirection();
    placeSectionAsistantViews(y);
}

// The fillers stand beside the pinned week header: as tall as a header once
// the list has scrolled past its header area, and pushed up with the pinned
// header when the next week's header pushes it.
void KovaLogListViewController::placeSectionAsistantViews(double offsetY)
{
    if (!m_sectionAsistantLeftView || !m_tableView)
        return;
    m_sectionAsistantViewHeight = offsetY > kHeaderHeight ? LogListSectionHeaderView::kHeight : 0;
    const QList<IndexPath> visible = m_tableView->indexPathsForVisibleRows();
    const int tableTop = m_tableView->y();
    int top = 0;
    int section = -1;
    if (!visible.isEmpty()) {
        section = visible.first().section;
        // Gives a header's top in the screen's coordinates, or nothing if the table has no such
        // header or it is hidden.
        const auto headerTop = [this](int s) -> std::optional<int> {
            QWidget *header = m_tableView->headerViewForSection(s);
            if (!header || header->isHidden())
                return std::nullopt;
            return header->mapTo(view(), QPoint(0, 0)).y();
        };
        if (const auto y = headerTop(section)) {
            // With the table at 40, a header at 40 gives 0 and one pushed up to 28 gives -12. The
            // clamp keeps the fillers from going lower than the list's top or further up than one
            // header height.
            top = std::clamp(*y - tableTop, -LogListSectionHeaderView::kHeight, 0);
            const auto next = headerTop(section + 1);
            // The next header pushes the pinned one when its top touches the pinned one's lower
            // edge exactly.
            const bool pushedByNext = next && *next == *y + LogListSectionHeaderView::kHeight;
            // While the content moves up, the offset counts only if the next header is pushing or
            // the previous week's header is still there; otherwise the fillers stay at the top of
            // the list.
            if (m_isScrollToTop && !pushedByNext && !headerTop(section - 1))
                top = 0;
        }
    }
    m_sectionAsistantViewTop = top;
    const int width = view()->width();
    m_sectionAsistantLeftView->setGeometry(0, tableTop + top, kListInset, m_sectionAsistantViewHeight);
    m_sectionAsistantRightView->setGeometry(width - kListInset, tableTop + top, kListInset,
                                            m_sectionAsistantViewHeight);
    for (platform::ui::View *filler : {m_sectionAsistantLeftView.data(), m_sectionAsistantRightView.data()}) {
        filler->setVisible(m_sectionAsistantViewHeight > 0);
        filler->raise();
    }
    // A filler pushed up goes under the title bar, as the header it follows
    // goes out of the list.
    m_customNavBgView->raise();
    // Raised last, or the title bar just raised would cover the text.
    m_titleLabel->raise();
    if (m_lastHightlightSection == -1 && offsetY <= kHeaderHeight)
        return;
    if (section != m_lastHightlightSection)
        m_lastHightlightSection = section;
}
