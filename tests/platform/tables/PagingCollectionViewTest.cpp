/*
 * Puts a horizontal pager with pages 200 points wide through jumps, a half-page offset, a short
 * drag and page deletions, then checks which pages hold cells, what those cells show and how many
 * were made. One object serves as both data source and delegate: its list of names decides the
 * pages, and it logs each display in order. The fixture's setup already brings page 0 into sight,
 * so the logs start with 0 unless a test clears them. Time moves by a manual clock, so a settling
 * scroll finishes when a test advances it.
 */
#include "TableTestSupport.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/tables/PagingCollectionView.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

using namespace platform::ui;
using platform::ui::test::drag;

namespace {

class PageCell : public CollectionViewCell
{
public:
    // Rewritten on each dequeue; a reused cell that skipped this would still show its former
    // page's letter.
    QString shown;
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};

// Pages named by a list the test edits; records every display.
class PageSource : public PagingCollectionViewDataSource, public PagingCollectionViewDelegate
{
public:
    QStringList names;
    std::vector<int> displayed;
    std::function<void(int)> onDisplay;

    int numberOfPages(PagingCollectionView *) override { return int(names.size()); }
    CollectionViewCell *cellForPage(PagingCollectionView *view, int page) override
    {
        // The cast holds because the fixture registers a factory for "page" that makes this cell
        // type.
        auto *cell = static_cast<PageCell *>(view->dequeueReusableCell(QStringLiteral("page"), page));
        cell->shown = names.at(page);
        return cell;
    }
    void willDisplayCell(PagingCollectionView *, CollectionViewCell *, int page) override
    {
        // Logged before the hook runs: a hook that jumps causes a nested display, and the log must
        // read 0, 2 rather than 2, 0.
        displayed.push_back(page);
        if (onDisplay)
            onDisplay(page);
    }
};

class PagingCollectionViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source.names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                        QStringLiteral("E")};
        view.setGeometry(0, 0, 200, 100);
        view.registerCell(QStringLiteral("page"), [] { return new PageCell; });
        // The delegate goes in before the data source, so the first display cannot go unlogged.
        view.setCollectionDelegate(&source);
        view.setDataSource(&source);
        view.show();
    }
    void TearDown() override
    {
        view.setDataSource(nullptr);
        view.setCollectionDelegate(nullptr);
    }

    QString shownAt(int page) const
    {
        auto *cell = static_cast<PageCell *>(view.cellForPage(page));
        // The marker tells a page without a cell from one showing the wrong name.
        return cell ? cell->shown : QStringLiteral("<none>");
    }

    // Declared before the view, so it is destroyed after it.
    platform::ScopedManualClock clock;
    PageSource source;
    PagingCollectionView view;
};

TEST_F(PagingCollectionViewTest, OnlyPagesInSightHaveCellsAndCellsAreReused)
{
    EXPECT_EQ(view.pagesInSight(), QList<int>({0}));
    EXPECT_EQ(shownAt(0), QStringLiteral("A"));

    // Halfway between two pages both are in sight.
    view.setContentOffset(QPointF(100, 0));
    // At offset 100 the view spans 100 to 300, which overlaps page 0 (0 to 200) and page 1 (200 to
    // 400).
    EXPECT_EQ(view.pagesInSight(), QList<int>({0, 1}));
    EXPECT_EQ(shownAt(1), QStringLiteral("B"));

    for (int page = 1; page < 5; ++page) {
        view.scrollToPage(page, false);
        EXPECT_EQ(view.pagesInSight(), QList<int>({page}));
        EXPECT_EQ(shownAt(page), source.names.at(page));
        EXPECT_EQ(view.cellForPage(page)->geometry(), QRect(200 * page, 0, 200, 100));
    }
    EXPECT_EQ(view.cellsMade(), 2) << "two pages in sight at most, so two cells";
    // Page 1 appears once: it was displayed at the halfway offset and kept its cell when the
    // scroll to it finished.
    EXPECT_EQ(source.displayed, std::vector<int>({0, 1, 2, 3, 4}));
}

TEST_F(PagingCollectionViewTest, ScrollingToAPageJumpsWithoutShowingThePagesBetween)
{
    view.scrollToPage(4, false);
    EXPECT_EQ(view.contentOffset(), QPointF(800, 0));
    EXPECT_EQ(view.currentPage(), 4);
    EXPECT_EQ(source.displayed, std::vector<int>({0, 4}));
    EXPECT_EQ(view.cellsMade(), 1) << "page 0's cell is reused for page 4";
}

TEST_F(PagingCollectionViewTest, ADelegateMayJumpFromTheFirstDisplay)
{
    // As a pager opening on a chosen page: the first display jumps there.
    bool jumped = false;
    // The exchange yields false on the first call only, so the display of page 2 does not jump
    // again.
    source.onDisplay = [&](int) {
        if (!std::exchange(jumped, true))
            view.scrollToPage(2, false);
    };
    // Drops the setup's entry, so the 0 expected below comes from the reload.
    source.displayed.clear();
    view.reloadData();
    EXPECT_EQ(view.currentPage(), 2);
    EXPECT_EQ(view.pagesInSight(), QList<int>({2}));
    EXPECT_EQ(shownAt(2), QStringLiteral("C"));
    EXPECT_EQ(source.displayed, std::vector<int>({0, 2}));
}

TEST_F(PagingCollectionViewTest, APartialSwipeSpringsBackToThePageItLeft)
{
    view.scrollToPage(1, false);
    // The finger moves 40 points left, a fifth of a page, so page 1 is still the nearest.
    drag(&view, QPoint(150, 50), QPoint(110, 50));
    clock.clock.advance(0.5);
    EXPECT_EQ(view.currentPage(), 1);
    EXPECT_EQ(view.pagesInSight(), QList<int>({1}));
    EXPECT_EQ(shownAt(1), QStringLiteral("B"));
}

// The shown and deleted pages are numbered before the deletion, the expected page after it.
struct DeleteCase
{
    const char *name;
    int shownPage;
    int deleted;
    int expectedPage;
    QString expectedShown;
};

class PagingCollectionDelete : public PagingCollectionViewTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(PagingCollectionDelete, LaterPagesMoveLeftAndTheOffsetStaysInRange)
{
    const DeleteCase &c = GetParam();
    view.scrollToPage(c.shownPage, false);
    // The name goes first, so anything the view asks for during the deletion already follows the
    // new numbering.
    source.names.removeAt(c.deleted);
    view.deletePage(c.deleted);
    EXPECT_EQ(view.pageCount(), 4);
    EXPECT_EQ(view.numberOfPages(), 4);
    // The position is kept, not the content: with page 3 shown, deleting page 1 leaves A, C, D, E,
    // and page 3 is now E. Deleting the last page from offset 800 leaves 600 as the furthest
    // offset, hence page 3, D.
    EXPECT_EQ(view.currentPage(), c.expectedPage);
    EXPECT_EQ(view.pagesInSight(), QList<int>({c.expectedPage}));
    EXPECT_EQ(shownAt(c.expectedPage), c.expectedShown);
    EXPECT_EQ(view.cellForPage(c.expectedPage)->geometry(), QRect(200 * c.expectedPage, 0, 200, 100));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PagingCollectionDelete,
    ::testing::Values(DeleteCase{"TheFirstPageShowsTheNextOne", 0, 0, 0, QStringLiteral("B")},
                      DeleteCase{"APageBeforeTheShownOneKeepsItsPlace", 3, 1, 3, QStringLiteral("E")},
                      DeleteCase{"APageAfterTheShownOneChangesNothingInSight", 1, 3, 1, QStringLiteral("B")},
                      DeleteCase{"TheLastPageShowsTheOneBefore", 4, 4, 3, QStringLiteral("D")}),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.name); });

} // namespace
