/*
 * Opens the completion screen for prepared workout logs and checks what it shows, what it records
 * and where it leads. The screen takes one of three kinds from its log and the logs completed
 * before it: a free run, one plan workout, or the whole plan. Panels, buttons and analytics events
 * follow from that kind. The screen tests add their logs first, then hand one to the screen, then
 * present it. The logs, the recorded events and the stored whole-plan flag are state that the
 * screen and the tests share, so the order of these steps matters. The screenshot tests also
 * measure the rendered layout.
 */
#include "tests/app/features/workout/postworkout/PostWorkoutTestSupport.h"
#include "tests/support/ColorNear.h"

#include "app/features/workout/widgets/KovaCircleProgressView.h"
#include "app/features/workout/postworkout/WorkoutCompleteViewController.h"
#include "app/screenkit/shell/KovaSuccessView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "tests/support/AccessCheck.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace {

using kova::test::PostWorkoutTest;

// Both ends are included: indexes(0, 25) gives 26 entries. A `from` above `to` gives an empty
// list.
QList<qint32> indexes(qint32 from, qint32 to)
{
    QList<qint32> list;
    for (qint32 i = from; i <= to; ++i)
        list.append(i);
    return list;
}

class CompletionScreen : public PostWorkoutTest
{
protected:
    // Completed logs of the plan indexes, then the screen for the log of
    // `index` (the last one completed).
    std::shared_ptr<WorkoutCompleteViewController> open(qint32 index, QList<qint32> completedBefore = {})
    {
        // The earlier logs go in first, so the log under test is the newest one when the screen
        // works out its kind.
        for (qint32 done : completedBefore)
            addLog(done);
        auto log = addLog(index);
        // With an end time of 0 the screen sends no report to the web service, so these tests need
        // no server.
        log->setWorkoutEndTime(0);
        auto screen = std::make_shared<WorkoutCompleteViewController>();
        // The log is set before the screen is presented, because the kind and the panels are
        // worked out from it.
        screen->setWorkoutLog(log);
        presentInNavigation(screen);
        return screen;
    }
};

// One opening of the screen: the logs before it, the state of the stored flag, and the kind and
// event that must come out.
struct KindCase
{
    const char *name;
    // Index in the plan: in these cases 0 to 26 are plan workouts and 27 is the free run.
    qint32 index;
    QList<qint32> before;
    // Value of the stored whole-plan flag before the screen opens.
    bool alreadyShown;
    CompleteType expected;
    const char *loadedEvent; // empty: none
};

class CompletionKind : public CompletionScreen, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(CompletionKind, PanelAndAnalyticsFollowTheKind)
{
    const KindCase &c = GetParam();
    // The flag is written in the false cases too, so a value left in the defaults cannot decide
    // the kind.
    platform::UserDefaults::standard().setBool(c.alreadyShown, WorkoutCompleteViewController::kCompleteAllWorkoutKey);
    auto screen = open(c.index, c.before);
    EXPECT_EQ(screen->type(), unsigned(c.expected));
    // A free run shows the plan workout's panel too, without the ring and
    // Share: a greeting and what it covered, over Done.
    EXPECT_EQ(screen->individualCompleteCoverView()->isVisible(), c.expected != CompleteTypeEntire);
    // The ring and Share belong to a single plan workout, while the panel around them also serves
    // the free run. The two conditions therefore differ from the one above.
    EXPECT_EQ(screen->progressView()->isVisible(), c.expected == CompleteTypeIndividual);
    EXPECT_EQ(screen->individualShareButton()->isVisible(), c.expected == CompleteTypeIndividual);
    EXPECT_EQ(screen->entireCompleteCoverView()->isVisible(), c.expected == CompleteTypeEntire);
    EXPECT_TRUE(screen->completeCommonView()->isVisible());
    EXPECT_EQ(screen->completeBtn()->isVisible(), c.expected == CompleteTypeFreeRun);
    const QString loaded = QString::fromLatin1(c.loadedEvent);
    // The whole list is compared, so a second event or the event of another kind fails as well.
    EXPECT_EQ(events, loaded.isEmpty() ? QStringList() : QStringList{loaded});
    // Showing the whole-plan panel sets the flag, and the other kinds leave it as it was.
    // WholePlanFirstTime goes from false to true; PlanWorkout stays false.
    EXPECT_EQ(platform::UserDefaults::standard().boolForKey(WorkoutCompleteViewController::kCompleteAllWorkoutKey),
              c.alreadyShown || c.expected == CompleteTypeEntire);
}

// The two whole-plan cases have the same 27 completed logs, 0 to 25 and then 26, and differ in the
// flag alone. With the flag already set, the last workout is treated like any other plan workout.
// The names become test name suffixes, for which GoogleTest accepts letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionKind,
    ::testing::Values(KindCase{"FreeRun", 27, {}, false, CompleteTypeFreeRun, ""},
                      KindCase{"PlanWorkout", 5, {0, 1, 2, 3, 4}, false, CompleteTypeIndividual,
                               "Workout Congratulations Loaded"},
                      KindCase{"WholePlanFirstTime", 26, indexes(0, 25), false,
                               CompleteTypeEntire, "Programme Congratulations Loaded"},
                      KindCase{"WholePlanAlreadyShown", 26, indexes(0, 25), true,
                               CompleteTypeIndividual, "Workout Congratulations Loaded"}),
    [](const auto &info) { return std::string(info.param.name); });

struct GreetingCase
{
    const char *name;
    bool signedIn;
    const char *first;
    const char *last;
    // Text of the first label, with the name in it when the whole greeting fits on one line.
    const char *greatJob;
    // Text of the second label, filled when the name has to move down.
    const char *userName;
};

class Greeting : public ::testing::TestWithParam<GreetingCase>
{
};

TEST_P(Greeting, SplitsALongNameOverTheTwoLabels)
{
    const GreetingCase &c = GetParam();
    // greetingTexts() is static and gets the font and the width as arguments, so the split is
    // tested without a screen. At bold 24 in 280 points "Great Job, Ann Lee!" stays whole, while
    // the long name moves to the second label and takes the exclamation mark with it.
    const auto texts = WorkoutCompleteViewController::greetingTexts(
        c.signedIn, QString::fromUtf8(c.first), QString::fromUtf8(c.last),
        platform::ui::BundledFont::boldSystemFont(24), 280);
    EXPECT_EQ(texts.first, QString::fromUtf8(c.greatJob));
    EXPECT_EQ(texts.second, QString::fromUtf8(c.userName));
}

// SignedOut passes a name and expects it to be ignored. EmptyLastName expects no stray space
// before the exclamation mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, Greeting,
    ::testing::Values(GreetingCase{"SignedOut", false, "Ann", "Lee", "Great Job!", ""},
                      GreetingCase{"EmptyLastName", true, "Ann", "", "Great Job, Ann!", ""},
                      GreetingCase{"ShortName", true, "Ann", "Lee", "Great Job, Ann Lee!", ""},
                      GreetingCase{"LongName", true, "Bartholomew", "Featherstonehaugh", "Great Job,",
                                   "Bartholomew Featherstonehaugh!"}),
    [](const auto &info) { return std::string(info.param.name); });

// A plan of a chosen size, the number of its workouts that are done, and the place on the ring
// where the marker must then sit.
struct MarkerCase
{
    const char *name;
    int planWorkouts; // plan items besides the free run
    int completed;
    double expectedAngle; // radians, clockwise from the right on screen
};

class EndMarker : public CompletionScreen, public ::testing::WithParamInterface<MarkerCase>
{
};

// The marker sits on the ring where the progress arc ends: 0 at the top,
// one half at the bottom.
TEST_P(EndMarker, SitsWhereTheArcEnds)
{
    const MarkerCase &c = GetParam();
    // A small plan of its own gives round shares. The free run is appended last and must not count
    // in the total: 1 done of 2 workouts is one half, not one third.
    QVariantList items;
    for (int i = 0; i < c.planWorkouts; ++i)
        items.append(QVariantMap{{QStringLiteral("name"), QStringLiteral("WEEK 1 DAY %1").arg(i + 1)}});
    items.append(QVariantMap{{QStringLiteral("name"), QStringLiteral("FREE RUN")}});
    // The new plan has to be in place before the logs are added and the screen is opened, since
    // the share is taken from it.
    kovaAppDelegate::shared().setAppData(std::make_shared<AppData>(std::make_shared<WorkoutData>(items), QVariantMap()));
    for (int i = 0; i < c.completed; ++i)
        addLog(i);
    // This log is for the last plan workout, above the indexes completed in the loop. With 4
    // workouts and 1 done, index 0 is complete and the screen opens for index 3.
    auto log = addLog(c.planWorkouts - 1, 1); // this run counts as not completed here
    auto screen = std::make_shared<WorkoutCompleteViewController>();
    screen->setWorkoutLog(log);
    presentInNavigation(screen);
    ASSERT_EQ(screen->type(), unsigned(CompleteTypeIndividual));

    const QRect ring = screen->progressView()->rect();
    // The marker's centre runs on a circle 6 points inside the edge of the ring.
    const double radius = ring.width() / 2.0 - 6;
    // Widget y grows downwards, so a positive angle turns clockwise. A share s lies at -pi/2 + 2 *
    // pi * s: one quarter gives 0, the point straight to the right, and one half gives pi/2, the
    // bottom.
    const QPointF expected(ring.width() / 2.0 + radius * std::cos(c.expectedAngle),
                           ring.height() / 2.0 + radius * std::sin(c.expectedAngle));
    // QRectF keeps the half point in the centre of a 27-point image, which QRect::center() would
    // round away. geometry() is relative to the marker's parent, so the comparison holds while
    // that parent's origin is the ring's.
    const QPointF marker = QRectF(screen->progressEndImgView()->geometry()).center();
    EXPECT_NEAR(marker.x(), expected.x(), 1.0);
    EXPECT_NEAR(marker.y(), expected.y(), 1.0);
    EXPECT_EQ(screen->progressEndImgView()->width(), 27);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndMarker,
                         ::testing::Values(MarkerCase{"NoneDoneAtTheTop", 2, 0, -M_PI / 2},
                                           MarkerCase{"HalfDoneAtTheBottom", 2, 1, M_PI / 2},
                                           MarkerCase{"QuarterDoneAtTheRight", 4, 1, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// The social photo share has no service on the desktop: the failure alert.
TEST_F(CompletionScreen, FailedPhotoShareShowsTheServerAlert)
{
    // Stands in for the share sheet: it keeps the picture it is given and answers at once, without
    // showing anything.
    struct PickFacebook : ShareSheetProvider
    {
        QImage thumbnail;
        void showShareSheet(platform::ui::ViewController &, const QImage &image, int,
                            std::function<void(int)> chosen) override
        {
            thumbnail = image;
            chosen(SharePlatformFacebook);
        }
    };
    auto sheet = std::make_shared<PickFacebook>();
    ShareSheetProvider::setCurrent(sheet);
    auto screen = open(5, {0, 1, 2, 3, 4});
    screen->individualShareButton()->click();
    // The choice is made inside click(), so the picture is already there when click() returns. The
    // alert is looked for only after settle().
    EXPECT_FALSE(sheet->thumbnail.isNull());
    EXPECT_TRUE(screen->individualShareButton()->isVisible()) << "shown again after the snapshot";
    settle();
    // Title and message are joined by " / ", so an entry that starts with the separator is an
    // alert without a title.
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral(" / Server is not responding, please try again.")});
}

// Signed in, the community choice opens the composer for the snapshot in a
// navigation controller; a post shows the "Posted" badge on this screen.
TEST_F(CompletionScreen, CommunityShareOpensTheComposer)
{
    // Picks the community and hands out an empty composer. It keeps the posted callback, so the
    // test itself decides when the post is made.
    struct PickCommunity : ShareSheetProvider
    {
        // Stays -1 until the screen asks for a composer, so the check for 2 also fails if it never
        // asks.
        int kind = -1;
        std::function<void()> onPosted;
        std::shared_ptr<platform::ui::ViewController> composer = std::make_shared<platform::ui::ViewController>();
        void showShareSheet(platform::ui::ViewController &, const QImage &, int,
                            std::function<void(int)> chosen) override
        {
            chosen(SharePlatformCommunity);
        }
        std::shared_ptr<platform::ui::ViewController> communityShareScreen(const QImage &image, int postKind,
                                                                           std::function<void()> posted) override
        {
            EXPECT_FALSE(image.isNull());
            kind = postKind;
            onPosted = std::move(posted);
            return composer;
        }
    };
    auto sheet = std::make_shared<PickCommunity>();
    ShareSheetProvider::setCurrent(sheet);
    signIn();
    // The whole-plan panel needs its stored flag to be off at this point, which the assertion on
    // the type confirms before the share button is used.
    auto screen = open(26, indexes(0, 25));
    ASSERT_EQ(screen->type(), unsigned(CompleteTypeEntire));
    screen->entireShareButton()->click();
    settle();
    EXPECT_EQ(sheet->kind, 2) << "a programme post";
    auto *composerNavigation = qobject_cast<platform::ui::NavigationController *>(screen->presentedViewController());
    ASSERT_NE(composerNavigation, nullptr);
    EXPECT_EQ(composerNavigation->topViewController(), sheet->composer.get());
    // The composer is closed first and the post reported afterwards, so the badge must appear on
    // the completion screen itself, and once.
    composerNavigation->dismissViewControllerAnimated(false);
    sheet->onPosted();
    EXPECT_EQ(screen->view()->findChildren<KovaSuccessView *>().size(), 1);
}

// Closing runs the chain: a free run's close logs nothing and goes back.
TEST_F(CompletionScreen, CloseStartsTheClosingChain)
{
    auto screen = open(27);
    screen->completeDismissButton()->click();
    settle();
    // A free run records nothing on opening either, so the list is empty here without being
    // cleared first.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(tabs().presentedViewController(), nullptr);

    auto plan = open(5, {0, 1, 2, 3, 4});
    // Opening the plan workout has already recorded its loaded event. Clearing the list leaves the
    // closing event alone to compare.
    events.clear();
    plan->completeDismissButton()->click();
    settle();
    EXPECT_EQ(events, QStringList{QStringLiteral("Workout Congratulations Closed")});
}

// Checks that the text of each label fits its height at its present width, and that no two parts
// overlap. The parts must share one parent, because their geometries are compared directly.
void expectLayoutFits(const QList<QWidget *> &parts)
{
    for (int i = 0; i < parts.size(); ++i) {
        // Empty labels skip the text check but still take part in the overlap check.
        if (auto *label = qobject_cast<QLabel *>(parts[i]); label && !label->text().isEmpty()) {
            // A rich-text label is measured as the document it lays out.
            QSizeF needed;
            if (label->textFormat() == Qt::RichText) {
                QTextDocument document;
                document.setDefaultFont(label->font());
                // QTextDocument has a margin of 4 by default, which would add 8 to the measured
                // height.
                document.setDocumentMargin(0);
                document.setHtml(label->text());
                document.setTextWidth(label->width());
                needed = document.size();
            } else {
                needed = platform::ui::FontMetrics::sizeOfText(label->text(), label->font(), label->width());
            }
            // Half a point is allowed for rounding, as text heights are fractional and widget
            // heights are whole.
            EXPECT_LE(needed.height(), label->height() + 0.5) << qPrintable(label->text());
        }
        // Starting after i visits each pair once: five parts give ten comparisons.
        for (int j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry())) << i << " overlaps " << j;
    }
}

TEST_F(CompletionScreen, ScreenshotOfAPlanWorkout)
{
    // Index 13 follows 13 completed workouts, so 14 of 27 are done. At three workouts a week, 13 =
    // 4 * 3 + 1 puts it in week 5, day 2.
    auto screen = open(13, indexes(0, 12));
    const QImage shot = saveShot(QStringLiteral("completion-plan.png"));
    // The title stands off the default trainer's green art on a dark shadow.
    {
        // The picture shows the whole window, so the title's place is first mapped to window
        // points and then multiplied by the pixel ratio.
        const QRect title(screen->appNameLabel()->mapTo(&window(), QPoint(0, 0)), screen->appNameLabel()->size());
        // Starts at the highest lightness there is, so the first pixel read already lowers it or
        // leaves it at white.
        int darkest = 255;
        const qreal ratio = shot.devicePixelRatio();
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x)
                darkest = std::min(darkest, shot.pixelColor(QPoint(x, y) * ratio).lightness());
        EXPECT_LT(darkest, 60);
    }
    EXPECT_EQ(screen->weekTitleLabel()->text(), QStringLiteral("Week 5"));
    EXPECT_EQ(screen->trophyDayLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(screen->greatJobLabel()->text(), QStringLiteral("Great Job!"));
    EXPECT_EQ(screen->individualDesLabel()->text(), QStringLiteral("You\u2019ve finished today\u2019s Kova Run training!"));
    // The trainer's backgrounds went beneath the whole-plan panel, and so
    // beneath this panel and the header too.
    const QObjectList stack = screen->view()->children();
    // Qt paints children in list order, later ones on top, so a lower index means further beneath.
    for (QWidget *background : {static_cast<QWidget *>(screen->bgImageView()), static_cast<QWidget *>(screen->topBgImageView())})
        for (QWidget *panel : {screen->individualCompleteCoverView(), screen->completeCommonView()})
            EXPECT_LT(stack.indexOf(background), stack.indexOf(panel));
    expectLayoutFits({screen->progressView(), screen->greatJobLabel(), screen->greatJobUserNameLabel(),
                      screen->individualDesLabel(), screen->individualShareButton()});
    // The arc starts at the top of the ring in the trainer's colours; the
    // far side, not reached at 14 of 27, stays faint.
    const QPoint ringTop = screen->progressView()->mapTo(&window(), QPoint(screen->progressView()->width() / 2 + 8,
                                                                               int(KovaCircleProgressView::kProgressLineWidth / 2 + 1)));
    const int scale = int(shot.devicePixelRatio());
    const QColor top = shot.pixelColor(ringTop * scale);
    EXPECT_GT(top.saturation(), 60) << "the arc is drawn in colour";
}

// The free run's screen is no empty page: the header, a greeting, the run's
// distance and time, and Done below them.
TEST_F(CompletionScreen, ScreenshotOfAFreeRun)
{
    // Built without open(), because the distance and time must be on the log before the screen
    // reads them.
    auto log = addLog(27);
    log->setWorkoutEndTime(0);
    log->setDistance(2.35f);
    // 25 * 60 + 13 is 1513 seconds, which the screen must show as 25:13.
    log->setWorkoutTime(25 * 60 + 13);
    auto screen = std::make_shared<WorkoutCompleteViewController>();
    screen->setWorkoutLog(log);
    presentInNavigation(screen);
    saveShot(QStringLiteral("completion-free-run.png"));

    EXPECT_TRUE(screen->appNameLabel()->isVisible());
    EXPECT_TRUE(screen->greatJobLabel()->isVisible());
    EXPECT_EQ(screen->greatJobLabel()->text(), QStringLiteral("Great Job!"));
    EXPECT_EQ(screen->individualDesLabel()->text(), QStringLiteral("You\u2019ve finished your Free Run!"));
    QLabel *figures = nullptr;
    for (QLabel *label : screen->individualCompleteCoverView()->findChildren<QLabel *>()) {
        // Found by its exact text; a hidden label with the same words does not count.
        if (label->isVisible() && label->text() == QStringLiteral("2.35 miles in 25:13"))
            figures = label;
    }
    ASSERT_NE(figures, nullptr) << "no distance and time of the run";
    expectLayoutFits({screen->greatJobLabel(), screen->greatJobUserNameLabel(), screen->individualDesLabel(), figures});
    // The lower edge of the figures is mapped into the screen's view, so it can be compared with
    // the button's y while the button lies directly in that view.
    EXPECT_LT(figures->mapTo(screen->view(), QPoint(0, figures->height())).y(), screen->completeBtn()->y())
        << "the figures run into Done";
    const QWidget *header = screen->completeCommonView();
    EXPECT_LE(header->geometry().bottom(), screen->individualCompleteCoverView()->geometry().top());
}

TEST_F(CompletionScreen, ScreenshotOfTheWholePlan)
{
    auto screen = open(26, indexes(0, 25));
    saveShot(QStringLiteral("completion-whole-plan.png"));
    // The phone's words, in lines of about one width: laid out as the label
    // lays them out, no line is much shorter than the widest, each line a
    // paragraph of its own 3 points above the next.
    QLabel *label = screen->congratulationLabel();
    QTextDocument shown;
    shown.setDefaultFont(label->font());
    shown.setDocumentMargin(0);
    shown.setHtml(label->text());
    shown.setTextWidth(label->width());
    shown.size(); // lays the text out
    // simplified() turns the paragraph breaks into single spaces, so the words are compared
    // without regard to where the lines end.
    EXPECT_EQ(shown.toPlainText().simplified(),
              QStringLiteral("Congratulations on completing the Kova Run program! Stay in shape by doing a Free Run on "
                             "your own schedule!"));
    QList<double> lineWidths;
    for (QTextBlock block = shown.begin(); block != shown.end(); block = block.next()) {
        // The 3 points belong between lines, so the last paragraph must have no margin below it.
        EXPECT_EQ(block.blockFormat().bottomMargin(), block.next().isValid() ? 3.0 : 0.0) << block.text().toStdString();
        // A paragraph that is too wide would wrap inside its block, so laid-out lines are counted
        // rather than blocks. naturalTextWidth() is the width of the words, not of the space they
        // were given.
        for (int line = 0; line < block.layout()->lineCount(); ++line)
            lineWidths.append(block.layout()->lineAt(line).naturalTextWidth());
    }
    // Stops here when there are no lines, since max_element() on an empty list gives an end
    // iterator that must not be read.
    ASSERT_FALSE(lineWidths.isEmpty());
    // No more lines than the words take when they fill the label's width.
    QTextDocument filled;
    filled.setDefaultFont(label->font());
    filled.setDocumentMargin(0);
    // The same words as one paragraph, wrapped only where the width runs out, give the fewest
    // lines possible. Its first block is its only one, and size() lays it out before the lines are
    // counted.
    filled.setPlainText(shown.toPlainText().simplified());
    filled.setTextWidth(label->width());
    filled.size();
    EXPECT_LE(lineWidths.size(), filled.begin().layout()->lineCount());
    const double widest = *std::max_element(lineWidths.begin(), lineWidths.end());
    // With a widest line of 200 points, a line under 120 fails.
    for (const double width : lineWidths)
        EXPECT_GE(width, 0.6 * widest) << "a ragged line: " << width << " of " << widest;
    expectLayoutFits({screen->badgeImageView(), screen->congratulationLabel(), screen->entireShareButton()});
    EXPECT_FALSE(screen->badgeImageView()->image().isNull());
    EXPECT_FALSE(screen->appIconImgView()->image().isNull());
}

} // namespace
