/*
 * Drives a horizontal collection view of cards through layout, cell reuse, scrolling, drags,
 * button taps and wheel turns. The fixture wires one CardSource in as both data source and
 * delegate, and a SnappingLayout that decides where a flick rests; both record what the view tells
 * them, and the tests compare those records with the view's offset and visible items. Tests move
 * time on by hand through the manual clock, which settles animations without waiting. A layout
 * pass, forced or from the event loop, has to come before cells can be looked up.
 */
#include "platform/dispatch/ManualClock.h"
#include "platform/tables/CollectionView.h"
#include "platform/tables/CollectionViewFlowLayout.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QWheelEvent>
#include <QWindow>
#include <QTest>

#include <cmath>
#include <functional>
#include <vector>

using namespace platform::ui;

namespace {

const QString kCard = QStringLiteral("Card");

// Carries the row it was last filled for, so a test can tell a stale cell from a right one, and
// counts how often it was made ready for reuse.
class CardCell : public CollectionViewCell
{
public:
    void prepareForReuse() override { ++reuses; }
    int item = -1;
    int reuses = 0;
};

// A layout that snaps to whole pages of item + spacing, the next page in
// the direction of a flick, and keeps the velocity it was told.
class SnappingLayout : public CollectionViewFlowLayout
{
public:
    QPointF targetContentOffsetForProposedContentOffset(QPointF proposed, QPointF velocity) override
    {
        velocities.push_back(velocity);
        const double page = itemSize().width() + minimumLineSpacing();
        const double at = proposed.x() / page;
        // A page is 110 in these tests. Moving forward from 80 gives floor(0.73) + 1 = 1, so 110;
        // moving back from exactly 110 gives ceil(1) - 1 = 0, so a flick that starts on a page
        // boundary still leaves that page. With no velocity the nearest page wins.
        const double target = velocity.x() > 0 ? std::floor(at) + 1
                            : velocity.x() < 0 ? std::ceil(at) - 1
                                               : std::round(at);
        return {target * page, proposed.y()};
    }
    std::vector<QPointF> velocities;
};

class CardSource : public CollectionViewDataSource, public CollectionViewDelegate
{
public:
    int numberOfItemsInSection(CollectionView *, int) override { return count; }
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *view, const IndexPath &path) override
    {
        // The cast holds because the fixture registers only CardCell under kCard.
        auto *cell = static_cast<CardCell *>(view->dequeueReusableCell(kCard, path));
        cell->item = path.row;
        return cell;
    }
    void willDisplayCell(CollectionView *view, CollectionViewCell *cell, const IndexPath &path) override
    {
        displayed.push_back(path.row);
        // The cell must have been filled for this row before it is announced.
        EXPECT_EQ(static_cast<CardCell *>(cell)->item, path.row);
        if (onWillDisplay)
            onWillDisplay(view, path);
    }
    void scrollViewDidScroll(ScrollView *) override { ++scrolls; }
    void scrollViewDidEndDecelerating(ScrollView *) override { ++decelerationEnds; }

    int count = 30;
    std::vector<int> displayed;
    int scrolls = 0;
    int decelerationEnds = 0;
    // Optional hook that lets a test act on the view from inside the display callback.
    std::function<void(CollectionView *, const IndexPath &)> onWillDisplay;
};

// A 320 x 200 carousel of 100-point cards 10 apart, 20 points of inset on
// either end: item r spans x = 20 + 110 r to 120 + 110 r.
class CollectionViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<SnappingLayout>();
        // Taken before the move: the view is handed ownership of the layout, and this pointer only
        // borrows it.
        layout = owned.get();
        view = std::make_unique<CollectionView>(std::move(owned));
        view->setGeometry(0, 0, 320, 200);
        layout->setItemSize(QSizeF(100, 200));
        layout->setMinimumLineSpacing(10);
        layout->setSectionInset(EdgeInsets{0, 20, 0, 20});
        // Counts the cells really built, which is how a test can tell that scrolling reuses them.
        view->registerCell(kCard, [this] {
            ++cellsMade;
            return new CardCell;
        });
        view->setDataSource(&source);
        view->setDelegate(&source);
        view->show();
    }
    std::vector<int> visibleItems() const
    {
        std::vector<int> items;
        for (const IndexPath &path : view->indexPathsForVisibleItems())
            items.push_back(path.row);
        return items;
    }

    // Members are destroyed in reverse order, so the view goes before the source it points at and
    // before the clock.
    platform::ScopedManualClock clock;
    SnappingLayout *layout = nullptr;
    CardSource source;
    std::unique_ptr<CollectionView> view;
    int cellsMade = 0;
};

} // namespace

TEST_F(CollectionViewTest, ItemsAreLaidOutInOneRowAndOnlyThoseInSightHaveCells)
{
    EXPECT_TRUE(view->visibleCells().isEmpty()) << "the data source is asked on the next turn of the loop";
    QCoreApplication::processEvents();

    EXPECT_EQ(view->contentSize(), QSizeF(20 + 30 * 100 + 29 * 10 + 20, 200));
    EXPECT_EQ(layout->frameForItem({0, 2}), QRectF(240, 0, 100, 200));
    EXPECT_TRUE(layout->frameForItem({0, 30}).isEmpty());
    // The view ends at x = 320: item 2 starts at 240 and is cut off, and item 3 would start at
    // 350.
    EXPECT_EQ(visibleItems(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(source.displayed, (std::vector<int>{0, 1, 2}));
    auto *third = static_cast<CardCell *>(view->cellForItemAtIndexPath({0, 2}));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->geometry(), QRect(240, 0, 100, 200));
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(view->indexPathForCell(third), (IndexPath{0, 2}));
    EXPECT_EQ(view->dequeueReusableCell(QStringLiteral("Unknown"), {0, 0}), nullptr);
}

TEST_F(CollectionViewTest, CellsScrolledAwayAreReusedForTheItemsComingIntoSight)
{
    view->layoutIfNeeded();
    // Steps of half a page; the last is 36 * 55 = 1980, where the view spans 1980 to 2300. Item 17
    // ends at 1990 and item 20 starts at 2220, so both are partly in sight.
    for (int x = 0; x <= 2000; x += 55)
        view->setContentOffset(QPointF(x, 0));

    EXPECT_LE(cellsMade, 5) << "at most the cells of one screen and the ones half in sight";
    EXPECT_EQ(visibleItems(), (std::vector<int>{17, 18, 19, 20})) << "offset 1980";
    for (CollectionViewCell *cell : view->visibleCells())
        EXPECT_EQ(view->indexPathForCell(cell)->row, static_cast<CardCell *>(cell)->item);
    const auto *reused = static_cast<CardCell *>(view->cellForItemAtIndexPath({0, 20}));
    EXPECT_GT(reused->reuses, 0);

    // The source changes first, then reloadData() makes the view ask again. Two cards need 250
    // points, less than the view's width.
    source.count = 2;
    view->reloadData();
    view->layoutIfNeeded();
    EXPECT_EQ(view->contentSize().width(), 20 + 2 * 100 + 10 + 20);
}

TEST_F(CollectionViewTest, ScrollingToAnItemCentresItWithinTheScrollableRange)
{
    view->layoutIfNeeded();
    view->scrollToItemAtIndexPath({0, 10}, CollectionView::ScrollPosition::CenteredHorizontally, false);
    // Item 10 starts at 20 + 1100 and its centre is 50 further; taking off half the view's width,
    // 160, gives 1010.
    EXPECT_EQ(view->contentOffset().x(), 20 + 1100 + 50 - 160);
    EXPECT_EQ(visibleItems(), (std::vector<int>{9, 10, 11}));

    // Centring item 0 would need an offset of 70 - 160 = -90.
    view->scrollToItemAtIndexPath({0, 0}, CollectionView::ScrollPosition::CenteredHorizontally, false);
    EXPECT_EQ(view->contentOffset().x(), 0) << "no further than the content's start";
    view->scrollToItemAtIndexPath({0, 29}, CollectionView::ScrollPosition::CenteredHorizontally, true);
    // The animated scroll needs clock time to finish. Centring item 29 would ask for 3100, but the
    // content is 3330 wide and the view 320, so 3010 is the limit.
    clock.clock.advance(1);
    EXPECT_EQ(view->contentOffset().x(), view->maximumContentOffset().x());
}

TEST_F(CollectionViewTest, ADelegateMayScrollWhileACellIsAboutToShow)
{
    // Like a carousel that centres itself when its first card shows.
    bool centred = false;
    source.onWillDisplay = [&](CollectionView *cv, const IndexPath &) {
        // Scrolling brings other cells up for display and can call this hook again; the flag is
        // set before the scroll so that the hook acts once.
        if (std::exchange(centred, true))
            return;
        cv->scrollToItemAtIndexPath({0, 10}, CollectionView::ScrollPosition::CenteredHorizontally, false);
    };
    view->layoutIfNeeded();

    EXPECT_EQ(visibleItems(), (std::vector<int>{9, 10, 11}));
    for (CollectionViewCell *cell : view->visibleCells()) {
        EXPECT_TRUE(cell->isVisible());
        EXPECT_EQ(cell->geometry(), layout->frameForItem(*view->indexPathForCell(cell)).toRect());
    }
}

TEST_F(CollectionViewTest, TheLayoutChoosesWhereADragRestsFromTheReleaseVelocity)
{
    view->layoutIfNeeded();
    view->setDecelerationRate(ScrollView::DecelerationRate::Fast);

    // A flick to the left: the content offset moves towards the end.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(250, 100));
    // Four moves of 20 points, 16 ms apart, give the view a speed to measure and leave the offset
    // at 80.
    for (int x = 230; x >= 170; x -= 20) {
        clock.clock.advance(0.016);
        QTest::mouseMove(view.get(), QPoint(x, 100));
    }
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(170, 100));
    ASSERT_EQ(layout->velocities.size(), 1u);
    EXPECT_GT(layout->velocities[0].x(), 0);
    EXPECT_EQ(view->contentOffset().x(), 80);
    clock.clock.advance(0.1);
    EXPECT_EQ(source.decelerationEnds, 0);
    // 0.1 + 0.06 = 0.16 s, just past the settling time.
    clock.clock.advance(0.06);
    EXPECT_EQ(view->contentOffset().x(), 110) << "the fast rate settles in 0.15 s";
    EXPECT_EQ(source.decelerationEnds, 1);

    // A finger that rests before lifting throws nothing.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(100, 100));
    for (int x = 120; x <= 140; x += 20) {
        clock.clock.advance(0.016);
        QTest::mouseMove(view.get(), QPoint(x, 100));
    }
    // The pause brings the release velocity down to zero. The drag took the offset from 110 to 70,
    // and 70 / 110 = 0.64 rounds to page 1.
    clock.clock.advance(0.2);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(140, 100));
    ASSERT_EQ(layout->velocities.size(), 2u);
    EXPECT_EQ(layout->velocities[1], QPointF(0, 0));
    clock.clock.advance(1);
    EXPECT_EQ(view->contentOffset().x(), 110) << "40 points back rounds to the same page";
    EXPECT_GT(source.scrolls, 0);
}

TEST_F(CollectionViewTest, ADragStartingOnACellsButtonScrollsAndATapPressesIt)
{
    // Item 1's cell must exist before the button can be made its child.
    view->layoutIfNeeded();
    ASSERT_TRUE(view->canCancelContentTouches());
    auto *button = new QPushButton(view->cellForItemAtIndexPath({0, 1}));
    button->setGeometry(0, 0, 100, 200); // covers the whole card, at x 130 to 230
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // Events go to the window so that Qt finds the widget under the pointer and the button comes
    // into play; sent to the view directly, they would pass the button by.
    QWindow *window = view->windowHandle();
    ASSERT_NE(window, nullptr);

    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(200, 100));
    for (int x = 180; x >= 140; x -= 20) {
        clock.clock.advance(0.016);
        QTest::mouseMove(window, QPoint(x, 100));
    }
    // The content has moved 60 points, so the button now spans 70 to 170 and the release is still
    // over it, yet this must not count as a click.
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(140, 100));
    clock.clock.advance(1);
    EXPECT_EQ(view->contentOffset().x(), 110) << "flicked one page on";
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isDown());

    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(80, 100)); // the button is at 20 to 120 now
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(view->contentOffset().x(), 110);
}

TEST_F(CollectionViewTest, AWheelTurnIsAFlickInItsDirection)
{
    view->layoutIfNeeded();
    const auto turn = [this](QPoint angle) {
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &event);
    };
    turn(QPoint(0, -120)); // down: the next item
    turn(QPoint(0, -120)); // ignored while the content still moves
    clock.clock.advance(1);
    EXPECT_EQ(view->contentOffset().x(), 110);
    EXPECT_EQ(source.decelerationEnds, 1);
    // Two turns but one request: the second was dropped without asking the layout.
    ASSERT_EQ(layout->velocities.size(), 1u);
    EXPECT_GT(layout->velocities[0].x(), 0);

    turn(QPoint(120, 0)); // left-hand turn of a tilting wheel: back
    clock.clock.advance(1);
    // From 110 this velocity makes the layout choose ceil(1) - 1 = 0, so the view has a page to
    // move back and decelerates a second time.
    EXPECT_EQ(layout->velocities.back().x(), -1);
    EXPECT_EQ(source.decelerationEnds, 2);
}
