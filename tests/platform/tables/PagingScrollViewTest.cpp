/*
 * Puts a pager of three 200-point pages through drags, jumps, a wheel turn and a resize, and
 * checks which page it rests on. The view runs on a hand-driven clock, so a test has to advance it
 * before reading an animated result. A signal spy records the page numbers reported on the way.
 */
#include "TableTestSupport.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/tables/PagingScrollView.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace platform::ui;
using platform::ui::test::drag;

namespace {

class PagingScrollViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.setGeometry(0, 0, 200, 100);
        view.setNumberOfPages(3);
        view.show();
    }

    // Declared before view, so it is built first and destroyed last.
    platform::ScopedManualClock clock;
    PagingScrollView view;
};

struct SnapCase
{
    const char *name;
    int startPage;
    int dragX; // finger travel, negative to the left
    int expectedPage;
};

class PagingSnapTest : public PagingScrollViewTest, public ::testing::WithParamInterface<SnapCase>
{
};

} // namespace

TEST_P(PagingSnapTest, ReleasedDragSettlesOnAPage)
{
    const SnapCase &c = GetParam();
    // Done before the spy exists, so that only changes caused by the drag are recorded.
    view.scrollToPage(c.startPage, false);
    QSignalSpy pages(&view, &PagingScrollView::currentPageChanged);

    drag(&view, QPoint(100, 50), QPoint(100 + c.dragX, 52));
    clock.clock.advance(0.5);

    EXPECT_EQ(view.contentOffset(), QPointF(200.0 * c.expectedPage, 0));
    EXPECT_EQ(view.currentPage(), c.expectedPage);
    if (c.expectedPage != c.startPage) {
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_EQ(pages.last().at(0).toInt(), c.expectedPage);
    }
}

// The page under the centre wins: -120 from page 0 gives offset 120 and centre 220, in page 1; -60
// from page 1 gives centre 360, still page 1.
INSTANTIATE_TEST_SUITE_P(
    Drags, PagingSnapTest,
    ::testing::Values(SnapCase{"MostOfAPageLeftGoesToTheNext", 0, -120, 1},
                      SnapCase{"LessThanHalfSnapsBack", 1, -60, 1},
                      SnapCase{"MostOfAPageRightGoesBack", 1, 140, 0},
                      SnapCase{"PastTheLastPageBouncesBack", 2, -150, 2},
                      SnapCase{"PastTheFirstPageBouncesBack", 0, 150, 0}),
    [](const ::testing::TestParamInfo<SnapCase> &info) { return std::string(info.param.name); });

TEST_F(PagingScrollViewTest, CurrentPageIsThePageHoldingTheCentre)
{
    EXPECT_EQ(view.numberOfPages(), 3);
    EXPECT_EQ(view.contentSize(), QSizeF(600, 100));
    QSignalSpy pages(&view, &PagingScrollView::currentPageChanged);

    // The centre is the offset plus half the width: 99 + 100 = 199 is in page 0, and 200 is the
    // first point of page 1.
    view.setContentOffset(QPointF(99, 0));
    EXPECT_EQ(view.currentPage(), 0);
    view.setContentOffset(QPointF(100, 0));
    EXPECT_EQ(view.currentPage(), 1);
    view.setContentOffset(QPointF(120, 0));
    EXPECT_EQ(pages.count(), 1) << "reported once per change";

    view.scrollToPage(7, true);
    clock.clock.advance(0.5);
    EXPECT_EQ(view.contentOffset().x(), 400) << "clamped to the last page";
    EXPECT_EQ(view.currentPage(), 2);
    EXPECT_EQ(pages.last().at(0).toInt(), 2);

    // A resize keeps the page in view.
    view.resize(300, 100);
    // Page 2 now begins at 2 * 300. Left at 400, the centre would be 550, which is in page 1.
    EXPECT_EQ(view.contentOffset().x(), 600);
    EXPECT_EQ(view.currentPage(), 2);
}

TEST_F(PagingScrollViewTest, WheelTurnsOnePage)
{
    QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(-120, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &event);
    clock.clock.advance(0.5);
    EXPECT_EQ(view.currentPage(), 1);
}
