/*
 * Keeps one workout index in step across the dot strip, the paged cards and the trainer's speech.
 * setWorkoutIndex is the one place where the index changes: selections in the strip or the cards,
 * the log store's day and the workouts-changed notification all end there, and it restarts the
 * speech delay before it passes the index to the views. The views are built by their getters on
 * first use, so layout and appearance can reach them in either order. A start passes up to two
 * gates, the educational panel and the repeat question, before launchWorkout presents the screen.
 */
#include "app/features/workout/tab/KovaWorkoutViewController.h"

#include "app/services/EventLogger.h"
#include "app/services/plan/AppData.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/plan/WorkoutData.h"
#include "app/features/workout/tab/KovaWorkoutCardScrollView.h"
#include "app/features/workout/tab/KovaWorkoutSmallPointView.h"
#include "app/features/workout/tab/WorkoutDetailViewController.h"
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"
#include "app/services/history/DBDataHelperManager.h"
#include "app/services/AppContext.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/screenkit/shell/TabRoots.h"
#include "platform/app/Application.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/TabBarController.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QHash>
#include <QLabel>

#include <cmath>

using platform::ui::BundledFont;

namespace {

constexpr double kStripHeight = 86;
constexpr double kSpeechFontSize = 14;
constexpr double kSmallSpeechFontSize = 10;
constexpr double kSpeechMinGap = 10;

// Gives an empty list while the app data or its plan is missing, so setWorkoutIndex can hand the
// result to the cards without a check of its own.
QList<std::shared_ptr<WorkoutItem>> planItems()
{
    const auto appData = AppContext::shared().appData();
    const auto plan = appData ? appData->workoutData() : nullptr;
    return plan ? plan->workoutItems() : QList<std::shared_ptr<WorkoutItem>>{};
}

// The trainer's figure, decoded once per image name: every appearance
// shows it, and package images never change.
platform::ui::Image trainerFigure(const TrainerData &trainer)
{
    static QHash<QString, platform::ui::Image> cache; // main thread, like every view
    const QString name = trainer.trainerWorkoutImageName();
    if (const auto found = cache.constFind(name); found != cache.cend())
        return *found;
    const platform::ui::Image image(trainer.trainerWorkoutImage());
    // A null image is returned but not stored, so a figure that failed to load is tried again at
    // the next appearance.
    if (!image.isNull())
        cache.insert(name, image);
    return image;
}

} // namespace

// Registers a factory rather than an instance: each call of it makes a new controller. The
// contains() check makes repeated calls harmless to an earlier registration.
void KovaWorkoutViewController::registerInStoryboard()
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    if (!registry.contains(TabRoots::kStoryboard, kIdentifier))
        registry.registerController(TabRoots::kStoryboard, kIdentifier,
                                    [] { return std::make_shared<KovaWorkoutViewController>(); });
}

KovaWorkoutViewController::KovaWorkoutViewController() = default;

KovaWorkoutViewController::~KovaWorkoutViewController()
{
    // The observer's lambda holds a bare this, so it has to be removed before the object is gone.
    // The timer's lambda holds a QPointer and would do nothing by itself.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_audioCueTimer)
        m_audioCueTimer->invalidate();
}

void KovaWorkoutViewController::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    // -1 matches no plan index, so the first cue after loading passes the same-index check in
    // playTrainerCue.
    m_lastAudioClip = -1;
    m_needDisplayCardScrollView = true;
    // The callback can move the index while another tab is in front; the cue this arms is then
    // dropped by the on-screen check in playTrainerCue.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kWorkoutsChangedNotification, [this](const platform::Notification &) { updateWorkoutStatus(); });
}

void KovaWorkoutViewController::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // Arms the cue for an appearance that keeps its index, such as a day handed over by the Log
    // tab. Where updateWorkoutStatus runs below, setWorkoutIndex cancels this timer and starts a
    // fresh one.
    setupAudioTimer();
    smallPointView()->changeTrainerColor();
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    trainerImageView()->setImage(trainer ? trainerFigure(*trainer) : platform::ui::Image());

    // The first appearance takes the log store's day. After that the first flag is down, and the
    // day is read again only once the educational panel has been viewed; until then a return to
    // the tab keeps the index it had. A handed-over day skips the read in both cases.
    if ((m_needDisplayCardScrollView || UserDefaultsExtension::isViewedRingDndPlaneModeEducPanel())
        && !m_isFromLogListPage) {
        updateWorkoutStatus();
        m_needDisplayCardScrollView = false;
    } else if (m_isFromLogListPage) {
        // This appearance shows the day the Log tab chose; the next one
        // offers the log store's day again.
        m_isFromLogListPage = false;
        m_needDisplayCardScrollView = false;
    }
}

void KovaWorkoutViewController::viewWillDisappear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillDisappear(animated);
    // Cancels a cue that is still waiting as well as one being spoken, so neither carries over to
    // the next screen.
    stopAudio();
}

void KovaWorkoutViewController::viewDidLayoutSubviews()
{
    // The base fits the trainer backgrounds to the view.
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    updateSubviewsFrame();
}

// ---- Views ----

double KovaWorkoutViewController::sizeScale() const
{
    // Sizes follow the width, as on a phone. A window wider than a phone's
    // proportions would make the cards taller than the window and the
    // figure leave it: there they follow the height, so that cards and
    // figure keep their shape and fit; never below the design's own sizes.
    return std::min(rateWidth(), std::max(1.0, rateHeight()));
}

// Places the cards below the strip with a gap that follows the height, while their own height
// follows sizeScale. With both scales at 1 the top is 86 + 34 = 120 and the bottom 120 + 242 =
// 362.
QRect KovaWorkoutViewController::cardStripFrame()
{
    constexpr double top = 0; // no safe-area inset on the desktop
    const double stripBottom = top + kStripHeight;
    return QRectF(0, stripBottom + rateHeight() * 34, view()->width(), sizeScale() * 242).toRect();
}

KovaWorkoutSmallPointView *KovaWorkoutViewController::smallPointView()
{
    // The QPointer turns null if the root view destroys this child, so the check then builds a new
    // strip instead of using a dangling pointer. The other view getters work the same way.
    if (!m_smallPointView) {
        QWidget *root = view();
        m_smallPointView = new KovaWorkoutSmallPointView(QRect(0, 0, root->width(), int(kStripHeight)), root);
        QPointer<KovaWorkoutViewController> self(this);
        m_smallPointView->setSelectBlock([self](quint64 index) {
            if (self)
                self->setWorkoutIndex(index);
        });
        // A child widget added to a parent that is already visible stays hidden until it is shown.
        m_smallPointView->show();
    }
    return m_smallPointView;
}

KovaWorkoutCardScrollView *KovaWorkoutViewController::cardScrollView()
{
    if (!m_cardScrollView) {
        const QRect frame = cardStripFrame();
        m_cardScrollView = new KovaWorkoutCardScrollView(frame, view());
        QPointer<KovaWorkoutViewController> self(this);
        m_cardScrollView->setSelectBlock([self](qint64 index) {
            // A negative index would wrap to a huge number in the unsigned cast, so it is dropped
            // here.
            if (self && index >= 0)
                self->setWorkoutIndex(quint64(index));
        });
        m_cardScrollView->setStartBlock([self] {
            if (self)
                self->workoutWillBegin();
        });
        m_cardScrollView->setShowDetailBlock([self] {
            if (self)
                self->showWorkoutDetail();
        });
        // updateSubviewsFrame sets the same 268-based page size at each layout, so the two places
        // must change together.
        m_cardScrollView->setCurrentPageSize(QSizeF(sizeScale() * 268, frame.height()));
        m_cardScrollView->show();
    }
    return m_cardScrollView;
}

QLabel *KovaWorkoutViewController::trainerLabel()
{
    if (!m_trainerLabel) {
        m_trainerLabel = new QLabel(view());
        m_trainerLabel->setTextFormat(Qt::PlainText);
        m_trainerLabel->setWordWrap(true);
        m_trainerLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_trainerLabel->setFont(BundledFont::systemFont(kSpeechFontSize));
        QPalette palette = m_trainerLabel->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        m_trainerLabel->setPalette(palette);
        // Clicks pass through the label to whatever lies beneath it.
        m_trainerLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_trainerLabel->show();
    }
    return m_trainerLabel;
}

platform::ui::ImageView *KovaWorkoutViewController::trainerImageView()
{
    if (!m_trainerImageView) {
        m_trainerImageView = new platform::ui::ImageView(view());
        m_trainerImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        m_trainerImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_trainerImageView->show();
    }
    return m_trainerImageView;
}

void KovaWorkoutViewController::updateSubviewsFrame()
{
    QWidget *root = view();
    const double w = root->width();
    const double h = root->height();
    const double s = sizeScale();
    smallPointView()->setGeometry(0, 0, int(w), int(kStripHeight));
    const QRect cards = cardStripFrame();
    cardScrollView()->setGeometry(cards);
    cardScrollView()->setCurrentPageSize(QSizeF(s * 268, cards.height()));
    const double cardBottom = cards.y() + cards.height();
    // The figure's frame: 153 x 214 design points, by the width's and the
    // height's scale, on a phone's proportions. Where the height sets the
    // sizes (a wider window) the frame takes the picture's own shape, so
    // the figure shows whole rather than filled and cut.
    const double figureHeight = std::min(rateHeight(), s) * 214;
    double figureWidth = s * 153;
    const QSizeF picture = trainerImageView()->image().size();
    // With rateWidth 3 and rateHeight 1.5, s is 1.5 and the figure 321 high. The design width
    // would be 229.5, but a 200 x 400 picture narrows it to 160.5. An empty picture keeps the
    // design width, which also avoids a division by zero.
    if (rateWidth() > s && !picture.isEmpty())
        figureWidth = figureHeight * picture.width() / picture.height();
    // The figure stands on the view's bottom edge. If that leaves 10 or less under the cards, it
    // starts 10 below them instead and runs past the bottom edge.
    double figureTop = h - figureHeight;
    if (figureTop - cardBottom <= kSpeechMinGap)
        figureTop = cardBottom + kSpeechMinGap;
    // On a wide window the speech and the figure stand together under the
    // shown card rather than at the window's edges.
    const double groupLeft = std::max(0.0, (w - s * kDesignWidth) / 2.0);
    // When groupLeft is 0 the group is the whole view; otherwise it is s * kDesignWidth wide and
    // centred. Both frames below are measured from it.
    const double groupWidth = w - 2 * groupLeft;
    trainerImageView()->setGeometry(
        QRectF(groupLeft + groupWidth - figureWidth, figureTop, figureWidth, figureHeight).toRect());
    // Only the left edge and width of this frame last: fitTrainerLabel reads them at the end of
    // this method and replaces the top and height.
    trainerLabel()->setGeometry(
        QRectF(groupLeft + 37 * s, figureTop, groupWidth / 320.0 * 135, h - figureTop).toRect());
    // Over both backgrounds: the top one, a square as wide as the view,
    // reaches down to the figure on a wide window.
    trainerImageView()->lower();
    // Each lower() sends its view to the very bottom, so the last call ends up lowest: background,
    // then the top background, then the figure, with the strip, cards and speech above them.
    if (auto *background = bgImageView()) {
        if (auto *top = topBgImageView())
            top->lower();
        background->lower();
    }
    fitTrainerLabel();
}

// ---- The index ----

void KovaWorkoutViewController::updateWorkoutStatus()
{
    // A negative answer from the log store becomes day 0; without the clamp, -1 would turn into a
    // huge unsigned index.
    setWorkoutIndex(quint64(std::max<qint64>(0, DBDataHelperManager::sharedManager().getIndexOfFirstWorkoutNotStarted())));
}

void KovaWorkoutViewController::setWorkoutIndex(quint64 index)
{
    m_workoutIndex = index;
    // Cuts off speech for the old index at once. Arming the timer before the new index is stored
    // does no harm, because the callback reads the index when it fires.
    setupAudioTimer();
    m_currentWorkoutIndex = qint64(index);
    // A changed index is reported back through the select block, which enters this method again
    // with the same value; the strip then sees no change and the loop ends.
    smallPointView()->setCurrentIndex(index);
    KovaWorkoutCardScrollView *cards = cardScrollView();
    // The items go in before the page index, so that the index is applied to the current plan.
    cards->setWorkoutItems(planItems());
    cards->setCurrentPageIndex(qint64(index));
    updateSpeechText();
}

void KovaWorkoutViewController::updateSpeechText()
{
    TrainerManager &trainers = TrainerManager::sharedManager();
    const auto trainer = trainers.currentTrainer();
    TrainerData::ClipPtr clip;
    if (trainer) {
        const std::int32_t away = trainers.getTrainerAwayTypeFromLastWorkout();
        // Away types 1 to 3 replace the index's own text with an away clip; any other value shows
        // the start clip for the index. Without a trainer the clip stays null and the label is
        // cleared.
        clip = (away >= 1 && away <= 3) ? trainer->getAwayClip(away) : trainer->getStartClipWithIndex(m_currentWorkoutIndex);
    }
    trainerLabel()->setText(clip ? clip->text() : QString());
    fitTrainerLabel();
}

void KovaWorkoutViewController::fitTrainerLabel()
{
    QLabel *label = trainerLabel();
    const QRect cards = cardScrollView()->geometry();
    const double cardBottom = cards.y() + cards.height();
    const double viewHeight = view()->height();
    // Measured in the font the label has now, so once the small font is set, later texts are
    // measured with it too.
    const double textHeight =
        std::ceil(platform::ui::FontMetrics::sizeOfText(label->text(), label->font(), label->width()).height());
    QRectF frame(label->x(), 0, label->width(), textHeight);
    frame.moveCenter(QPointF(frame.center().x(), cardBottom + (viewHeight - cardBottom) / 2.0));
    // With the cards ending at 362 in a view 568 high, the centre is 465. A text 40 high starts at
    // 445 and stays centred. One 190 high would start at 370, above the limit of 372, so it is
    // pinned to 372, given the remaining 196 and switched to the small font.
    if (frame.top() < cardBottom + kSpeechMinGap) {
        frame.setTop(cardBottom + kSpeechMinGap);
        frame.setHeight(viewHeight - cardBottom - kSpeechMinGap);
        m_smallSpeechFont = true; // kept for the rest of the tab's life
    }
    if (m_smallSpeechFont)
        label->setFont(BundledFont::systemFont(kSmallSpeechFontSize));
    label->setGeometry(frame.toRect());
}

// ---- Speech ----

bool KovaWorkoutViewController::hasPendingSpeech() const
{
    return m_audioCueTimer && m_audioCueTimer->isValid();
}

void KovaWorkoutViewController::setupAudioTimer()
{
    // Cancelling first keeps at most one cue pending: several quick index changes leave a single
    // cue, due one full delay after the last of them.
    stopAudio();
    QPointer<KovaWorkoutViewController> self(this);
    m_audioCueTimer = platform::Clock::current().scheduleTimer(kSpeechDelay, false, [self] {
        if (self)
            self->playTrainerCue();
    });
}

void KovaWorkoutViewController::stopAudio()
{
    if (m_audioCueTimer) {
        m_audioCueTimer->invalidate();
        m_audioCueTimer.reset();
    }
    // The audio controller is shared by the app, so this stops whatever sound it is playing, not
    // just a trainer cue.
    const auto audio = AppContext::shared().audCtrl();
    if (audio && audio->isSoundPlaying())
        audio->stopSound();
}

void KovaWorkoutViewController::playTrainerCue()
{
    // The timer has fired; clearing it makes hasPendingSpeech report false. A return below leaves
    // m_lastAudioClip alone, so a cue that was held back can still be spoken later.
    m_audioCueTimer.reset();
    // Only in front, and only while the tab is what the user sees (an index
    // change while another tab is shown waits for the next appearance).
    if (platform::Application::shared().applicationState() != platform::ApplicationState::Active || !isOnScreen())
        return;
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    const auto clip = trainer ? trainer->getStartClipWithIndex(m_currentWorkoutIndex) : nullptr;
    // The last spoken index is compared, not the last shown one. Going 3, 4, 3 speaks three times
    // if each index rests long enough, but leaving 4 before its cue fires keeps 3 silent on the
    // return.
    if (!clip || clip->sfxName().isEmpty() || m_lastAudioClip == m_currentWorkoutIndex)
        return;
    m_lastAudioClip = m_currentWorkoutIndex;
    trainer->playStartClipWithIndex(m_currentWorkoutIndex, AppContext::shared().audCtrl().get());
}

// ---- Starting ----

void KovaWorkoutViewController::workoutWillBegin()
{
    if (!UserDefaultsExtension::isViewedRingDndPlaneModeEducPanel()) {
        auto panel = std::make_shared<KovaEducationalPanelViewController>();
        panel->setEducationalType(EducationalPanelTypeAudioCues);
        QPointer<KovaWorkoutViewController> self(this);
        // One presentation at a time: the start step follows the panel.
        panel->setDismissBlock([self] {
            // Saved even if the tab is gone by then, while the start needs it alive. The flag also
            // decides whether viewWillAppear reads the log store's day again.
            UserDefaultsExtension::saveIsViewedRingDndPlaneModeEducPanel(true);
            if (self)
                self->startWorkout();
        });
        platform::ui::ViewController *presenter = tabBarController();
        (presenter ? presenter : this)->presentViewController(panel, true);
        return;
    }
    startWorkout();
}

void KovaWorkoutViewController::startWorkout()
{
    // A free run has no completed plan day to look up, so it starts without the question.
    if (m_currentWorkoutIndex != kFreeRunIndex
        && DBDataHelperManager::sharedManager().hasCompleteWorkoutAtIndex(quint32(m_currentWorkoutIndex))) {
        // The answer arrives later in alertViewClickedButtonAtIndex, which calls launchWorkout
        // directly and so does not ask a second time.
        auto *alert = new platform::ui::AlertView(kRepeatTitle, kRepeatMessage, this, QStringLiteral("Repeat"),
                                                  {QStringLiteral("Cancel")}, view()->window());
        alert->show();
        return;
    }
    launchWorkout();
}

void KovaWorkoutViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView &, int index)
{
    if (index != 0)
        return;
    launchWorkout();
    const auto done = DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(m_currentWorkoutIndex));
    // The new run is added to the entries the store returned: two entries for the index give a
    // totalRepeats of 3.
    EventLogger::logEvent(QStringLiteral("WORKOUT_REPEATED"),
                          {{QStringLiteral("workoutIndex"), QString::number(m_currentWorkoutIndex)},
                           {QStringLiteral("totalRepeats"), QString::number(quint64(done.size()) + 1)}});
}

void KovaWorkoutViewController::launchWorkout()
{
    auto screen = KovaWorkoutProgressViewController::fromNib();
    // The index has to be on the screen before it is presented.
    screen->setWorkoutIndex(quint64(m_currentWorkoutIndex));
    auto navigation = std::make_shared<platform::ui::NavigationController>(screen);
    navigation->setNavigationBarHidden(true);
    presentViewController(navigation, true);
}

void KovaWorkoutViewController::showWorkoutDetail()
{
    // Made once and reused; position and width are worked out again at each call, since the window
    // may have been resized in between.
    if (!m_detailViewController)
        m_detailViewController = std::make_shared<WorkoutDetailViewController>();
    KovaWorkoutCardScrollView *cards = cardScrollView();
    const QWidget *window = view()->window();
    // The cards' top edge is converted from their own coordinates to the window's before it is
    // passed on.
    const double top = cards->mapTo(window, QPoint(0, 0)).y();
    m_detailViewController->showDetailForWorkout(quint64(m_currentWorkoutIndex), top, cards->currentPageSize().width());
}
