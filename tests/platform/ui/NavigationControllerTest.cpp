/*
 * Drives a navigation stack in a shown window and checks the order of the screens' appearance
 * calls, the frames they end in and what the bar shows. A fixture puts screen A at the bottom of
 * the stack; the recording screens write their calls to one shared log, which the tests compare or
 * clear between steps. Slides run on a manual clock, so an animated push or pop ends only when a
 * test advances it, and work left to the event loop needs processEvents() as well. The later tests
 * change the bar in the middle of loading, appearing or laying out, then check that the top
 * screen's frame matches the bar's final state. The bar's global look is shared by the whole
 * process, so the test that changes it sets it again at its end.
 */
#include "tests/platform/ui/RecordingViewController.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

using kova::test::RecordingViewController;
using platform::ui::BarButtonItem;
using platform::ui::NavigationBar;
using platform::ui::NavigationBarAppearance;
using platform::ui::NavigationController;
using platform::ui::Window;

namespace {

// A navigation controller at the root of a visible window, with screen A at
// the bottom of its stack.
class NavigationFixture
{
public:
    // The log is cleared last, so that A's own loading and first appearance, caused by showing the
    // window, do not turn up in the sequences the tests compare.
    NavigationFixture()
    {
        a = RecordingViewController::make(QStringLiteral("A"), log);
        nav = std::make_shared<NavigationController>(a);
        window.setRootViewController(nav);
        window.show();
        log->clear();
    }
    // A popped screen may be held until the event loop runs. Running it here, in the destructor's
    // body, lets such screens go while the clock, the window and the stack still exist.
    ~NavigationFixture() { QCoreApplication::processEvents(); }

    // The new screen writes to the same log as A, so calls on different screens can be compared as
    // one sequence.
    std::shared_ptr<RecordingViewController> make(const QString &name)
    {
        return RecordingViewController::make(name, log);
    }

    // Declared first, so the manual clock is in place before the window and the stack are made and
    // is destroyed after them.
    platform::ScopedManualClock clock;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    Window window;
    std::shared_ptr<RecordingViewController> a;
    std::shared_ptr<NavigationController> nav;
};

// The parameter tells whether the push and the pop are animated.
class NavigationTransitionTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(NavigationTransitionTest, PushAndPopCallAppearanceInOrder)
{
    const bool animated = GetParam();
    NavigationFixture f;
    auto b = f.make(QStringLiteral("B"));

    f.nav->pushViewController(b, animated);
    // The view is loaded only after the screen was told it will move into the stack, and before
    // either screen hears of the change in appearance.
    const QStringList willSteps{"B:willMove", "B:load", "A:willDisappear", "B:willAppear"};
    const QStringList didSteps{"A:didDisappear", "B:didAppear", "B:didMove"};
    // An animated push stops after these four calls until the clock moves. An instant one has
    // already made all seven, so it is checked only by the full comparison below.
    if (animated) {
        EXPECT_EQ(*f.log, willSteps);
        f.clock.clock.advance(1.0);
    }
    EXPECT_EQ(*f.log, willSteps + didSteps);
    EXPECT_EQ(f.nav->topViewController(), b.get());
    EXPECT_EQ(b->navigationController(), f.nav.get());
    EXPECT_TRUE(f.a->view()->isHidden());
    EXPECT_EQ(b->view()->pos(), QPoint(0, 0));

    f.log->clear();
    // The popped screen is returned at once, even while its slide still runs. The log is compared
    // only after the clock has moved, so one expected sequence serves both the animated and the
    // instant case.
    auto popped = f.nav->popViewControllerAnimated(animated);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(f.nav->viewControllers(), QList<platform::ui::ViewController *>({f.a.get()}))
        << "the stack changes at once, before the animation ends";
    f.clock.clock.advance(1.0);
    EXPECT_EQ(*f.log, QStringList({"B:willLeave", "B:willDisappear", "A:willAppear", "B:didDisappear",
                                   "A:didAppear", "B:didLeave"}));
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_FALSE(f.a->view()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Animation, NavigationTransitionTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Animated" : "Instant"; });

// The root screen is never popped: the call answers null and no screen hears of it.
TEST(NavigationControllerTest, PopAtTheRootDoesNothing)
{
    NavigationFixture f;
    EXPECT_EQ(f.nav->popViewControllerAnimated(true), nullptr);
    EXPECT_TRUE(f.log->isEmpty());
}

TEST(NavigationControllerTest, PopToRootSkipsTheScreensBetween)
{
    NavigationFixture f;
    auto b = f.make(QStringLiteral("B"));
    auto c = f.make(QStringLiteral("C"));
    f.nav->pushViewController(b, false);
    f.nav->pushViewController(c, false);
    f.log->clear();

    // The popped screens are returned from the bottom of the stack upwards, B before C, and the
    // root is not among them.
    const auto popped = f.nav->popToRootViewControllerAnimated(false);
    ASSERT_EQ(popped.size(), 2);
    EXPECT_EQ(popped.at(0), b);
    EXPECT_EQ(popped.at(1), c);
    // B was already hidden beneath C, so it is told only that it leaves the stack and gets no
    // appearance calls. The willLeave calls run from the top down, C then B, while the didLeave
    // calls run from the bottom up, B then C.
    EXPECT_EQ(*f.log, QStringList({"C:willLeave", "B:willLeave", "C:willDisappear", "A:willAppear",
                                   "C:didDisappear", "A:didAppear", "B:didLeave", "C:didLeave"}));
}

TEST(NavigationControllerTest, PushDuringAnAnimatedPushCompletesTheFirst)
{
    NavigationFixture f;
    auto b = f.make(QStringLiteral("B"));
    auto c = f.make(QStringLiteral("C"));
    f.nav->pushViewController(b, true);
    // The clock has not moved since the first push, so B is still sliding in. The second push has
    // to bring B to didAppear before B can start to disappear, and the log is checked for that
    // call below.
    f.nav->pushViewController(c, true);
    f.clock.clock.advance(1.0);

    EXPECT_EQ(f.nav->viewControllers().size(), 3);
    EXPECT_EQ(f.a->appearanceState(), platform::ui::AppearanceState::Disappeared);
    EXPECT_EQ(b->appearanceState(), platform::ui::AppearanceState::Disappeared);
    EXPECT_EQ(c->appearanceState(), platform::ui::AppearanceState::Appeared);
    EXPECT_TRUE(f.log->contains("B:didAppear"));
    EXPECT_TRUE(b->view()->isHidden());
}

// A screen that pushes the next one as soon as it has appeared.
class PushingOnAppearance : public RecordingViewController
{
public:
    using RecordingViewController::RecordingViewController;
    // The screen to push, used up by the first appearance.
    std::shared_ptr<platform::ui::ViewController> next;

protected:
    void viewDidAppear(bool animated) override
    {
        RecordingViewController::viewDidAppear(animated);
        // The pointer is emptied before the push, so that a later appearance, as after a pop back
        // to this screen, does not push a second time.
        if (auto screen = std::exchange(next, nullptr))
            navigationController()->pushViewController(screen, true);
    }
};

TEST(NavigationControllerTest, APushFromTheArrivingScreensAppearanceSlidesToItsEnd)
{
    NavigationFixture f;
    auto b = std::make_shared<PushingOnAppearance>(QStringLiteral("B"), f.log);
    auto c = f.make(QStringLiteral("C"));
    b->next = c;
    f.nav->pushViewController(b, true);
    // A single advance covers both slides: B's viewDidAppear runs at the end of the first one and
    // starts the second inside this same call. C must still reach x = 0 and not stay where its
    // slide began.
    f.clock.clock.advance(1.0);

    EXPECT_EQ(f.nav->topViewController(), c.get());
    EXPECT_EQ(c->appearanceState(), platform::ui::AppearanceState::Appeared);
    EXPECT_EQ(c->view()->x(), 0);
    EXPECT_TRUE(b->view()->isHidden());
}

TEST(NavigationControllerTest, ScreenPoppingItselfOutlivesItsHandler)
{
    NavigationFixture f;
    auto b = f.make(QStringLiteral("B"));
    std::weak_ptr<RecordingViewController> weak = b;
    f.nav->pushViewController(b, false);
    RecordingViewController *raw = b.get();
    // The test gives up its own reference, leaving the raw pointer valid only as long as the stack
    // side keeps B alive.
    b.reset();

    // The returned pointer is dropped at the end of this statement, as it is when a screen's own
    // handler pops the screen. B must therefore be kept alive elsewhere until the event loop runs,
    // or the record() call that follows would use a destroyed object.
    raw->navigationController()->popViewControllerAnimated(false);
    raw->record(QStringLiteral("stillAlive"));
    EXPECT_FALSE(weak.expired());
    QCoreApplication::processEvents();
    EXPECT_TRUE(weak.expired());
}

TEST(NavigationBarTest, BackButtonShowsThePreviousTitleAndPops)
{
    NavigationFixture f;
    NavigationBar *bar = f.nav->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), "A");
    EXPECT_FALSE(bar->backButton()->isVisible());
    auto b = f.make(QStringLiteral("B"));
    f.nav->pushViewController(b, false);

    EXPECT_EQ(bar->titleLabel()->text(), "B");
    ASSERT_TRUE(bar->backButton()->isVisible());
    // Only the end of the text is compared, which leaves room for a back mark before the title.
    EXPECT_TRUE(bar->backButton()->text().endsWith("A"));

    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    // Lets a sliding pop finish before the title and the back button are read.
    f.clock.clock.advance(1.0);
    EXPECT_EQ(f.nav->topViewController(), f.a.get());
    EXPECT_EQ(bar->titleLabel()->text(), "A");
    EXPECT_FALSE(bar->backButton()->isVisible());
}

TEST(NavigationBarTest, BarItemsReplaceTheBackButtonAndRunTheirActions)
{
    NavigationFixture f;
    auto b = f.make(QStringLiteral("B"));
    f.nav->pushViewController(b, false);
    NavigationBar *bar = f.nav->navigationBar();
    int left = 0;
    int right = 0;

    // The items are set after B was pushed, so the bar has to follow changes to the top screen's
    // item and not just read it at the push.
    b->navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle("Close", [&left] { ++left; }));
    b->navigationItem().setRightBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Done, [&right] { ++right; }));
    EXPECT_FALSE(bar->backButton()->isVisible());
    EXPECT_EQ(bar->leftButton()->text(), "Close");
    EXPECT_EQ(bar->rightButton()->text(), "Done");

    QTest::mouseClick(bar->leftButton(), Qt::LeftButton);
    QTest::mouseClick(bar->rightButton(), Qt::LeftButton);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(f.nav->topViewController(), b.get()) << "a left button does not pop by itself";

    // Disabling the item must reach the button already shown in the bar: the click that follows
    // leaves the count at 1.
    b->navigationItem().rightBarButtonItem()->setEnabled(false);
    QTest::mouseClick(bar->rightButton(), Qt::LeftButton);
    EXPECT_EQ(right, 1);

    // The title is text that may hold markup characters, so the label has to show the tags as they
    // are and not render bold text.
    b->setTitle(QStringLiteral("<b>Renamed</b>"));
    EXPECT_EQ(bar->titleLabel()->text(), "<b>Renamed</b>");
    EXPECT_EQ(bar->titleLabel()->textFormat(), Qt::PlainText);
}

TEST(NavigationBarTest, HiddenBarGivesTheScreenTheWholeArea)
{
    NavigationFixture f;
    NavigationBar *bar = f.nav->navigationBar();
    // Under a translucent bar the screen already has the whole 320 by 568 area, and hiding the bar
    // would change no frame. An opaque bar makes the difference visible: the screen starts at y =
    // 44 and is 568 - 44 = 524 high.
    bar->setTranslucent(false);
    EXPECT_EQ(f.a->view()->geometry(), QRect(0, 44, 320, 568 - 44));

    f.nav->setNavigationBarHidden(true);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(f.a->view()->geometry(), QRect(0, 0, 320, 568));

    // A pushed screen keeps the bar's state.
    auto b = f.make(QStringLiteral("B"));
    f.nav->pushViewController(b, false);
    EXPECT_EQ(b->view()->geometry(), QRect(0, 0, 320, 568));

    f.nav->setNavigationBarHidden(false);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(b->view()->geometry(), QRect(0, 44, 320, 568 - 44));
}

// A screen that makes the bar opaque as its view loads.
class OpaqueBarScreen : public platform::ui::ViewController
{
protected:
    // Relies on the push attaching the screen to the stack before its view loads; otherwise
    // navigationController() would have nothing to answer here.
    void viewDidLoad() override { navigationController()->navigationBar()->setTranslucent(false); }
};

class BarMadeOpaqueOnLoadTest : public ::testing::TestWithParam<bool>
{
};

// The bar starts translucent, so a frame worked out before the view loaded would be the whole
// area. The push has to end with the frame for the opaque bar, whether it slides there or not.
TEST_P(BarMadeOpaqueOnLoadTest, APushedScreenThatMakesTheBarOpaqueSitsBelowIt)
{
    NavigationFixture f;
    auto screen = std::make_shared<OpaqueBarScreen>();
    f.nav->pushViewController(screen, GetParam());
    f.clock.clock.advance(1.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->view()->geometry(), QRect(0, 44, 320, 568 - 44));
}

INSTANTIATE_TEST_SUITE_P(Push, BarMadeOpaqueOnLoadTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Animated" : "Immediate"; });

// A screen that sets the bar's translucency at one step of its appearance.
class BarChangingScreen : public platform::ui::ViewController
{
public:
    // The step at which the bar changes: before a slide starts, or once it has ended and the
    // screen is in its final place.
    enum class When { WillAppear, DidAppear };
    BarChangingScreen(When when, bool translucent) : m_when(when), m_translucent(translucent) {}

protected:
    void viewWillAppear(bool) override
    {
        if (m_when == When::WillAppear)
            navigationController()->navigationBar()->setTranslucent(m_translucent);
    }
    void viewDidAppear(bool) override
    {
        if (m_when == When::DidAppear)
            navigationController()->navigationBar()->setTranslucent(m_translucent);
    }

private:
    When m_when;
    bool m_translucent;
};

// One way of changing the bar while a screen arrives, by a push or by a pop back to it.
struct BarChangeCase
{
    const char *name;
    BarChangingScreen::When when;
    bool translucent; // what the screen sets; the bar starts the other way
    bool animated;
    bool pop;         // the changing screen is the one popped back to
};

class BarChangedOnAppearanceTest : public ::testing::TestWithParam<BarChangeCase>
{
};

TEST_P(BarChangedOnAppearanceTest, TheTopScreenEndsWhereTheBarsNewTranslucencyPutsIt)
{
    const BarChangeCase &c = GetParam();
    NavigationFixture f;
    NavigationBar *bar = f.nav->navigationBar();
    auto changing = std::make_shared<BarChangingScreen>(c.when, c.translucent);
    auto other = f.make(QStringLiteral("B"));
    if (c.pop) {
        f.nav->pushViewController(changing, false);
        f.nav->pushViewController(other, false);
        // The changing screen has already set the bar to its own value when it was pushed. The bar
        // is put back to the opposite here, so that the pop has a real change to make when the
        // screen appears again.
        bar->setTranslucent(!c.translucent);
        f.nav->popViewControllerAnimated(c.animated);
    } else {
        bar->setTranslucent(!c.translucent);
        f.nav->pushViewController(changing, c.animated);
    }
    // A translucent bar lies over the screen, which gets the whole area; an opaque one takes the
    // top 44, leaving a height of 524.
    const QRect expected = c.translucent ? QRect(0, 0, 320, 568) : QRect(0, 44, 320, 568 - 44);
    // Moves on 0.6 seconds in four steps with events run between them, so that layouts asked for
    // during the slide take effect while it is still going on, as they would in a running program.
    for (int step = 0; step < 4; ++step) {
        f.clock.clock.advance(0.15);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(f.nav->topViewController(), changing.get());
    EXPECT_EQ(bar->isTranslucent(), c.translucent);
    EXPECT_EQ(changing->view()->geometry(), expected);

    // It stays there: later events and clock steps do not move it back.
    f.clock.clock.advance(1.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changing->view()->geometry(), expected);
}

using When = BarChangingScreen::When;
// For example, OpaqueInDidAppearOnAnimatedPop starts with a translucent bar and slides the screen
// back. Only then does the bar become opaque, so the screen has to move from y = 0 to y = 44 after
// its slide is over.
INSTANTIATE_TEST_SUITE_P(
    Appearance, BarChangedOnAppearanceTest,
    ::testing::Values(BarChangeCase{"OpaqueInWillAppearOnAnimatedPush", When::WillAppear, false, true, false},
                      BarChangeCase{"OpaqueInWillAppearOnImmediatePush", When::WillAppear, false, false, false},
                      BarChangeCase{"TranslucentInWillAppearOnAnimatedPush", When::WillAppear, true, true, false},
                      BarChangeCase{"OpaqueInDidAppearOnAnimatedPush", When::DidAppear, false, true, false},
                      BarChangeCase{"OpaqueInDidAppearOnImmediatePush", When::DidAppear, false, false, false},
                      BarChangeCase{"TranslucentInDidAppearOnAnimatedPush", When::DidAppear, true, true, false},
                      BarChangeCase{"OpaqueInWillAppearOnAnimatedPop", When::WillAppear, false, true, true},
                      BarChangeCase{"TranslucentInWillAppearOnAnimatedPop", When::WillAppear, true, true, true},
                      BarChangeCase{"OpaqueInDidAppearOnAnimatedPop", When::DidAppear, false, true, true},
                      BarChangeCase{"TranslucentInDidAppearOnImmediatePop", When::DidAppear, true, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A screen that sets the bar's translucency each time it lays out.
class BarSettingOnLayoutScreen : public platform::ui::ViewController
{
public:
    // Read afresh at each layout, so a new value reaches the bar only when the screen next lays
    // out.
    bool translucent = true;

protected:
    void viewDidLayoutSubviews() override { navigationController()->navigationBar()->setTranslucent(translucent); }
};

TEST(NavigationBarTest, ABarChangedWhileTheStackLaysOutMovesTheTopScreen)
{
    NavigationFixture f;
    auto screen = std::make_shared<BarSettingOnLayoutScreen>();
    f.nav->pushViewController(screen, false);
    // Makes sure the screen starts under a translucent bar, so that the move to y = 44 below can
    // only come from the change made during the layout.
    ASSERT_EQ(screen->view()->geometry(), QRect(0, 0, 320, 568));

    // The window's resize lays the stack out, which resizes the screen,
    // which lays out and makes the bar opaque in the middle of that pass.
    screen->translucent = false;
    f.window.resize(400, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.nav->navigationBar()->isTranslucent());
    // The expected size is taken from the stack's own view and not from the 400 by 600 asked of
    // the window, so the check holds whatever room the window gives the stack.
    EXPECT_EQ(screen->view()->geometry(), QRect(0, 44, f.nav->view()->width(), f.nav->view()->height() - 44));
}

// Under a translucent bar the screen's frame does not change when the bar
// shows or hides, yet what it keeps clear of the bar has to move.
TEST(NavigationBarTest, ShowingOrHidingATranslucentBarLaysTheTopScreenOutAgain)
{
    NavigationFixture f;
    ASSERT_TRUE(f.nav->navigationBar()->isTranslucent());
    // Recording of layouts is switched on only now, so the log holds just those caused by the two
    // calls below: one for hiding and one for showing.
    f.a->recordLayout = true;
    const QRect frame = f.a->view()->geometry();

    f.nav->setNavigationBarHidden(true);
    f.nav->setNavigationBarHidden(false);
    EXPECT_EQ(f.a->view()->geometry(), frame);
    EXPECT_EQ(*f.log, QStringList({QStringLiteral("A:layout"), QStringLiteral("A:layout")}));
}

// Draws the widget into an image and reads one pixel. grab() also works on a widget that was never
// shown, such as the second bar in the next test. The point is in image pixels, which match the
// widget's coordinates at a device pixel ratio of 1.
QColor pixelAt(QWidget *widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point);
}

TEST(NavigationBarTest, AppearanceColoursEveryBarAndABarMayKeepItsOwn)
{
    // The global look and tint outlive this test and would colour the bars of later ones, so both
    // are set again at the end. The checks between use EXPECT, which lets the test go on to that
    // point even when one fails.
    const NavigationBarAppearance saved = NavigationBar::globalStandardAppearance();
    NavigationFixture f;
    NavigationBar *bar = f.nav->navigationBar();
    NavigationBar other;
    other.resize(320, 44);
    // Gives this bar a look of its own, with the default values, before the global one changes.
    other.setStandardAppearance(NavigationBarAppearance{});

    NavigationBarAppearance look;
    look.backgroundColor = QColor(200, 30, 40);
    look.shadowColor = Qt::transparent;
    look.titleColor = Qt::white;
    look.titleFont.setPixelSize(20);
    NavigationBar::setGlobalStandardAppearance(look);
    NavigationBar::setGlobalTintColor(Qt::white);

    EXPECT_EQ(pixelAt(bar, QPoint(5, 5)), QColor(200, 30, 40));
    // y = 43 is the last row of the 44 high bar, where its shadow line would be drawn; with a
    // transparent shadow the background shows there.
    EXPECT_EQ(pixelAt(bar, QPoint(5, 43)), QColor(200, 30, 40)) << "no hairline";
    EXPECT_EQ(bar->titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(bar->titleLabel()->font().pixelSize(), 20);
    EXPECT_EQ(bar->tintColor(), QColor(Qt::white));
    EXPECT_EQ(pixelAt(&other, QPoint(5, 5)), QColor(247, 247, 247)) << "its own look stays";

    // Without a look of its own the bar goes back to the global one, and takes the colour that was
    // set while it still had its own.
    other.setStandardAppearance(std::nullopt);
    EXPECT_EQ(pixelAt(&other, QPoint(5, 5)), QColor(200, 30, 40));

    NavigationBar::setGlobalStandardAppearance(saved);
    NavigationBar::setGlobalTintColor(QColor(0, 122, 255));
}

} // namespace
