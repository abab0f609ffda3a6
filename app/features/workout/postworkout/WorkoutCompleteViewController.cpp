/*
 * Shows the closing screen of a workout in one of three forms: a free run, one day of the plan, or
 * the whole plan finished for the first time. viewDidLoad builds the widgets of all three and
 * settles the form in m_type; each appearance then fills and shows the panels of that form, while
 * layout places all of them whatever the form. The log, the plan and the trainer may each be
 * absent, and the code then falls back to zero values or leaves a part unset. Sharing renders the
 * screen without its buttons and hands the picture to a share sheet, which answers through a
 * callback.
 */
#include "app/features/workout/postworkout/WorkoutCompleteViewController.h"

#include "app/features/workout/postworkout/BalancedLines.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/services/plan/AppData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/screenkit/global/SocialShareManager.h"
#include "app/features/workout/widgets/KovaCircleProgressView.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "app/screenkit/global/Shared.h"
#include "app/screenkit/shell/ArtBehindText.h"
#include "app/services/history/DBDataHelperManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/AppContext.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/services/network/NotificationManagerNetworkHelper.h"
#include "app/screenkit/widgets/OnboardingStyle.h"
#include "app/screenkit/shell/ButtonBadge.h"
#include "app/screenkit/shell/KovaSuccessView.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewLayer.h"

#include <QLabel>
#include <QTimeZone>
#include <QtMath>

#include <cmath>

using platform::ui::BundledFont;

namespace {
const QString kProductTitle = QStringLiteral("Kova Run");
const QString kFreeRunName = QStringLiteral("FREE RUN");
constexpr int kShareTypeSheet = 2;
constexpr int kPostKindWorkout = 1;
constexpr int kPostKindProgramme = 2;
constexpr double kGreetingMaxHeight = 40;
constexpr int kCongratulationParagraphSpacing = 3; // points between the whole-plan lines

constexpr double kKmPerMile = 1.609344;

// What a free run covered, as its closing screen says it: "2.35 miles in
// 25:13" in the display unit, only the time when no distance was taken.
QString freeRunFiguresText(float miles, qint32 seconds, bool metric)
{
    // A negative time counts as zero and prints as 00:00.
    const qint32 clamped = std::max<qint32>(seconds, 0);
    // Hours appear only from 3600 seconds on and are not padded: 3599 reads 59:59 and 3725 reads
    // 1:02:05.
    const QString time = clamped >= 3600
                             ? QString::asprintf("%d:%02d:%02d", clamped / 3600, clamped / 60 % 60, clamped % 60)
                             : QString::asprintf("%02d:%02d", clamped / 60, clamped % 60);
    if (miles <= 0)
        return time;
    // The distance comes in as miles whatever the display unit, so 5 miles reads 8.05 km in
    // metric.
    const double distance = metric ? miles * kKmPerMile : miles;
    return QStringLiteral("%1 %2 in %3")
        .arg(QString::asprintf("%.2f", distance), metric ? QStringLiteral("km") : QStringLiteral("miles"), time);
}

platform::ui::Button *makeButton(QWidget *parent, const QString &title)
{
    auto *button = new platform::ui::Button(parent);
    button->setTitle(title);
    button->setTitleFont(BundledFont::boldSystemFont(17));
    // In Qt a child added to a parent that is already visible stays hidden until it is shown. A
    // caller that wants the button hidden at first, as for Done, hides it afterwards.
    button->show();
    return button;
}

// Null when there is no app data, so callers test the result before using it.
std::shared_ptr<WorkoutData> plan()
{
    const auto appData = AppContext::shared().appData();
    return appData ? appData->workoutData() : nullptr;
}

std::shared_ptr<WorkoutItem> planItem(int index)
{
    const auto workouts = plan();
    // Callers pass -1 when there is no log, and this test turns that into no item. It also guards
    // at(), which must not get an index outside the list.
    if (!workouts || index < 0 || index >= workouts->getWorkoutItemCount())
        return nullptr;
    return workouts->workoutItems().at(index);
}
} // namespace

// The factory makes a new controller at each call, so the form chosen for one workout is not
// carried over to the next.
void WorkoutCompleteViewController::registerInStoryboard()
{
    platform::ui::StoryboardRegistry::shared().registerController(
        kStoryboard, kIdentifier, [] { return std::make_shared<WorkoutCompleteViewController>(); });
}

// The free run is tested first because isUserCompleteAllWorkoutFirstTime() stores a flag when it
// answers true; returning early keeps a free run from using up the one whole-plan screen. Without
// a log or a matching item the index leads to no item, and the plan's count decides.
CompleteType WorkoutCompleteViewController::retrieveCurrentCompleteType()
{
    const auto item = planItem(workoutLog() ? workoutLog()->workoutIndex() : -1);
    if (item && item->name() == kFreeRunName)
        return CompleteTypeFreeRun;
    return isUserCompleteAllWorkoutFirstTime() ? CompleteTypeEntire : CompleteTypeIndividual;
}

// Has a side effect: the answer true sets the stored flag, and from then on the answer is false.
// Call it once for each screen and keep the result, as viewDidLoad does in m_type; asking again
// while the screen is up would turn the whole-plan form into the individual one.
bool WorkoutCompleteViewController::isUserCompleteAllWorkoutFirstTime()
{
    auto &defaults = platform::UserDefaults::standard();
    if (defaults.boolForKey(kCompleteAllWorkoutKey))
        return false;
    const auto workouts = plan();
    const qint64 items = workouts ? workouts->getWorkoutItemCount() : 0;
    // The target is one less than the number of items, the same offset as in configIndividualUI:
    // with 25 items the plan counts as finished at 24, where the ring is also full. The test is
    // for equality, so a count already past the target does not bring up the whole-plan form.
    const bool first = items > 0 && items == DBDataHelperManager::sharedManager().getCompleteNoFreeWorkoutCount() + 1;
    if (first)
        defaults.setBool(true, kCompleteAllWorkoutKey);
    return first;
}

std::optional<QStringList> WorkoutCompleteViewController::workoutDateInformationForIndex(int index) const
{
    const auto item = planItem(index);
    if (!item)
        return std::nullopt;
    // The name must give exactly four parts, as "Week 3 Day 2" does; configIndividualUI reads part
    // 1 as the week and part 3 as the day. FREE RUN gives two parts and so no value, and a doubled
    // blank would add an empty part and be refused too.
    const QStringList parts = item->name().split(QLatin1Char(' '));
    if (parts.size() != 4)
        return std::nullopt;
    return parts;
}

// Creates the widgets once, and the order matters: in Qt a later child lies above an earlier one
// of the same parent, so moving a block changes what covers what. Texts and pictures that depend
// on the form are left to updateUI.
void WorkoutCompleteViewController::viewDidLoad()
{
    KovaWorkoutBasePopModalViewController::viewDidLoad();
    QWidget *root = view();

    m_bannerHeaderLabel = ScreenLabel::make(
        root, {.font = BundledFont::boldSystemFont(18), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_bannerHeaderLabel->hide();

    // The whole-plan panel lies lowest: the trainer's backgrounds are moved
    // directly beneath it (updateUI), and the other panels stay above them.
    m_entireCover = new QWidget(root);
    m_badgeImageView = new platform::ui::ImageView(m_entireCover);
    m_badgeImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_badgeImageView->show();
    m_congratulationLabel = ScreenLabel::make(
        m_entireCover, {.font = BundledFont::systemFont(15), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_entireShareButton = makeButton(m_entireCover, QStringLiteral("Share"));
    QObject::connect(m_entireShareButton, &QAbstractButton::clicked, this, [this] { shareScreenshot(); });

    m_completeCommonView = new QWidget(root);
    m_appIconImgView = new platform::ui::ImageView(m_completeCommonView);
    m_appIconImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_appIconImgView->show();
    m_appNameLabel = ScreenLabel::make(
        m_completeCommonView, {.font = BundledFont::systemFont(17), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_appNameLabel->setTextFormat(Qt::RichText); // built here from fixed texts only
    // The title's bright green must read on every trainer's art, the
    // default trainer's green included: a soft dark shadow lifts it off.
    platform::ui::ViewLayer::setShadow(m_appNameLabel, {.color = Qt::black, .opacity = 0.95,
                                                        .offset = QPointF(0, 1), .radius = 3});

    m_individualCover = new QWidget(root);
    // This size is provisional; viewDidLayoutSubviews fits the ring to the screen.
    m_progressView = new KovaCircleProgressView(QRect(0, 0, 200, 200), m_individualCover);
    m_progressView->show();
    // The week and day labels are children of the ring: their positions count from its corner, and
    // hiding the ring for a free run hides them as well.
    m_weekTitleLabel = ScreenLabel::make(
        m_progressView, {.font = BundledFont::boldSystemFont(22), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_trophyDayLabel = ScreenLabel::make(
        m_progressView, {.font = BundledFont::boldSystemFont(44), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_greatJobLabel = ScreenLabel::make(
        m_individualCover, {.font = BundledFont::boldSystemFont(24), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_greatJobUserNameLabel = ScreenLabel::make(
        m_individualCover, {.font = BundledFont::boldSystemFont(24), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_individualDesLabel = ScreenLabel::make(
        m_individualCover, {.font = BundledFont::systemFont(16), .alignment = Qt::AlignCenter, .wordWrap = true});
    m_freeRunFiguresLabel = ScreenLabel::make(
        m_individualCover, {.font = BundledFont::boldSystemFont(20), .alignment = Qt::AlignCenter, .wordWrap = true});
    // Shown again only by configFreeRunUI, so a plan workout does not display these figures.
    m_freeRunFiguresLabel->hide();
    m_individualShareButton = makeButton(m_individualCover, QStringLiteral("Share"));
    QObject::connect(m_individualShareButton, &QAbstractButton::clicked, this, [this] { shareScreenshot(); });

    m_completeBtn = makeButton(root, QStringLiteral("Done"));
    // updateUI shows Done for a free run only. The other forms are closed with the close button,
    // which runs the same handler.
    m_completeBtn->hide();
    QObject::connect(m_completeBtn, &QAbstractButton::clicked, this, [this] { workoutCompleteButtonPressed(); });
    m_completeDismissButton = OnboardingStyle::makeCloseButton(root);
    QObject::connect(m_completeDismissButton, &QAbstractButton::clicked, this,
                     [this] { workoutCompleteButtonPressed(); });

    // Must come before the logging call, because the event's name depends on m_type.
    m_type = retrieveCurrentCompleteType();
    logAnalyticsEvent(QStringLiteral("Congratulations Loaded"));
}

// Both calls can be repeated at each appearance: updateUI starts by hiding all panels, and the
// timestamp comes from the log, not from the clock.
void WorkoutCompleteViewController::viewWillAppear(bool animated)
{
    KovaWorkoutBasePopModalViewController::viewWillAppear(animated);
    updateUI();
    updateWorkoutTimestamp();
}

// Places hidden panels too, so updateUI can show one without asking for a new layout. Vertical
// positions mostly scale with rateHeight(), while the heights of text lines and buttons mostly
// stay fixed, since their fonts do not scale.
void WorkoutCompleteViewController::viewDidLayoutSubviews()
{
    KovaWorkoutBasePopModalViewController::viewDidLayoutSubviews();
    const int width = view()->width();
    const int height = view()->height();
    const double h = rateHeight();
    m_completeDismissButton->setGeometry(OnboardingStyle::closeButtonLeft(width), OnboardingStyle::closeButtonTop(*this),
                                         OnboardingStyle::kCloseButtonSize, OnboardingStyle::kCloseButtonSize);
    m_bannerHeaderLabel->setGeometry(20, int(24 * h), width - 40, 30);
    m_completeCommonView->setGeometry(0, int(28 * h), width, int(100 * h));
    m_appIconImgView->setGeometry((width - 64) / 2, 0, 64, int(64 * h));
    m_appNameLabel->setGeometry(20, int(68 * h), width - 40, int(28 * h));

    m_individualCover->setGeometry(0, int(132 * h), width, height - int(132 * h));
    // The smaller bound wins, so the ring fits a narrow screen as well as a low one. At a width of
    // 320 and a rateHeight() of 1 it is the lesser of 198.4 and 200, cut to 198.
    const int ringSize = int(std::min(width * 0.62, 200 * h));
    m_progressView->setGeometry((width - ringSize) / 2, 0, ringSize, ringSize);
    // Both labels are placed from the ring's middle and meet without overlapping: in a ring of 198
    // the title covers 55 to 85 and the day 85 to 141.
    m_weekTitleLabel->setGeometry(10, ringSize / 2 - 44, ringSize - 20, 30);
    m_trophyDayLabel->setGeometry(10, ringSize / 2 - 14, ringSize - 20, 56);
    // A free run has no place in the plan to show: its greeting takes the
    // ring's place, its distance and time below it.
    int y = m_type == CompleteTypeFreeRun ? int(40 * h) : ringSize + int(16 * h);
    m_greatJobLabel->setGeometry(20, y, width - 40, 34);
    // The second greeting line keeps its 34 points even when it is empty, so the description below
    // does not move with the length of the name.
    m_greatJobUserNameLabel->setGeometry(20, y + 34, width - 40, 34);
    m_individualDesLabel->setGeometry(20, y + 72, width - 40, 44);
    m_freeRunFiguresLabel->setGeometry(20, y + 124, width - 40, 30);
    // The panel reaches down to the screen's bottom edge, so this button takes the same place as
    // Done. The two do not collide because configFreeRunUI hides this one where Done is shown.
    m_individualShareButton->setGeometry(60, m_individualCover->height() - int(70 * h), width - 120, 44);

    m_entireCover->setGeometry(0, int(132 * h), width, height - int(132 * h));
    const int badgeSize = int(170 * h);
    m_badgeImageView->setGeometry((width - badgeSize) / 2, 0, badgeSize, badgeSize);
    m_congratulationLabel->setGeometry(16, badgeSize + int(16 * h), width - 32, int(110 * h));
    // Needs the label's new width, so it has to follow the line above. Until configEntireUI has
    // set the text it does nothing.
    breakCongratulationLines();
    m_entireShareButton->setGeometry(60, m_entireCover->height() - int(70 * h), width - 120, 44);
    m_completeBtn->setGeometry(60, height - int(70 * h), width - 120, 44);
    // The end mark is positioned from the ring's size, so this must come after the ring's geometry
    // is set.
    updateEndPointImageView();
}

// The form becomes the first word of the event, as in "Workout Congratulations Loaded" or
// "Programme Congratulations Closed". For a free run neither branch applies and nothing is logged.
void WorkoutCompleteViewController::logAnalyticsEvent(const QString &name)
{
    if (m_type == CompleteTypeIndividual)
        EventLogger::logEvent(QStringLiteral("Workout %1").arg(name), {});
    else if (m_type == CompleteTypeEntire)
        EventLogger::logEvent(QStringLiteral("Programme %1").arg(name), {});
}

void WorkoutCompleteViewController::updateUI()
{
    // Everything is hidden first, so a repeated call ends in the same state whatever was visible
    // before.
    m_individualCover->hide();
    m_entireCover->hide();
    m_completeCommonView->hide();
    if (m_type == CompleteTypeIndividual) {
        m_individualCover->show();
        m_completeCommonView->show();
        configCommonUI();
        configIndividualUI();
        ButtonBadge::setupButtonForCurrentTrainer(m_individualShareButton);
    } else if (m_type == CompleteTypeEntire) {
        m_entireCover->show();
        m_completeCommonView->show();
        configCommonUI();
        configEntireUI();
        ButtonBadge::setupButtonForCurrentTrainer(m_entireShareButton);
    } else {
        // The free run: the shared header and a greeting with what the run
        // covered over the trainer's art, and Done.
        m_individualCover->show();
        m_completeCommonView->show();
        configCommonUI();
        configFreeRunUI();
        m_completeBtn->show();
        ButtonBadge::setupButtonForCurrentTrainer(m_completeBtn);
    }
    // A free run leaves the backgrounds where they are. For the other forms the flag limits the
    // restacking to the first call.
    if (m_type != CompleteTypeFreeRun && !m_isBgViewUpdated) {
        // The trainer's backgrounds go directly beneath the whole-plan panel
        // (bottom image first) so they cover what lay beneath that panel.
        m_isBgViewUpdated = true;
        // Each stackUnder() puts its view directly beneath the panel, so the one moved last ends
        // up nearer to it. Swapping the two calls would put the bottom image over the top one.
        if (QWidget *bottom = bgImageView()) {
            bottom->stackUnder(m_entireCover);
            if (QWidget *top = topBgImageView())
                top->stackUnder(m_entireCover);
        }
    }
}

// Sets the logo and title for the edition that Shared::isKOVA() reports. The label renders rich
// text, so any variable text added to the title would have to be escaped first.
void WorkoutCompleteViewController::configCommonUI()
{
    m_appNameLabel->setFont(BundledFont::systemFont(17));
    // The highlighted parts of the title: "Run" in this edition, "Kova" and
    // "Run" in the sibling edition, in the design's greens paled (hue kept)
    // where they would not read on the art.
    const auto highlighted = [](const char *word, const QColor &green) {
        constexpr double kTitleOnArt = 4.7;
        return QStringLiteral("<span style=\"color:%1\">%2</span>")
            .arg(ArtBehindText::readableOnArt(green, kTitleOnArt).name(), QLatin1String(word));
    };
    const QString run = highlighted("Run", QColor(0xb1, 0xfe, 0x00));
    if (Shared::isKOVA()) {
        m_appIconImgView->setImage(platform::ui::Image::named(QStringLiteral("workout_complete_logo_5k")));
        // The unmarked word takes the label's own colour; only the part in the span is green.
        m_appNameLabel->setText(QStringLiteral("Kova ") + run);
    } else {
        m_appIconImgView->setImage(platform::ui::Image::named(QStringLiteral("workout_complete_logo_10k")));
        m_appNameLabel->setText(highlighted("Kova", QColor(0xb3, 0xfc, 0x33)) + QStringLiteral(" ") + run);
    }
}

void WorkoutCompleteViewController::configEntireUI()
{
    m_badgeImageView->setImage(platform::ui::Image::named(
        Shared::isKOVA() ? QStringLiteral("workout_complete_badge_5k") : QStringLiteral("workout_complete_badge_10k")));
    // The words of the phone's three lines; its breaks were placed for the
    // phone's narrower font, so the lines are balanced anew for the label's
    // width (breakCongratulationLines, at every layout).
    m_congratulationText =
        QStringLiteral("Congratulations on completing the %1 program! Stay in shape by doing a Free Run on your own "
                       "schedule!")
            .arg(kProductTitle);
    // A layout may already have run while the text was still empty, and its call then did nothing,
    // so the lines are broken here as well.
    breakCongratulationLines();
}

// Works from m_congratulationText and not from the label, whose text already holds markup, so it
// can run again at each layout. The lines are measured two points narrower than the label: the
// label wraps words itself and could otherwise break a full line a second time.
void WorkoutCompleteViewController::breakCongratulationLines()
{
    if (m_congratulationText.isEmpty())
        return;
    // Each line is a paragraph of its own, kCongratulationParagraphSpacing
    // points above the next; the text stays plain (escaped).
    const QStringList lines =
        BalancedLines::split(m_congratulationText, m_congratulationLabel->font(), m_congratulationLabel->width() - 2);
    QString html;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the gaps between lines get the spacing: three lines carry 3 points twice, and the
        // last has none below it.
        const int below = i + 1 < lines.size() ? kCongratulationParagraphSpacing : 0;
        // The line's text is filled in last, so a percent sign in it cannot be taken for a place
        // marker.
        html += QStringLiteral("<p align=\"center\" style=\"margin-top:0px; margin-bottom:%1px\">%2</p>")
                    .arg(below)
                    .arg(lines.at(i).toHtmlEscaped());
    }
    m_congratulationLabel->setTextFormat(Qt::RichText);
    m_congratulationLabel->setText(html);
    m_congratulationLabel->setAlignment(Qt::AlignCenter);
}

// Returns the texts for the two greeting labels. Signed out, or when the whole greeting fits on
// one line, the second is empty; otherwise the first holds "Great Job," and the second the name
// with its exclamation mark. It decides from its arguments alone, so the caller must pass the font
// and width the label really has.
QPair<QString, QString> WorkoutCompleteViewController::greetingTexts(bool signedIn, const QString &firstName,
                                                                    const QString &lastName, const QFont &font,
                                                                    double width)
{
    if (!signedIn)
        return {QStringLiteral("Great Job!"), QString()};
    // Without a last name the first stands alone, so no stray blank comes before the exclamation
    // mark.
    const QString name = lastName.isEmpty() ? firstName : QStringLiteral("%1 %2").arg(firstName, lastName);
    const QString whole = QStringLiteral("Great Job, %1!").arg(name);
    // The text is wrapped at the given width, and a height above the limit is read as more than
    // one line. The limit must therefore lie between the heights of one and two lines of the font,
    // so a change of the greeting's font has to be checked against it.
    if (platform::ui::FontMetrics::sizeOfText(whole, font, width).height() > kGreetingMaxHeight)
        return {QStringLiteral("Great Job,"), name + QLatin1Char('!')};
    return {whole, QString()};
}

void WorkoutCompleteViewController::configIndividualUI()
{
    const int index = workoutLog() ? workoutLog()->workoutIndex() : -1;
    // Without a usable item name both labels keep the text they had.
    if (const auto parts = workoutDateInformationForIndex(index)) {
        m_weekTitleLabel->setText(QStringLiteral("Week %1").arg(parts->at(1)));
        m_trophyDayLabel->setText(parts->at(3));
    }

    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    // With no trainer the ring keeps the colours it already has.
    if (trainer)
        m_progressView->setGradientColors(trainer->controlGradientColors());
    const auto workouts = plan();
    const qint64 items = workouts ? workouts->getWorkoutItemCount() : 0;
    const float done = float(DBDataHelperManager::sharedManager().getCompleteNoFreeWorkoutCount());
    // One item is left out of the total: with 25 items and 6 finished the ring stands at 6 / 24 =
    // 0.25. The test for more than one item also prevents a division by zero, and without a plan
    // the progress is 0.
    m_progress = items > 1 ? done / float(items - 1) : 0.0f;
    m_progressView->setProgress(m_progress);
    // Must follow the new m_progress, which gives the angle; otherwise the end mark would stay at
    // its old place until the next layout.
    updateEndPointImageView();

    showGreeting();
    m_individualDesLabel->setText(QStringLiteral("You\u2019ve finished today\u2019s %1 training!").arg(kProductTitle));
}

// Reuses the individual panel without its ring and Share button. Nothing here brings them back, so
// m_type must not change to another form once this has run.
void WorkoutCompleteViewController::configFreeRunUI()
{
    m_progressView->hide();
    m_individualShareButton->hide();
    showGreeting();
    m_individualDesLabel->setText(QStringLiteral("You\u2019ve finished your Free Run!"));
    const auto log = workoutLog();
    // The distance is passed on as miles, and isUseMeters() only selects the unit shown. Without a
    // log the label is emptied and hidden.
    m_freeRunFiguresLabel->setText(log ? freeRunFiguresText(log->distance(), log->workoutTime(),
                                                            UserDefaultsExtension::isUseMeters())
                                       : QString());
    m_freeRunFiguresLabel->setVisible(log != nullptr);
}

void WorkoutCompleteViewController::showGreeting()
{
    auto &login = LoginManager::sharedInstance();
    const auto user = login.loggedInUser();
    // Being logged in is not enough, since the user object can still be null; the greeting then
    // carries no name.
    const bool signedIn = login.isLoggedIn() && user;
    // The width repeats the label's margins of 20 points on each side from viewDidLayoutSubviews,
    // so the two must change together. It is taken from the view, as the label itself may not have
    // been laid out yet.
    const auto texts = greetingTexts(signedIn, user ? user->firstName() : QString(),
                                     user ? user->lastName() : QString(), m_greatJobLabel->font(),
                                     view()->width() - 40.0);
    m_greatJobLabel->setText(texts.first);
    m_greatJobUserNameLabel->setText(texts.second);
}

// The angle is in radians. As y grows downwards on the screen, a growing angle runs clockwise from
// the right-hand side.
QPointF WorkoutCompleteViewController::pointForTrapezoidWithAngle(float angle, double radius, const QPointF &center)
{
    return QPointF(center.x() + radius * std::cos(angle), center.y() + radius * std::sin(angle));
}

void WorkoutCompleteViewController::updateEndPointImageView()
{
    if (!m_progressView)
        return;
    // Taking off a quarter turn puts the start at the top: progress 0 points up, 0.25 gives angle
    // 0 on the right, and 0.5 points down.
    const float angle = m_progress * 2.0f * float(M_PI) - float(M_PI) / 2.0f;
    // The mark's centre lies six points inside the ring's edge. In a ring of 198 the radius is 93,
    // so progress 0.25 puts the centre at (192, 99).
    const double radius = m_progressView->width() / 2.0 - 6.0;
    const QPointF center(m_progressView->width() / 2.0, m_progressView->height() / 2.0);
    const QPointF point = pointForTrapezoidWithAngle(angle, radius, center);
    // Made at the first call and reused by later ones. As a child of the ring it is hidden along
    // with it for a free run.
    if (!m_progressEndImgView) {
        m_progressEndImgView = new platform::ui::ImageView(m_progressView);
        m_progressEndImgView->setImage(platform::ui::Image::named(QStringLiteral("workout_complet_end_image")));
        m_progressEndImgView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
        m_progressEndImgView->show();
    }
    // The mark is 27 points on a screen 320 wide and grows in proportion: a width of 375 gives
    // 31.6, rounded to 32.
    const int size = int(std::lround(view()->width() * 27.0 / 320.0));
    m_progressEndImgView->setGeometry(int(std::lround(point.x() - size / 2.0)), int(std::lround(point.y() - size / 2.0)),
                                      size, size);
    // Keeps the mark above its siblings in the ring, the week and day labels.
    m_progressEndImgView->raise();
}

void WorkoutCompleteViewController::updateWorkoutTimestamp()
{
    const auto log = workoutLog();
    // An end time of 0 is taken as none; sent on, it would become the first moment of 1970.
    if (!log || log->workoutEndTime() == 0)
        return;
    // The end time is in seconds and is multiplied before the cast, so fractions survive as
    // milliseconds: 1.5 becomes 1500.
    NotificationManagerNetworkHelper().updateLastCompleteWorkoutDate(
        QDateTime::fromMSecsSinceEpoch(qint64(log->workoutEndTime() * 1000.0), QTimeZone::utc()));
}

// Done needs no entry here, as it appears only in the free run, which has no Share button. Setting
// both share buttons is harmless, because the one in the hidden panel stays invisible with its
// parent.
void WorkoutCompleteViewController::hideUIElementsForShare(bool hide)
{
    m_individualShareButton->setHidden(hide);
    m_entireShareButton->setHidden(hide);
    m_completeDismissButton->setHidden(hide);
}

void WorkoutCompleteViewController::shareScreenshot()
{
    // The buttons are gone only while the picture is taken and must be back before the sheet
    // opens, since the user returns to this screen afterwards.
    hideUIElementsForShare(true);
    const QImage snapshot = SocialShareManager::imageFromView(view(), QRectF(view()->rect()));
    hideUIElementsForShare(false);

    // The sheet may answer after the screen has gone. A strong pointer in the callback would keep
    // the screen alive until then; with the weak one the callback simply returns.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    ShareSheetProvider::current().showShareSheet(*this, snapshot, kShareTypeSheet, [weakSelf, snapshot](int platform) {
        auto self = std::static_pointer_cast<WorkoutCompleteViewController>(weakSelf.lock());
        if (!self)
            return;
        if (platform == SharePlatformFacebook) {
            // This delegate pointer shares ownership with self, so the screen lives as long as the
            // pointer is held. Building a separate shared_ptr from the raw pointer would give the
            // screen a second owner and delete it twice.
            std::shared_ptr<platform::ui::PhotoShareDialogDelegate> delegate(
                self, static_cast<platform::ui::PhotoShareDialogDelegate *>(self.get()));
            platform::ui::PhotoShareDialog::show(self.get(), snapshot, false, delegate);
        } else if (platform == SharePlatformCommunity) {
            auto &login = LoginManager::sharedInstance();
            // When signed out, this choice only starts the login and ends here. The completion is
            // empty, so the picture is not posted on its own afterwards.
            if (!login.isLoggedIn()) {
                login.loginWithCompletion([](const std::optional<platform::Error> &) {});
                return;
            }
            const int kind = self->type() == CompleteTypeEntire ? kPostKindProgramme : kPostKindWorkout;
            // The composer's callback gets its own weak pointer, because capturing self would tie
            // the screen's life to that of the composer.
            std::weak_ptr<ViewController> weakScreen = self;
            auto composer = ShareSheetProvider::current().communityShareScreen(snapshot, kind, [weakScreen] {
                if (auto screen = weakScreen.lock())
                    KovaSuccessView::showInParentview(screen->view(), 0);
            });
            // A null composer means there is nothing to present. Otherwise it becomes the root of
            // a navigation controller of its own.
            if (composer)
                self->presentViewController(std::make_shared<platform::ui::NavigationController>(composer), true);
        }
    });
}

// Reached through the delegate handed over in shareScreenshot; the community path shows the same
// success view from its own callback.
void WorkoutCompleteViewController::photoShareDidComplete()
{
    KovaSuccessView::showInParentview(view(), 0);
}

// The error's details are not used: each failure leads to the same fixed message, and the screen
// stays open.
void WorkoutCompleteViewController::photoShareDidFail(const platform::Error &)
{
    GlobalAlerts::alertWithTitle(QString(), kShareFailedMessage);
}

// Done and the close button both end here. The closing event is logged first, then
// showBadgesForPopUp() takes over.
void WorkoutCompleteViewController::workoutCompleteButtonPressed()
{
    logAnalyticsEvent(QStringLiteral("Congratulations Closed"));
    showBadgesForPopUp();
}
