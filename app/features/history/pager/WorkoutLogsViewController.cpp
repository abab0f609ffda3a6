/*
 * Pages through the finished logs of one workout, newest first, and runs their sharing, editing
 * and deletion. The strip, the page dots and m_currentLogIndex all count along m_logsArray; after
 * loadLogs() rebuilds it, the index, strip, dots and labels have to be brought in line again. The
 * opening page is chosen in viewDidLoad(), but the jump to it is tried from layout and cell
 * display until it lands. Cells get their figures and actions in cellForPage() and their route in
 * willDisplayCell(). The workout index and instance must be set before the view loads.
 */
#include "app/features/history/pager/WorkoutLogsViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/plan/AppData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/history/WorkoutLogUndated.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/screenkit/widgets/UpdateDistanceView.h"
#include "app/screenkit/route/GPSRouteGenerator.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/services/history/PauseEventRecord.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/badges/BadgeManager.h"
#include "app/features/history/logtab/WorkoutLogsScreenFactory.h"
#include "app/screenkit/shell/LogCommunityScreens.h"
#include "app/features/history/pager/UpdateWorkoutLogViewController.h"
#include "app/features/history/pager/WorkoutLogDetailCollectionViewCell.h"
#include "app/features/history/pager/WorkoutLogGPSView.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "app/services/AppContext.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemShareSheet.h"
#include "platform/ui/ViewSnapshot.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/PageControl.h"

#include <QDateTime>
#include <QDebug>
#include <QLabel>
#include <QLocale>

#include <algorithm>

using platform::ui::BundledFont;

namespace {

constexpr int kBarHeight = 64;
constexpr int kPageControlHeight = 20;
constexpr int kPageControlBottom = 12;

platform::ui::Button *makeBarButton(QWidget *parent, const QString &title, const QString &accessibleName)
{
    auto *button = new platform::ui::Button(parent);
    button->setTitle(title);
    button->setTitleFont(BundledFont::systemFont(15));
    button->setTitleColor(Qt::white);
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace

WorkoutLogsViewController::WorkoutLogsViewController() = default;

void WorkoutLogsViewController::installAsLogTabPager()
{
    // Both numbers are set before the pager is handed out, because viewDidLoad() reads them once
    // to choose the name, the logs and the opening page.
    WorkoutLogsScreenFactory::setFactory([](int workoutIndex, int workoutInstance) {
        auto pager = std::make_shared<WorkoutLogsViewController>();
        pager->setWorkoutIndex(workoutIndex);
        pager->setWorkoutInstance(workoutInstance);
        return std::shared_ptr<platform::ui::ViewController>(std::move(pager));
    });
}

WorkoutLogsViewController::~WorkoutLogsViewController()
{
    // The observer was registered under this object's address. The strip is a widget and may still
    // exist here, so its three pointers back to the controller are cleared before they dangle.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_logsCollectionView) {
        m_logsCollectionView->setDelegate(nullptr);
        m_logsCollectionView->setDataSource(nullptr);
        m_logsCollectionView->setCollectionDelegate(nullptr);
    }
}

void WorkoutLogsViewController::setWorkoutIndex(int index)
{
    // The statistics keep an index of their own; both must name the same workout, or the figures
    // would be worked out against another workout's logs.
    m_workoutIndex = index;
    m_statistics.setWorkoutIndex(index);
}

QString WorkoutLogsViewController::workoutNameForIndex(int index)
{
    // Answered before the plan is read, so the name is there even without app data. Further down,
    // the clamp could turn 27 into the plan's last item.
    if (index == 27)
        return QStringLiteral("Free Run");
    const auto appData = AppContext::shared().appData();
    const auto plan = appData ? appData->workoutData() : nullptr;
    if (!plan || plan->getWorkoutItemCount() == 0)
        return QString();
    const auto items = plan->workoutItems();
    // An index outside the plan gives its nearest end: with 20 items, 25 reads item 19 and -1
    // reads item 0. The empty plan was turned away above, so the upper bound is at least 0.
    const auto item = items.at(std::clamp<qsizetype>(index, 0, items.size() - 1));
    QString name = item ? item->name() : QString();
    // The match is case-sensitive, so only the fully capitalised words change: "WEEK 1 DAY 2"
    // becomes "Week 1 Day 2".
    name.replace(QStringLiteral("WEEK"), QStringLiteral("Week"));
    name.replace(QStringLiteral("DAY"), QStringLiteral("Day"));
    return name;
}

QString WorkoutLogsViewController::logDateForWorkout(const LogPtr &log)
{
    // A run without a date of its own (imported undated) shows none.
    if (!log || log->workoutEndTime() <= 0 || WorkoutLogUndated::isUndated(*log))
        return QString();
    // The log keeps seconds and Qt takes milliseconds, hence the factor. The result is in the
    // device's local time zone.
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(qint64(log->workoutEndTime() * 1000.0));
    // The locale is pinned, so the month is English on every device. The format gives three parts,
    // and the middle one is capitalised: "Mar" becomes "MAR".
    QStringList parts = QLocale(QLocale::English, QLocale::UnitedStates)
                            .toString(end, QStringLiteral("dd MMM yyyy"))
                            .split(QLatin1Char(' '));
    if (parts.size() == 3)
        parts[1] = parts[1].toUpper();
    return parts.join(QLatin1Char(' '));
}

void WorkoutLogsViewController::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    QWidget *root = view();

    m_logsCollectionView = new platform::ui::PagingCollectionView(root);
    m_logsCollectionView->registerCell(WorkoutLogDetailCollectionViewCell::kReuseIdentifier,
                                       [] { return new WorkoutLogDetailCollectionViewCell; });
    // This delegate brings the scroll callbacks. The two that supply pages are set at the end,
    // once there are logs to answer with.
    m_logsCollectionView->setDelegate(this);

    m_customNavigationBar = new QWidget(root);
    m_backBtn = new platform::ui::Button(m_customNavigationBar);
    m_backBtn->setImage(platform::ui::Image::named(QStringLiteral("icBack")));
    m_backBtn->setAccessibleName(QStringLiteral("Back"));
    connect(m_backBtn, &QAbstractButton::clicked, this, [this] { back(); });
    m_titleLabel = ScreenLabel::make(m_customNavigationBar,
                                     {.font = BundledFont::boldSystemFont(17), .alignment = Qt::AlignCenter});
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_deleteLogBtn = makeBarButton(root, QStringLiteral("Delete"), QStringLiteral("Delete"));
    connect(m_deleteLogBtn, &QAbstractButton::clicked, this, [this] { deleteBtnClicked(); });
    m_shareLogBtn = makeBarButton(root, QStringLiteral("Share"), QStringLiteral("Share"));
    connect(m_shareLogBtn, &QAbstractButton::clicked, this, [this] { shareBtnClicked(); });
    m_workoutNameLabel =
        ScreenLabel::make(root, {.font = BundledFont::boldSystemFont(18), .alignment = Qt::AlignCenter});
    m_logDateLabel = ScreenLabel::make(root, {.font = BundledFont::systemFont(13), .alignment = Qt::AlignCenter});
    // The name and date lie over the strip; without this they would take the presses and drags
    // meant for the page beneath them.
    m_workoutNameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_logDateLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_syncFlagImgView = new platform::ui::ImageView(root);
    m_syncFlagImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_pageControl = new platform::ui::PageControl(root);
    // The dots only show the position; pages are turned on the strip.
    m_pageControl->setEnabled(false);

    // 1. The name.
    const QString name = workoutNameForIndex(m_workoutIndex);
    m_workoutNameLabel->setText(name);
    setTitle(name);
    m_titleLabel->setText(name);
    // 2-4. Best records, logs, the tapped log's page.
    loadLogs();
    // The instance counts from the oldest log and the array from the newest. With 5 logs, instance
    // 0 is page 4 and instance 4 is page 0; an instance beyond the count ends at page 0.
    m_currentLogIndex = std::max(0, int(m_logsArray.size()) - 1 - m_workoutInstance);
    // A value of 0 or more means a jump is still to be made, -1 that none is pending. While it is
    // pending, cellForPage() fills only this page in full.
    m_initialLogIndex = m_logsArray.isEmpty() ? -1 : m_currentLogIndex;
    updateForLog(currentWorkoutLog());
    m_pageControl->setNumberOfPages(int(m_logsArray.size()));
    m_pageControl->setCurrentPage(m_currentLogIndex);
    // Set after the logs and both indexes are ready, since from here on the strip may ask for its
    // page count and cells.
    m_logsCollectionView->setCollectionDelegate(this);
    m_logsCollectionView->setDataSource(this);

    // The notification centre holds the block, so a strong reference in it would keep the pager
    // alive after it has been popped.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, SyncWorkoutHelper::kWorkoutsChangedNotification, [weakSelf](const platform::Notification &) {
            if (auto self = std::static_pointer_cast<WorkoutLogsViewController>(weakSelf.lock()))
                self->workoutsChanged();
        });
}

void WorkoutLogsViewController::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    // The screen draws a bar of its own with a Back button, so the navigation controller's bar
    // would be a second one.
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void WorkoutLogsViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    const int w = view()->width();
    const int h = view()->height();
    m_logsCollectionView->setGeometry(view()->rect());
    m_customNavigationBar->setGeometry(0, 0, w, kBarHeight);
    m_backBtn->setGeometry(4, 24, 40, 36);
    m_titleLabel->setGeometry(50, 24, w - 100, 36);
    m_titleLabel->hide(); // the name label under the bar carries the name
    m_deleteLogBtn->setGeometry(w - 118, 24, 56, 36);
    m_shareLogBtn->setGeometry(w - 60, 24, 56, 36);
    m_workoutNameLabel->setGeometry(40, kBarHeight, w - 80, 24);
    m_logDateLabel->setGeometry(40, kBarHeight + 24, w - 80, 18);
    m_syncFlagImgView->setGeometry(w - 34, kBarHeight + 8, 20, 20);
    m_pageControl->setGeometry(0, h - kPageControlBottom - kPageControlHeight, w, kPageControlHeight);
    // The strip fills the whole view, so everything else has to be raised above it. The order
    // counts: Delete and Share are siblings of the bar and overlap it, so they are raised after it
    // to stay in reach.
    for (QWidget *overlay : {m_customNavigationBar.data(), static_cast<QWidget *>(m_deleteLogBtn),
                             static_cast<QWidget *>(m_shareLogBtn), static_cast<QWidget *>(m_workoutNameLabel),
                             static_cast<QWidget *>(m_logDateLabel), static_cast<QWidget *>(m_syncFlagImgView),
                             static_cast<QWidget *>(m_pageControl)})
        overlay->raise();
    // The opening jump goes first; showCurrentPage() then realigns the strip for the new width.
    // Page 2 starts at 640 when the view is 320 wide but at 750 when it is 375 wide.
    jumpToInitialPage();
    showCurrentPage();
}

void WorkoutLogsViewController::viewDidAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewDidAppear(animated);
    showCurrentPage();
}

void WorkoutLogsViewController::showCurrentPage()
{
    // A relayout (the push's own sizing among them) keeps the page of the
    // shown log in view.
    auto *view = m_logsCollectionView.data();
    // Until the strip has a width and has counted its pages, an offset cannot be matched to a
    // page.
    if (!view || view->width() <= 0 || m_logsArray.isEmpty() || view->pageCount() <= m_currentLogIndex)
        return;
    // Compared first, so a layout that leaves the page in place causes no scroll and no round of
    // callbacks.
    if (int(view->contentOffset().x()) != m_currentLogIndex * view->width())
        view->scrollToPage(m_currentLogIndex, false);
}

void WorkoutLogsViewController::loadLogs()
{
    // Renewed along with the list, because the log that held a best record may be among those
    // gone.
    m_statistics.initBestWorkoutlogFlag();
    m_logsArray.clear();
    // Without a manager the list stays empty, which the callers handle as a workout without logs.
    if (auto manager = WorkoutLogDBManager::sharedManager()) {
        // The manager lists the oldest log first; reading it backwards puts the newest on page 0.
        const auto logs = manager->completeWorkoutLogsByWorkoutIndex(quint32(m_workoutIndex));
        for (auto it = logs.rbegin(); it != logs.rend(); ++it)
            m_logsArray.append(*it);
    }
}

bool WorkoutLogsViewController::isStored(const LogPtr &log) const
{
    // The list is searched by pointer, so the question is whether this very log object is still
    // among the pages. Callbacks ask it again before they act, as the log may have been removed
    // while an alert, an editor or a request was open.
    return log && !log->isDeleted() && m_logsArray.contains(log);
}

void WorkoutLogsViewController::updateForLog(const LogPtr &log)
{
    // Without a log the date is empty and the flag is the unsynced one, so nothing of the previous
    // log remains.
    m_logDateLabel->setText(logDateForWorkout(log));
    m_syncFlagImageName = log && log->uploaded() ? QStringLiteral("log_sync") : QStringLiteral("log_not_sync");
    m_syncFlagImgView->setImage(platform::ui::Image::named(m_syncFlagImageName));
}

WorkoutLogDetailCollectionViewCell *WorkoutLogsViewController::cellForShownPage() const
{
    // The result is null when the strip is gone, when it has no cell for the page, or when the
    // cell is of another class.
    return m_logsCollectionView
               ? dynamic_cast<WorkoutLogDetailCollectionViewCell *>(m_logsCollectionView->cellForPage(m_currentLogIndex))
               : nullptr;
}

int WorkoutLogsViewController::numberOfPages(platform::ui::PagingCollectionView *)
{
    return int(m_logsArray.size());
}

platform::ui::CollectionViewCell *WorkoutLogsViewController::cellForPage(platform::ui::PagingCollectionView *view,
                                                                          int page)
{
    auto *cell = dynamic_cast<WorkoutLogDetailCollectionViewCell *>(
        view->dequeueReusableCell(WorkoutLogDetailCollectionViewCell::kReuseIdentifier, page));
    // value() gives a null log for a page outside the list, so a request that comes while the list
    // is changing gets an unfilled cell instead of reading past the end.
    const LogPtr log = m_logsArray.value(page);
    if (!cell || !log)
        return cell;
    if (m_initialLogIndex >= 0 && page != m_initialLogIndex) {
        // Passed over on the way to the opening page: filled, if it comes
        // into sight again, without reading its route now.
        cell->initializeLogViewForType(0);
        return cell;
    }
    const auto route = log->routeData();
    // The type decides more than the look: willDisplayCell() builds a route only for a page that
    // shows its map.
    cell->initializeLogViewForType(route && route->hasData() ? 1 : 0);
    WorkoutLogGPSView *logView = cell->gpsView();
    logView->showStatisticInfo(m_statistics.dictionaryForWorkoutLog(log).value_or(QVariantMap()));
    // The two buttons lead to screens that the community part supplies, so they are hidden when it
    // is not installed.
    const bool community = LogCommunityScreens::isInstalled();
    logView->likeBtn()->setVisible(community);
    logView->commentBtn()->setVisible(community);

    // The page keeps these actions and the pager's view holds the page, so a strong reference
    // would form a ring that keeps the pager alive. Each action locks the weak one when tapped and
    // does nothing if the pager is gone.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    const auto withSelf = [weakSelf](auto work) {
        return [weakSelf, work] {
            if (auto self = std::static_pointer_cast<WorkoutLogsViewController>(weakSelf.lock()))
                work(*self);
        };
    };
    // The message action looks up the shown log at the tap; the other three carry the log of this
    // page. A reused cell is given new actions here, which replace those bound to its previous
    // log.
    logView->editMessageButtonClicked(withSelf([](WorkoutLogsViewController &self) { self.editMessage(); }));
    logView->editDistanceButtonClicked(
        withSelf([log](WorkoutLogsViewController &self) { self.editDistanceForWorkout(log); }));
    logView->likeButtonClicked(withSelf([log](WorkoutLogsViewController &self) { self.showHighFivesForWorkout(log); }));
    logView->commentButtonClicked(withSelf([log](WorkoutLogsViewController &self) { self.showCommentsForWorkout(log); }));
    return cell;
}

void WorkoutLogsViewController::willDisplayCell(platform::ui::PagingCollectionView *view,
                                                platform::ui::CollectionViewCell *cell, int page)
{
    auto *logCell = dynamic_cast<WorkoutLogDetailCollectionViewCell *>(cell);
    const LogPtr log = m_logsArray.value(page);
    // The map is showing only if cellForPage() found route data, so pages without a route or
    // passed over by the opening jump stop here.
    if (logCell && logCell->gpsView() && log && logCell->gpsView()->isShowingMap()) {
        const auto route = log->routeData();
        const auto points = route ? route->locationArray() : std::nullopt;
        // A route without points draws nothing; the page then keeps its map without a line.
        if (points && !points->isEmpty()) {
            QList<std::shared_ptr<PauseEventRecord>> records = log->pauseEvent();
            // The events are put in time order before they go to the generator with the points, so
            // the order in which the log lists them does not matter.
            std::sort(records.begin(), records.end(),
                      [](const auto &a, const auto &b) { return a->eventTime() < b->eventTime(); });
            QList<GpsPauseEvent> events;
            for (const auto &record : records)
                events.append(GpsPauseEvent{record->isPause(), record->eventTime()});
            logCell->gpsView()->showGPSRouteWithRouteGenerator(
                GPSRouteGenerator::initWithPoints(GPSRouteGenerator::pointsFromRoutePoints(*points), events));
        }
    }
    // A cell about to be displayed means the strip has pages by now, so a jump that came too early
    // during layout can succeed here.
    jumpToInitialPage();
}

void WorkoutLogsViewController::jumpToInitialPage()
{
    // The jump waits until the strip has its size and its pages: before,
    // every page sits at offset 0.
    auto *view = m_logsCollectionView.data();
    if (m_initialLogIndex < 0 || !view || view->width() <= 0 || view->pageCount() <= m_initialLogIndex)
        return;
    // Copied because scrolling can call back into willDisplayCell() and from there into this
    // method, which may reset m_initialLogIndex before the call returns.
    const int target = m_initialLogIndex;
    view->scrollToPage(target, false);
    // The jump counts as done only when the offset is really there, for example 960 for page 3 at
    // a width of 320. Otherwise the index stays set and the next layout or cell tries again.
    if (int(view->contentOffset().x()) == target * view->width())
        m_initialLogIndex = -1;
}

void WorkoutLogsViewController::scrollViewDidScroll(platform::ui::ScrollView *)
{
    if (!m_logsCollectionView || m_logsCollectionView->width() <= 0 || m_logsArray.isEmpty())
        return;
    const int width = m_logsCollectionView->width();
    // Half a width is added so that the page covering most of the view wins: at a width of 320,
    // offset 470 gives page 1 and 480 gives page 2. The clamp holds the index inside the list when
    // the strip is pulled past either end.
    const int page = std::clamp(int((m_logsCollectionView->contentOffset().x() + width / 2.0) / width), 0,
                                int(m_logsArray.size()) - 1);
    m_pageControl->setCurrentPage(page);
    // Must be set before the labels are refreshed, because the current log is looked up through
    // it.
    m_currentLogIndex = page;
    updateForLog(currentWorkoutLog());
}

void WorkoutLogsViewController::back()
{
    if (auto *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void WorkoutLogsViewController::shareBtnClicked()
{
    const LogPtr log = currentWorkoutLog();
    if (!log)
        return;
    // The controls are hidden just for the snapshot, so the picture shows the log without buttons,
    // and they come back before the share sheet opens.
    const QList<QWidget *> hidden{m_customNavigationBar.data(), m_deleteLogBtn.data(), m_shareLogBtn.data()};
    for (QWidget *widget : hidden)
        widget->hide();
    // The picture ends 5 points above the page dots: in a view 568 high the dots start at 536, so
    // it is 531 high.
    const QRect rect(0, 0, view()->width(), m_pageControl->y() - 5);
    m_lastSharedImage = platform::ui::ViewSnapshot::imageFromView(view(), rect);
    for (QWidget *widget : hidden)
        widget->show();

    // The values are copied now, so the event describes the log as it was shared, even if it is
    // edited or deleted while the sheet is open. The callback needs neither the log nor the pager.
    const int index = log->workoutIndex();
    const QString date = log->dateAsString();
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    const QString trainerName = trainer ? trainer->getName() : QString();
    const double distance = log->distance();
    const double pace = log->pace();
    platform::ui::SystemShareSheet::show(
        m_lastSharedImage, QString(),
        [index, date, trainerName, distance, pace](const platform::ui::ShareSheetResult &result) {
            EventLogger::logEvent(kShareEvent, {{QStringLiteral("workoutIndex"), QString::asprintf("%ld", long(index))},
                                                {QStringLiteral("workoutDate"), date},
                                                {QStringLiteral("trainerType"), trainerName},
                                                {QStringLiteral("workoutDistance"), distance},
                                                {QStringLiteral("workoutPace"), pace},
                                                {QStringLiteral("iOS6 sharing"), result.activityType}});
        });
}

void WorkoutLogsViewController::deleteBtnClicked()
{
    // Kept from the moment of the tap, since a sync may change the shown page before the question
    // is answered.
    m_logToDelete = currentWorkoutLog();
    if (!m_logToDelete)
        return;
    // No is the alert's cancel button (index 0, on the left): Escape answers it.
    auto *alert = new platform::ui::AlertView(kDeleteTitle, kDeleteMessage, this, QStringLiteral("No"),
                                              {QStringLiteral("Yes")});
    alert->show();
}

void WorkoutLogsViewController::alertViewDidDismissWithButtonIndex(platform::ui::AlertView &alert, int buttonIndex)
{
    // The pager can be told about more than one alert; the title picks out the delete question.
    if (alert.title() != kDeleteTitle)
        return;
    // Taken and cleared whatever the answer, so a No leaves no log waiting for a later alert.
    // Button 1 is Yes.
    const LogPtr log = std::exchange(m_logToDelete, nullptr);
    if (buttonIndex != 1 || !isStored(log))
        return;
    // Logged out, the log is removed from the device alone. Logged in, the server has to agree
    // first, so offline nothing is deleted and the user is told why.
    if (!LoginManager::sharedInstance().isLoggedIn()) {
        deleteWorkoutConfirmed(log);
        return;
    }
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(kCannotDeleteTitle, kCannotDeleteMessage);
        return;
    }
    deleteWorkoutOnServer(log);
}

// Pages run from newest to oldest while the server's iteration runs the other way: of 5 logs, page
// 0 has position 4 and page 4 has position 0. The log itself is removed from the device only after
// the server has answered without an error.
void WorkoutLogsViewController::deleteWorkoutOnServer(const LogPtr &log)
{
    // The position among the index's logs, oldest first, for a delete by
    // iteration; a log never synced (no guid at all) is deleted here only.
    const qint64 ascending = m_logsArray.size() - 1 - m_logsArray.indexOf(log);
    // A guid that is present but empty differs from a missing one: only the first counts as a
    // delete by iteration. Here the difference just chooses the location named in a failure
    // report.
    const bool byIteration = !log->value(QStringLiteral("workoutGuid")).isNull() && log->workoutGuid().isEmpty();
    const QString location = byIteration ? QStringLiteral("WorkoutLogsViewController.deleteWorkoutByIteration")
                                         : QStringLiteral("JournalDetailMapMultiView.deleteWorkoutByGuid");
    // The callback below holds this pointer too, which keeps the manager alive until the answer;
    // otherwise it could end with this function.
    auto manager = std::make_shared<KovaJournalAPIManager>();
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    manager->deleteWorkoutWithListLogModel(
        KovaJournalAPIManager::Row{m_workoutIndex, 0, ascending, log},
        [weakSelf, log, location, manager](const std::optional<platform::Error> &error, const QString &action) {
            auto self = std::static_pointer_cast<WorkoutLogsViewController>(weakSelf.lock());
            if (!self)
                return;
            if (!error) {
                self->deleteWorkoutConfirmed(log);
                return;
            }
            // A refusal by the service is told apart from other failures by both domain and code,
            // as a code alone may mean something else in another domain. The alert's last argument
            // is false for a refusal and true for the rest.
            const bool refused = error->domain == WorkoutNetworkHelper::kErrorDomain &&
                                 error->code == WorkoutNetworkHelper::kServiceRefusal;
            GlobalAlerts::alertAndLogFailureForServiceAction(action, location, !refused);
        });
}

void WorkoutLogsViewController::deleteWorkoutConfirmed(const LogPtr &log)
{
    // Asked again because the server's answer takes time, and a sync may have removed the log
    // meanwhile.
    if (!isStored(log))
        return;
    // Count and position are read before the removal; afterwards the log can no longer be found in
    // the list.
    const int pagesBefore = int(m_logsArray.size());
    const int deletedPage = int(m_logsArray.indexOf(log));
    if (auto manager = WorkoutLogDBManager::sharedManager())
        manager->removeWorkoutLog(log);
    // The last log is gone, so there is no page left to show and the pager closes without a
    // reload.
    if (pagesBefore == 1) {
        m_logsArray.clear();
        back();
        return;
    }
    loadLogs();
    // With page 3 shown, deleting page 1 moves the shown log to page 2, so the index follows it.
    // Deleting page 3 itself also gives 2, the next newer log. Deleting page 0 while it is shown
    // leaves the index at 0, where the next older log moves in.
    if (m_currentLogIndex > deletedPage || (m_currentLogIndex == deletedPage && deletedPage >= 1)) {
        --m_currentLogIndex;
        m_logsCollectionView->reloadData();
        m_logsCollectionView->scrollToPage(m_currentLogIndex, true);
    } else {
        // Here a deleted page that is also the shown one can only be page 0. A deleted page
        // further on leaves the shown one in place, and a reload is enough.
        if (m_currentLogIndex == deletedPage)
            m_logsCollectionView->deletePage(deletedPage);
        m_logsCollectionView->reloadData();
    }
    m_pageControl->setNumberOfPages(int(m_logsArray.size()));
    m_pageControl->setCurrentPage(m_currentLogIndex);
    updateForLog(currentWorkoutLog());
}

void WorkoutLogsViewController::workoutsChanged()
{
    // Taken before the list is rebuilt, while the index still points at the log on screen.
    const LogPtr shown = currentWorkoutLog();
    loadLogs();
    if (m_logsArray.isEmpty()) {
        back();
        return;
    }
    const int kept = int(m_logsArray.indexOf(shown));
    // The shown log keeps the user's place even if its page number changed. If it is gone, the
    // same position is used, held inside the list: index 4 becomes 3 when 4 logs are left.
    m_currentLogIndex = kept >= 0 ? kept : std::min(m_currentLogIndex, int(m_logsArray.size()) - 1);
    m_logsCollectionView->reloadData();
    // Not animated, because the user did not turn the page.
    m_logsCollectionView->scrollToPage(m_currentLogIndex, false);
    m_pageControl->setNumberOfPages(int(m_logsArray.size()));
    m_pageControl->setCurrentPage(m_currentLogIndex);
    updateForLog(currentWorkoutLog());
}

void WorkoutLogsViewController::editMessage()
{
    const LogPtr log = currentWorkoutLog();
    auto *navigation = navigationController();
    if (!log || !navigation)
        return;
    auto editor = std::make_shared<UpdateWorkoutLogViewController>();
    editor->setWorkoutLog(log);
    // The labels and the current log follow the same index, so the editor gets the name and date
    // that belong to this log.
    editor->setWorkoutName(m_workoutNameLabel->text());
    editor->setLogDate(m_logDateLabel->text());
    editor->setUpdateDelegate(std::static_pointer_cast<WorkoutLogsViewController>(shared_from_this()));
    navigation->presentViewController(std::make_shared<platform::ui::NavigationController>(editor), true);
}

// The log comes from the page whose button was tapped and stays bound to the editor, whatever page
// is shown when the new distance arrives.
void WorkoutLogsViewController::editDistanceForWorkout(const LogPtr &log)
{
    auto *navigation = navigationController();
    if (!log || !navigation)
        return;
    auto editor = std::make_shared<UpdateDistanceView>();
    editor->setIsModal(true);
    editor->setUserWorkoutLog(log);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    editor->setDistanceUpdateBlock([weakSelf, log](float distance) {
        auto self = std::static_pointer_cast<WorkoutLogsViewController>(weakSelf.lock());
        // A log deleted while the editor was open stays deleted.
        if (!self || !self->isStored(log))
            return;
        // Changed and saved before the refresh, because the reloaded cell takes its figures from
        // the log.
        log->updateTotalDistance(distance);
        if (auto manager = WorkoutLogDBManager::sharedManager())
            manager->saveObject(log);
        self->userWorkoutLogHasBeenUpdated(log);
    });
    navigation->presentViewController(std::make_shared<platform::ui::NavigationController>(editor), true);
}

void WorkoutLogsViewController::userWorkoutLogHasBeenUpdated(const LogPtr &log)
{
    // Figures reach a page only through cellForPage(), so the edited values appear after a reload.
    if (m_logsCollectionView)
        m_logsCollectionView->reloadData();
    updateForLog(currentWorkoutLog());
    // Runs after every edit, apart from the conditions for the upload below; its outcome is only
    // written to the log output.
    BadgeManager::sharedInstance().syncBadgesWithServerComplete(
        [] { qInfo().noquote() << "Sync badges successfully after user alter log!"; },
        [](const platform::Error &) { qInfo().noquote() << "Sync badges failed after user alter log!"; });
    // If any of these fails, the edit stays on the device and no upload is started.
    if (!isStored(log) || !LoginManager::sharedInstance().isLoggedIn() || !Global::isOnline())
        return;
    // Checked against the server's places: an edit never overwrites a run
    // the device does not have; such an edit waits for the sync pass.
    auto helper = std::make_shared<WorkoutNetworkHelper>();
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // Both callbacks hold the helper, so it lives until the request ends.
    helper->syncWorkoutLogAtItsPlace(
        log,
        [helper, weakSelf](const QVariant &) {
            // The user data is saved even if the pager has been closed by now; the sync flag is
            // refreshed only if it is still there. It is refreshed for the current log, as the
            // user may have turned to another page during the upload.
            AppContext::shared().saveUserData();
            if (auto self = std::static_pointer_cast<WorkoutLogsViewController>(weakSelf.lock()))
                self->updateForLog(self->currentWorkoutLog());
        },
        [helper](const platform::Error &) {});
}

void WorkoutLogsViewController::showHighFivesForWorkout(const LogPtr &log)
{
    if (!log)
        return;
    // A guid is taken as the sign that the server knows the log. It is checked first, since
    // without one there is nothing to ask the community screens for.
    const bool synced = !log->workoutGuid().isEmpty();
    if (synced && log->highFiveTotal() > 0) {
        // When the screens or the navigation controller are missing, the tap ends without a
        // message: both texts below would be untrue for a log that has high fives.
        if (auto *screens = LogCommunityScreens::current(); screens && navigationController()) {
            if (auto screen = screens->highFivesScreen(log->workoutGuid()))
                navigationController()->pushViewController(screen, true);
        }
        return;
    }
    // A synced log with a total of 0 gets the first text, a log without a guid the second,
    // whatever its total.
    if (synced)
        GlobalAlerts::alertWithTitle(QStringLiteral("No High Fives"),
                               QStringLiteral("You haven't received any high fives for this workout yet"));
    else
        GlobalAlerts::alertWithTitle(QStringLiteral("Workout not synced"),
                               QStringLiteral("This workout is not synced to the server, so no high fives are available."));
}

void WorkoutLogsViewController::showCommentsForWorkout(const LogPtr &log)
{
    if (!log)
        return;
    const bool synced = !log->workoutGuid().isEmpty();
    // Follows the steps of the high fives: with a guid and 3 comments the list opens, with a guid
    // and none the first alert appears, and without a guid the total is not looked at.
    if (synced && log->commentTotal() > 0) {
        if (auto *screens = LogCommunityScreens::current(); screens && navigationController()) {
            if (auto screen = screens->commentsScreen(log->workoutGuid()))
                navigationController()->pushViewController(screen, true);
        }
        return;
    }
    if (synced)
        GlobalAlerts::alertWithTitle(QStringLiteral("No Comments"),
                               QStringLiteral("You haven't received any comments for this workout yet"));
    else
        GlobalAlerts::alertWithTitle(QStringLiteral("Workout not synced"),
                               QStringLiteral("This workout is not synced to the server, so no comments are available."));
}
