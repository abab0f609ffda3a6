/*
 * Runs the panel functions on real widgets under a clock the tests move by hand. A show or hide
 * call is queued, so each test runs the event queue before it reads isShown() or a geometry. Only
 * then does advancing the clock move the panel. The window is 320 by 568, so a panel starts with
 * its top at 568 and rests at 568 less its own height.
 */
#include "platform/views/SlidingPanel.h"

#include "platform/dispatch/ManualClock.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace SlidingPanel = platform::ui::SlidingPanel;

struct SlidingPanelFixture
{
    SlidingPanelFixture()
    {
        window.resize(320, 568);
        first.resize(100, 260);
        second.resize(100, 200);
    }
    ~SlidingPanelFixture()
    {
        // The panels are owned here, not by the window.
        first.setParent(nullptr);
        second.setParent(nullptr);
    }
    void runQueued() { QCoreApplication::processEvents(); }

    // Declared first and therefore destroyed last, so the manual clock is still there while the
    // widgets go.
    platform::ScopedManualClock clock;
    QWidget first;
    QWidget second;
    QWidget window;
};

TEST(SlidingPanelTest, SlidesUpOverTwoTenthsOfASecondOnceTheQueueRuns)
{
    SlidingPanelFixture f;
    SlidingPanel::show(&f.first, &f.window);
    EXPECT_FALSE(SlidingPanel::isShown(&f.first)) << "queued, also on the main thread";
    f.runQueued();
    ASSERT_TRUE(SlidingPanel::isShown(&f.first));
    EXPECT_EQ(f.first.geometry(), QRect(0, 568, 320, 260)) << "starts just below the window, its width";
    f.clock.clock.advance(0.1);
    EXPECT_GT(f.first.y(), 568 - 260);
    EXPECT_LT(f.first.y(), 568);
    f.clock.clock.advance(0.1 + 1e-6); // past 0.2 s whatever the rounding
    EXPECT_EQ(f.first.geometry(), QRect(0, 568 - 260, 320, 260));
}

TEST(SlidingPanelTest, TheNextPanelSlidesInAfterThePreviousHasGone)
{
    SlidingPanelFixture f;
    SlidingPanel::show(&f.first, &f.window);
    f.runQueued();
    f.clock.clock.advance(0.05); // still sliding
    SlidingPanel::hide(&f.first);
    SlidingPanel::show(&f.second, &f.window);
    f.runQueued();
    EXPECT_FALSE(SlidingPanel::isShown(&f.first));
    EXPECT_EQ(f.first.parentWidget(), nullptr);
    ASSERT_TRUE(SlidingPanel::isShown(&f.second));
    EXPECT_EQ(f.second.y(), 568);
    // The second panel's 0.2 s count from the turn in which it appeared, and its top ends at 568 -
    // 200 = 368.
    f.clock.clock.advance(0.2);
    EXPECT_EQ(f.second.geometry(), QRect(0, 568 - 200, 320, 200));
    EXPECT_EQ(f.first.parentWidget(), nullptr) << "the stopped slide did not bring the first back";
}

} // namespace
