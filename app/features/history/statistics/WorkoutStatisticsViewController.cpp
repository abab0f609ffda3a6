/*
 * Shows a workout's figures, message and route, lets the user change distance, weight and
 * visibility, then saves and uploads the log. viewDidLoad() builds the widgets from the log, so
 * the log must be set before the view loads; viewWillAppear() refills the figures, and layout
 * picks the controls for a signed-in or signed-out user. The panel is reached through panel(),
 * which may be null, and reports taps through callbacks. Log Workout saves, moves to the next
 * screen and then starts the sync, whose first callback saves again.
 */
#include "app/features/history/statistics/WorkoutStatisticsViewController.h"

#include "app/features/history/logtab/WorkoutLogStatistics.h"
#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/plan/AppData.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/coaching/VideoPlayer.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/screenkit/shell/ArtBehindText.h"
#include "app/screenkit/route/GPSRouteGenerator.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "app/screenkit/widgets/UpdateDistanceView.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/services/history/PauseEventRecord.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/features/history/statistics/ExerciseStatisticGPSView.h"
#include "app/features/history/statistics/ExerciseStatisticsViewProtocol.h"
#include "app/features/history/statistics/StatisticsFigures.h"
#include "app/services/AppContext.h"
#include "app/screenkit/links/WeightQuestion.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"
#include "app/screenkit/shell/ButtonBadge.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "app/screenkit/widgets/ShareTypeButton.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/KeyboardNotifications.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewAnimation.h"

#include <QLabel>

#include <algorithm>

using platform::ui::BundledFont;

namespace {
constexpr std::int32_t kCompletionVideoType = 1;
constexpr int kWeightEditorType = 2;
constexpr std::int32_t kBackgroundTextureType = 27;
constexpr double kKeyboardAnimation = 0.2;

} // namespace

WorkoutStatisticsViewController::WorkoutStatisticsViewController() = default;

void WorkoutStatisticsViewController::registerInStoryboard()
{
    // The factory makes a new controller for each request, so one workout's choices do not carry
    // over to the next.
    platform::ui::StoryboardRegistry::shared().registerController(
        WorkoutStatisticsOpening::kStoryboard, WorkoutStatisticsOpening::kIdentifier,
        [] { return std::make_shared<WorkoutStatisticsViewController>(); });
}

WorkoutStatisticsViewController::~WorkoutStatisticsViewController()
{
    // The keyboard observers capture this as a plain pointer, so they must be gone before the
    // controller is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_videoPlayer)
        m_videoPlayer->stopPlay();
}

// Siblings stack in the order they are made, so the picture comes first and stays beneath the
// rest. The explicit show() calls matter because Qt leaves a child hidden when it is added to a
// parent that is already visible.
void WorkoutStatisticsViewController::viewDidLoad()
{
    KovaWorkoutBasePopModalViewController::viewDidLoad();
    QWidget *root = view();

    // The trainer's post-workout picture over the base screen's backgrounds,
    // under the scrim that lets the white title and figures read on it.
    m_backgroundImgView = new platform::ui::ImageView(root);
    m_backgroundImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    if (const auto trainer = TrainerManager::sharedManager().currentTrainer()) {
        const QString name = trainer->getTexByType(kBackgroundTextureType);
        if (!name.isEmpty()) {
            // The trainer's resource is tried first, then a bundled image of the same name. If
            // neither loads, the view keeps no image and is hidden below, leaving the base
            // screen's background in sight.
            const platform::ui::Image image = ImageGlobal::imageFromResource(name);
            const platform::ui::Image art = image.isNull() ? platform::ui::Image::named(name) : image;
            if (!art.isNull())
                m_backgroundImgView->setImage(
                    platform::ui::Image(ArtBehindText::dimmedForWhiteText(art.bitmap()), art.scale()));
        }
    }
    m_backgroundImgView->setVisible(!m_backgroundImgView->image().isNull());

    m_workoutNameLabel =
        ScreenLabel::make(root, {.font = BundledFont::boldSystemFont(20), .alignment = Qt::AlignCenter});
    const auto appData = AppContext::shared().appData();
    const auto plan = appData ? appData->workoutData() : nullptr;
    // Without a log the index is -1 and fails the range check, as does an index past the plan's
    // items; the title then stays empty.
    const qint32 index = workoutLog() ? workoutLog()->workoutIndex() : -1;
    if (plan && index >= 0 && index < plan->getWorkoutItemCount())
        m_workoutNameLabel->setText(StatisticsFigures::capitalizedWords(plan->workoutItems().at(index)->name()));

    m_topView = new QWidget(root);
    m_topView->show();
    // Needs m_topView, which becomes the panel's parent.
    buildPanel();

    m_bottomView = new QWidget(root);
    m_bottomView->show();
    m_shareTypeButton = new ShareTypeButton(m_bottomView);
    m_shareTypeButton->show();
    QObject::connect(m_shareTypeButton, &QAbstractButton::clicked, this, [this] { changeShareType(); });
    m_logWorkoutBtn = new platform::ui::Button(m_bottomView);
    m_logWorkoutBtn->setTitle(QStringLiteral("Log Workout"));
    m_logWorkoutBtn->setTitleFont(BundledFont::boldSystemFont(18));
    m_logWorkoutBtn->show();
    QObject::connect(m_logWorkoutBtn, &QAbstractButton::clicked, this, [this] { logWorkout(); });
    // A second button, placed on the root, because the first goes out of sight with m_bottomView
    // when nobody is signed in. Both lead to logWorkout().
    m_notLoginLogWorkoutBtn = new platform::ui::Button(root);
    m_notLoginLogWorkoutBtn->setTitle(QStringLiteral("Log Workout"));
    m_notLoginLogWorkoutBtn->setTitleFont(BundledFont::boldSystemFont(18));
    m_notLoginLogWorkoutBtn->show();
    QObject::connect(m_notLoginLogWorkoutBtn, &QAbstractButton::clicked, this, [this] { logWorkout(); });
}

// Loads the panel, gives it the route and connects its buttons. If nothing loads, m_panel stays
// null and the screen works on without figures; a view that lacks the statistics interface is
// still shown, but gets no data and no callbacks.
void WorkoutStatisticsViewController::buildPanel()
{
    ExerciseStatisticGPSView::registerNib(); // unless another panel is registered under its name
    QWidget *panelView = ViewGlobal::firstViewFromNib(kPanelNibName, nullptr, this);
    if (!panelView)
        return;
    panelView->setParent(m_topView);
    // setParent() hides a widget, so it has to be shown again.
    panelView->show();
    m_panel = panelView;
    ExerciseStatisticsViewProtocol *statistics = panel();
    if (!statistics)
        return;
    if (needShowMap() && statistics->respondsToShowGPSRoute()) {
        QList<std::shared_ptr<PauseEventRecord>> records = workoutLog()->pauseEvent();
        // The events are put in time order before the generator pairs them with the route's
        // points; the sort works on a local copy of the list and leaves the log's own order alone.
        std::sort(records.begin(), records.end(),
                  [](const auto &a, const auto &b) { return a->eventTime() < b->eventTime(); });
        QList<GpsPauseEvent> events;
        for (const auto &record : records)
            events.append(GpsPauseEvent{record->isPause(), record->eventTime()});
        statistics->showGPSRouteWithRouteGenerator(
            GPSRouteGenerator::initWithPoints(GPSRouteGenerator::pointsFromRoutePoints(getRoutePoints()), events));
    }
    // The panel keeps these callbacks and lives in this controller's view. A strong pointer in
    // them would make the controller keep itself alive; with a weak one, a tap after its end does
    // nothing.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    statistics->editDistanceButtonClicked([weakSelf] {
        if (auto self = std::static_pointer_cast<WorkoutStatisticsViewController>(weakSelf.lock()))
            self->goToEditDistancePage();
    });
    statistics->requireWeightButtonClicked([weakSelf] {
        if (auto self = std::static_pointer_cast<WorkoutStatisticsViewController>(weakSelf.lock()))
            self->goToEditWeight();
    });
}

// Null both when there is no panel and when the loaded view does not implement the interface, so
// callers test this one result.
ExerciseStatisticsViewProtocol *WorkoutStatisticsViewController::panel() const
{
    return dynamic_cast<ExerciseStatisticsViewProtocol *>(m_panel.data());
}

void WorkoutStatisticsViewController::viewWillAppear(bool animated)
{
    KovaWorkoutBasePopModalViewController::viewWillAppear(animated);
    // Runs at each appearance, so a weight entered in the pushed editor shows on return without a
    // callback from that editor.
    refreshStatisticsView();
    auto &center = platform::NotificationCenter::defaultCenter();
    // Clearing first keeps one registration per notification even if the view appears twice
    // without disappearing in between; otherwise the keyboard would be handled twice.
    center.removeObserver(this);
    center.addObserver(this, platform::ui::Keyboard::kWillShowNotification,
                       [this](const platform::Notification &note) { keyboardWillShown(note.userInfo); });
    center.addObserver(this, platform::ui::Keyboard::kWillHideNotification,
                       [this](const platform::Notification &note) { keyboardWillHidden(note.userInfo); });
}

void WorkoutStatisticsViewController::viewDidAppear(bool animated)
{
    KovaWorkoutBasePopModalViewController::viewDidAppear(animated);
    playCompleteVideo();
}

void WorkoutStatisticsViewController::viewWillDisappear(bool animated)
{
    KovaWorkoutBasePopModalViewController::viewWillDisappear(animated);
    // While another screen is in front, its keyboard must not move this view.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_videoPlayer)
        m_videoPlayer->stopPlay();
}

void WorkoutStatisticsViewController::playCompleteVideo()
{
    if (!VideoPlayer::enbleTrainerVideo() || !m_needShowCompleteVideo)
        return;
    // The workout's sound gives way, so that it does not play over the clip.
    if (auto audio = AppContext::shared().audCtrl(); audio && audio->isSoundPlaying())
        audio->stopSound();
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    const QUrl url = trainer ? trainer->videoUrlWithType(kCompletionVideoType) : QUrl();
    if (url.isEmpty())
        return;
    if (m_videoPlayer)
        m_videoPlayer->stopPlay();
    // This pointer shares ownership with the controller but points at its delegate part, so the
    // delegate stays valid for as long as a copy of it is held.
    std::shared_ptr<VideoPlayerDelegate> self(shared_from_this(), static_cast<VideoPlayerDelegate *>(this));
    m_videoPlayer = VideoPlayer::playVideo(url, nullptr, self, false);
}

void WorkoutStatisticsViewController::didCompletePlayback(VideoPlayer &)
{
    // With the player dropped, the later checks in viewWillDisappear() and the destructor find
    // nothing to stop.
    m_videoPlayer.reset();
}

// Vertical positions scale with rateHeight(), while button heights and side margins are fixed. At
// a rate of 1 the panel covers 64 to 404 and the bottom area starts at 412; at 1.2 they are 76 to
// 484 and 494, each value cut to a whole pixel.
void WorkoutStatisticsViewController::viewDidLayoutSubviews()
{
    KovaWorkoutBasePopModalViewController::viewDidLayoutSubviews();
    const int width = view()->width();
    const double h = rateHeight();
    m_backgroundImgView->setGeometry(view()->rect());
    m_workoutNameLabel->setGeometry(20, int(20 * h), width - 40, 36);
    m_topView->setGeometry(10, int(64 * h), width - 20, int(340 * h));
    if (m_panel)
        m_panel->setGeometry(0, 0, m_topView->width(), m_topView->height());
    m_bottomView->setGeometry(0, int(412 * h), width, view()->height() - int(412 * h));
    m_shareTypeButton->setGeometry(40, 8, width - 80, 40);
    m_shareTypeButton->layOutContent(60);
    m_logWorkoutBtn->setGeometry(40, 64, width - 80, 48);
    // m_bottomView's top is added because this button is placed in root coordinates; it lands
    // exactly where the signed-in button would be.
    m_notLoginLogWorkoutBtn->setGeometry(40, m_bottomView->y() + 64, width - 80, 48);

    // Read at each layout, so a sign-in or sign-out takes effect with the next pass.
    const bool signedIn = LoginManager::sharedInstance().isLoggedIn();
    m_bottomView->setVisible(signedIn);
    m_notLoginLogWorkoutBtn->setVisible(!signedIn);
    if (signedIn) {
        ButtonBadge::setupButtonForCurrentTrainer(m_logWorkoutBtn);
        // Besides drawing the button, this records the current type as the chosen visibility if it
        // is in range. A signed-in user who never opens the sheet thus still has a visibility to
        // save.
        updateUIForShareType(m_shareType);
    } else {
        ButtonBadge::setupButtonForCurrentTrainer(m_notLoginLogWorkoutBtn);
    }
}

void WorkoutStatisticsViewController::refreshStatisticsView()
{
    ExerciseStatisticsViewProtocol *statistics = panel();
    if (!statistics || !workoutLog())
        return;
    // The panel asks for the weight until one is stored, in place of a calorie figure that could
    // not be worked out.
    statistics->showRequireWeightInfo(!kovaUserDefaultStorage::hasSetUserWeight());
    statistics->showStatisticInfo(statisticsDicForWorkoutLog(workoutLog()));
}

// Builds the keys that the panel's showStatisticInfo() reads. A log of 3.1 miles and 3725 seconds
// gives "4.99", "km" and "62:05" in metric units. Without a log the map is empty, which leaves the
// labels as they are.
QVariantMap WorkoutStatisticsViewController::statisticsDicForWorkoutLog(const LogPtr &log)
{
    QVariantMap figures;
    if (!log)
        return figures;
    const bool metric = UserDefaultsExtension::isUseMeters();
    // Without GPS no distance was measured until the user enters one.
    figures.insert(QStringLiteral("totoalDistance"), log->distance() > 0
                                                         ? StatisticsFigures::distanceText(log->distance(), metric)
                                                         : QStringLiteral("--"));
    figures.insert(QStringLiteral("distance"), StatisticsFigures::unitText(metric));
    figures.insert(QStringLiteral("totoalTime"), StatisticsFigures::timeText(log->workoutTime()));
    // A status other than 2 puts the notice in the message field, even over a stored message. For
    // status 2 a null message adds no key, so the field keeps its text, while an empty but
    // non-null one is passed on and clears it.
    if (log->workoutStatus() != 2)
        figures.insert(QStringLiteral("message"), kNotFinishedMessage);
    else if (!log->message().isNull())
        figures.insert(QStringLiteral("message"), log->message());
    // Not a pure read: the first successful calculation also stores the figure in the log.
    figures.insert(QStringLiteral("calories"), calculateCaloriesForWorkoutLog(log));
    return figures;
}

// A log holds -1 until its calories are known; any other value is shown as stored. Otherwise the
// figure is worked out from the exercise times and the weight, and kept through setCalories(). If
// either is missing the text is "0" but the log stays at -1, so a refresh after the weight is
// entered calculates again.
QString WorkoutStatisticsViewController::calculateCaloriesForWorkoutLog(const LogPtr &log)
{
    // The same figure as the run's page and the Log tab show: rounded.
    if (log->calories() != -1.0f)
        return WorkoutLogStatistics::caloriesStringForWorkout(*log);
    if (kovaUserDefaultStorage::hasSetUserWeight() && m_exerciseTimeStatisticDic) {
        const long calories =
            StatisticsFigures::caloriesForExerciseTimes(*m_exerciseTimeStatisticDic, kovaUserDefaultStorage::userWeight());
        setCalories(double(calories), log);
        return QString::asprintf("%lu", static_cast<unsigned long>(std::max(calories, 0L)));
    }
    return QStringLiteral("0");
}

void WorkoutStatisticsViewController::setCalories(double calories, const LogPtr &log)
{
    // The first figure stays: once the log has left -1, a later weight change does not rewrite it.
    // Negative results are refused, so they cannot be mistaken for the unset mark.
    if (!log || calories < 0 || log->calories() != -1.0f)
        return;
    log->setCalories(float(calories));
    // Without a manager the figure lives only in the log object in memory.
    if (auto manager = WorkoutLogDBManager::sharedManager())
        manager->saveObject(log);
}

// A missing log, a missing route and a route without locations all give an empty list, so
// buildPanel() needs no separate checks.
QList<GpsRoutePoint> WorkoutStatisticsViewController::getRoutePoints() const
{
    const auto log = workoutLog();
    const auto route = log ? log->routeData() : nullptr;
    if (!route)
        return {};
    return route->locationArray().value_or(QList<GpsRoutePoint>());
}

// The editor is presented modally, inside a navigation controller of its own, and answers through
// the block.
void WorkoutStatisticsViewController::goToEditDistancePage()
{
    auto editor = std::make_shared<UpdateDistanceView>();
    editor->setIsModal(true);
    editor->setIsFromWorkoutCompletePage(true);
    editor->setUserWorkoutLog(workoutLog());
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    editor->setDistanceUpdateBlock([weakSelf](float distance) {
        auto self = std::static_pointer_cast<WorkoutStatisticsViewController>(weakSelf.lock());
        if (!self || !self->workoutLog())
            return;
        // The log is updated before the refresh, which reads the distance back from it.
        self->workoutLog()->updateTotalDistance(distance);
        self->refreshStatisticsView();
    });
    presentViewController(std::make_shared<platform::ui::NavigationController>(editor), true);
}

// Unlike the distance editor, this one is pushed and has no result block; viewWillAppear() picks
// up the new weight. Outside a navigation controller there is nowhere to push, and the tap does
// nothing.
void WorkoutStatisticsViewController::goToEditWeight()
{
    auto *navigation = navigationController();
    if (!navigation)
        return;
    auto editor = WeightQuestion::make();
    // The weight editor reads which of its uses it serves from "type"; 2 is
    // the editor opened from a finished workout.
    editor->setProperty("type", kWeightEditorType);
    editor->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(editor, true);
}

void WorkoutStatisticsViewController::changeShareType()
{
    // The choice comes back through actionSheetClickedButtonAtIndex().
    ShareTypeButton::showSheet(this, view());
}

void WorkoutStatisticsViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet &sheet, int buttonIndex)
{
    // A sheet button that stands for no share type leaves the current choice as it is.
    if (const auto type = ShareTypeButton::typeForSheetButton(sheet, buttonIndex))
        updateUIForShareType(*type);
}

void WorkoutStatisticsViewController::updateUIForShareType(unsigned type)
{
    m_shareType = type;
    m_shareTypeButton->showType(type);
    // A type beyond ShareTypePrivate is still displayed, but the earlier visibility choice, if
    // there is one, stays in force.
    if (type > ShareTypePrivate)
        return;
    // The choice stays with the screen until Log Workout: the log is shared
    // with the sync, which must not send a choice not yet made.
    m_chosenVisibility = ShareTypeButton::visibilityFor(type);
    m_shareTypeButton->setAccessibleName(QStringLiteral("Visibility: %1").arg(ShareTypeButton::labelFor(type)));
}

// Runs before the sync and again from its callback, so it compares before it writes. A second run
// with nothing new leaves the uploaded mark alone, where clearing it each time would make the log
// due for sending again.
void WorkoutStatisticsViewController::saveWorkoutInfo()
{
    const auto log = workoutLog();
    if (!log)
        return;
    const QString comment = panel() ? panel()->conmments() : QString();
    // The field shows the "not finished" notice for an unfinished log; that
    // notice is the screen's text, not the user's message.
    const bool newMessage = !comment.isEmpty() && comment != kNotFinishedMessage && comment != log->message();
    const QVariant visibility = log->value(QStringLiteral("visibility"));
    // A log that has no visibility yet takes the choice as new. With no choice made, as when the
    // user was signed out throughout, the log's value is left untouched.
    const bool newVisibility = m_chosenVisibility && (visibility.isNull() || visibility.toString() != *m_chosenVisibility);
    if (newMessage)
        log->setMessage(comment);
    if (newVisibility)
        log->setVisibility(*m_chosenVisibility);
    // A pass may have sent the log meanwhile: the next one sends the change.
    if (newMessage || newVisibility)
        log->setUploaded(false);
    if (auto manager = WorkoutLogDBManager::sharedManager())
        manager->saveObject(log);
}

void WorkoutStatisticsViewController::goToWorkoutComplete()
{
    auto *navigation = navigationController();
    if (!navigation)
        return;
    // The workout's completion screen, which the program registers.
    auto screen = platform::ui::StoryboardRegistry::shared().instantiate(kCompleteStoryboard, kCompleteIdentifier);
    if (!screen)
        return;
    // A registered screen of another kind is pushed all the same, without the log.
    if (auto *popModal = dynamic_cast<KovaWorkoutBasePopModalViewController *>(screen.get()))
        popModal->setWorkoutLog(workoutLog());
    navigation->pushViewController(screen, true);
}

void WorkoutStatisticsViewController::logWorkout()
{
    const auto log = workoutLog();
    if (!log)
        return;
    // Saved first, so that the next screen and the uploader both work on a log that already has
    // the message and visibility.
    saveWorkoutInfo();
    // A workout that was quit by force goes to the badges and skips the completion screen.
    if (log->isForceQuitWorkout())
        showBadgesForPopUp();
    else
        goToWorkoutComplete();

    // The sync needs status 2, a signed-in user and a connection. If one is missing, what
    // saveWorkoutInfo() stored locally stands, and this method sends nothing.
    if (log->workoutStatus() == 2 && LoginManager::sharedInstance().isLoggedIn() && Global::isOnline()) {
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        WorkoutLogUploader::current().syncWorkoutLog(
            log,
            [weakSelf] {
                // The sync may outlast the screen; if the controller is gone by then, the second
                // save is skipped.
                if (auto self = std::static_pointer_cast<WorkoutStatisticsViewController>(weakSelf.lock()))
                    self->saveWorkoutInfo();
            },
            [] {});
    }
}

// Moves the view to an absolute y and keeps its x and size, so a repeated keyboard notification
// does not add up.
void WorkoutStatisticsViewController::moveView(int y)
{
    QWidget *root = view();
    platform::ui::AnimationTargets targets;
    targets.frame = QRect(root->x(), y, root->width(), root->height());
    platform::ui::ViewAnimation::animate(root, kKeyboardAnimation, targets);
}

void WorkoutStatisticsViewController::keyboardWillShown(const QVariantMap &userInfo)
{
    const QRect frame = platform::ui::Keyboard::endFrame(userInfo);
    QWidget *root = view();
    const QPoint topLeft = root->mapFromGlobal(frame.topLeft());
    const QRect local(topLeft, frame.size());
    // Only the height counts here: a keyboard 300 high puts the view's top at -300, whatever the
    // position worked out above.
    moveView(-local.height());
}

void WorkoutStatisticsViewController::keyboardWillHidden(const QVariantMap &)
{
    // 0 is the resting position that keyboardWillShown() measures its shift from.
    moveView(0);
}
