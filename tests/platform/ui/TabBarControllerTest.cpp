/*
 * Drives a tab bar controller by mouse, keyboard and code in a visible window, and checks the
 * selection, the order of appearance calls, the layout above the bar and the pixels it draws. The
 * screens write their life-cycle calls into one shared log, which the fixture clears once the
 * window is up, so a test sees just what its own steps cause. Taps go through the real buttons and
 * reach the recording delegate, whereas setSelectedIndex() does not tell it. Animations wait for
 * the manual clock. Default colours and styles are static, so a test that changes them has to put
 * them back.
 */
#include "tests/platform/ui/RecordingViewController.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "tests/support/KeysAtWindow.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using kova::test::RecordingViewController;
using platform::ui::NavigationController;
using platform::ui::TabBar;
using platform::ui::TabBarController;
using platform::ui::TabBarControllerDelegate;
using platform::ui::TabBarItem;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

class RecordingDelegate : public TabBarControllerDelegate
{
public:
    bool shouldSelectViewController(TabBarController &, ViewController &controller) override
    {
        // Compared by address, so with refused left null no screen is turned down.
        return &controller != refused;
    }
    void didSelectViewController(TabBarController &tabs, ViewController &controller) override
    {
        // Stores the position among the tabs, not the screen, so a test can compare plain numbers;
        // a screen that is no tab would show up as -1.
        selections.append(tabs.viewControllers().indexOf(&controller));
    }
    ViewController *refused = nullptr;
    QList<int> selections;
};

// Three tabs in a visible window: screen A, a navigation stack rooted at B,
// and screen C.
class TabBarControllerTest : public ::testing::Test
{
protected:
    TabBarControllerTest()
    {
        a = RecordingViewController::make(QStringLiteral("A"), log);
        b = RecordingViewController::make(QStringLiteral("B"), log);
        c = RecordingViewController::make(QStringLiteral("C"), log);
        nav = std::make_shared<NavigationController>(b);
        tabs->setViewControllers({a, nav, c});
        tabs->setDelegate(&delegate);
        window.setRootViewController(tabs);
        window.show();
        // Showing the window has already loaded A and made it appear; those entries would
        // otherwise lead every expected list.
        log->clear();
    }
    // A destructor's body runs before the members are destroyed, so queued events are delivered
    // while the window, the tabs and the clock still exist.
    ~TabBarControllerTest() override { QCoreApplication::processEvents(); }

    void tap(int index) { QTest::mouseClick(tabs->tabBar()->buttonAt(index), Qt::LeftButton); }

    // Declared first, so the clock is in place before the tabs and the window are built and goes
    // only after them.
    platform::ScopedManualClock clock;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::shared_ptr<RecordingViewController> a, b, c;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<TabBarController> tabs = std::make_shared<TabBarController>();
    RecordingDelegate delegate;
    Window window;
};

TEST_F(TabBarControllerTest, TappingATabSwitchesScreensAndTellsTheDelegate)
{
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(a->appearanceState(), platform::ui::AppearanceState::Appeared);

    tap(2);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(tabs->selectedViewController(), c.get());
    // C:load shows that a tab's view is made when the tab is first chosen, not when the tabs are
    // set. Both "will" calls come before either "did" call, the leaving screen first.
    EXPECT_EQ(*log, QStringList({"C:load", "A:willDisappear", "C:willAppear", "A:didDisappear", "C:didAppear"}));
    EXPECT_EQ(delegate.selections, QList<int>({2}));
    EXPECT_TRUE(a->view()->isHidden());

    // Programmatic selection is not a user's choice.
    tabs->setSelectedIndex(0);
    EXPECT_EQ(delegate.selections, QList<int>({2}));
    // With three tabs the valid indexes are 0 to 2; 7 is ignored and the selection stays at 0.
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 0);
}

TEST_F(TabBarControllerTest, RefusedTabStaysUnselected)
{
    delegate.refused = c.get();
    tap(2);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(delegate.selections.isEmpty());
}

TEST_F(TabBarControllerTest, TappingTheSelectedStackReturnsItToItsRoot)
{
    // The first tap selects the stack and the second finds it already selected, which sends it
    // back to its root. The delegate hears of both, hence 1 twice.
    tap(1);
    nav->pushViewController(RecordingViewController::make("D", log), false);
    tap(1);
    // The return to the root may be animated, so the clock has to pass its end before the top
    // screen is compared.
    clock.clock.advance(1.0);
    EXPECT_EQ(nav->topViewController(), b.get());
    EXPECT_EQ(delegate.selections, QList<int>({1, 1}));
}

TEST_F(TabBarControllerTest, StackScreenCanHideTheTabBar)
{
    a->view(); // tab 0 is shown with the bar
    tabs->tabBar()->setTranslucent(false);
    // An opaque bar takes its 49 pixels from the screen: 568 - 49 leaves a height of 519. A
    // translucent one would let the screen run on beneath it.
    EXPECT_EQ(a->view()->geometry(), QRect(0, 0, 320, 568 - 49));
    tabs->setSelectedIndex(1);

    auto pushed = RecordingViewController::make("D", log);
    pushed->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(pushed, false);
    // The pushed screen's flag counts as soon as it is on top, and the stack grows from 519 to the
    // full 568. Popping it gives the space back to the bar.
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_FALSE(tabs->tabBar()->isVisible());
    EXPECT_EQ(nav->view()->geometry(), QRect(0, 0, 320, 568));

    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(tabs->tabBar()->isVisible());
    EXPECT_EQ(nav->view()->geometry(), QRect(0, 0, 320, 568 - 49));
}

// Renders the button off screen and looks for one pixel of exactly this red. Blended edge pixels
// don't match, so the badge needs some solid area to be found.
bool hasBadgeRed(QWidget *button)
{
    const QImage image = button->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(255, 59, 48))
                return true;
        }
    }
    return false;
}

TEST_F(TabBarControllerTest, BadgeShowsOnlyWithAValue)
{
    // The same button is held throughout: the badge has to come and go on the existing widget
    // without the bar being rebuilt.
    QWidget *button = tabs->tabBar()->buttonAt(2);
    EXPECT_FALSE(hasBadgeRed(button));
    c->tabBarItem().setBadgeValue(QStringLiteral("3"));
    EXPECT_EQ(c->tabBarItem().badgeValue(), "3");
    EXPECT_TRUE(hasBadgeRed(button));
    c->tabBarItem().setBadgeValue(QString());
    EXPECT_FALSE(hasBadgeRed(button));
}

QPixmap square(const QColor &color)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(color);
    return pixmap;
}

TEST_F(TabBarControllerTest, TemplateImagesTakeTheTintOriginalsKeepTheirColours)
{
    tabs->tabBar()->setTintColor(QColor(0, 200, 0));
    tabs->tabBar()->setUnselectedItemTintColor(QColor(100, 100, 100));
    // A template image lends only its shape, so this blue square must come out in the tint; the
    // same blue given as an original for C must stay blue.
    a->tabBarItem().setImage(square(Qt::blue));
    c->tabBarItem().setImage(square(Qt::blue), TabBarItem::Rendering::Original);
    c->tabBarItem().setSelectedImage(square(Qt::red), TabBarItem::Rendering::Original);

    // Samples one pixel in the middle of the width, 14 down, which has to fall inside the 20 by 20
    // square. As the square has a single colour, one pixel tells how it was drawn.
    auto centre = [this](int index) {
        QWidget *button = tabs->tabBar()->buttonAt(index);
        return button->grab().toImage().pixelColor(button->width() / 2, 14);
    };
    EXPECT_EQ(centre(0), QColor(0, 200, 0)) << "selected template";
    EXPECT_EQ(centre(2), QColor(Qt::blue)) << "normal original";
    tabs->setSelectedIndex(2);
    EXPECT_EQ(centre(0), QColor(100, 100, 100)) << "normal template";
    EXPECT_EQ(centre(2), QColor(Qt::red)) << "selected original";
}

TEST_F(TabBarControllerTest, TitleColoursFollowTheItemThenTheDefaults)
{
    TabBarItem::setDefaultTitleColor(Qt::white, TabBarItem::State::Normal);
    TabBarItem::setDefaultTitleColor(Qt::yellow, TabBarItem::State::Selected);
    // Only the selected state gets a colour of its own; A's normal state still falls back to the
    // default, as the lookup is made for each state.
    a->tabBarItem().setTitleColor(Qt::cyan, TabBarItem::State::Selected);

    EXPECT_EQ(a->tabBarItem().titleColor(TabBarItem::State::Selected), QColor(Qt::cyan));
    EXPECT_EQ(a->tabBarItem().titleColor(TabBarItem::State::Normal), QColor(Qt::white));
    EXPECT_EQ(c->tabBarItem().titleColor(TabBarItem::State::Selected), QColor(Qt::yellow));

    // An invalid colour takes the default away again, so white and yellow don't leak into later
    // tests.
    TabBarItem::setDefaultTitleColor(QColor(), TabBarItem::State::Normal);
    TabBarItem::setDefaultTitleColor(QColor(), TabBarItem::State::Selected);
}

TEST_F(TabBarControllerTest, DefaultStyleReachesBarsWithoutTheirOwn)
{
    // Kept to be restored in the last line. The EXPECT checks don't leave the test on failure, so
    // that line is reached even then; an ASSERT in between could skip it.
    const platform::ui::TabBarStyle saved = TabBar::defaultStyle();
    platform::ui::TabBarStyle style;
    style.backgroundColor = QColor(10, 20, 30);
    style.shadowImage = QPixmap();
    style.translucent = false;
    TabBar::setDefaultStyle(style);

    // The fixture showed this bar before the style was set, so the new default has to reach a bar
    // already on screen.
    TabBar *bar = tabs->tabBar();
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(a->view()->height(), 568 - 49) << "an opaque bar ends the screen above it";
    const QImage image = bar->grab().toImage();
    // Row 0 is the top edge, where the hairline would be drawn over the background.
    EXPECT_EQ(image.pixelColor(2, 0), QColor(10, 20, 30)) << "an empty shadow image hides the hairline";

    // A colour set on the bar itself wins over the default style, which is still in force here.
    bar->setBackgroundColor(QColor(200, 0, 0));
    EXPECT_EQ(bar->grab().toImage().pixelColor(2, 0), QColor(200, 0, 0));
    TabBar::setDefaultStyle(saved);
}

} // namespace

// A screen reader hears the bar's items as page tabs named by their titles,
// the chosen one selected, also after a choice by the keyboard.
TEST_F(TabBarControllerTest, ItemsReadAsPageTabsTheChosenOneSelected)
{
    // The titles are set on the screens after the bar was built, and the name read below must
    // still follow them.
    a->setTitle(QStringLiteral("Workout"));
    b->setTitle(QStringLiteral("Log"));
    c->setTitle(QStringLiteral("Settings"));
    auto reader = [this](int index) { return QAccessible::queryAccessibleInterface(tabs->tabBar()->buttonAt(index)); };
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(reader(i), nullptr);
        EXPECT_EQ(reader(i)->role(), QAccessible::PageTab) << i;
        EXPECT_TRUE(reader(i)->state().selectable) << i;
        EXPECT_EQ(reader(i)->state().selected, i == 0) << i;
    }
    EXPECT_EQ(reader(2)->text(QAccessible::Name), QStringLiteral("Settings"));

    // The key is sent to the window and acts on whatever has the focus, so the test stops here if
    // the third button can't be reached.
    ASSERT_TRUE(kova::test::tabTo(tabs->tabBar()->buttonAt(2)));
    kova::test::pressKey(&window, Qt::Key_Space);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_TRUE(reader(2)->state().selected);
    EXPECT_FALSE(reader(0)->state().selected);
}
