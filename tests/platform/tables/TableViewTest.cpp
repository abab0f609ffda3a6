/*
 * Exercises a shown table through its public interface: layout from data source and delegate,
 * reuse of cells, selection, scrolling, footers and sticky headers. The usual path is to attach
 * the delegate, then a source, which makes the table lay out at once; the tests then move the
 * offset or send clicks and compare cells, rectangles and logged events. Most expected numbers
 * follow from a 320 by 220 view and rows 44 high, so five whole rows fill the screen. Row
 * rectangles are in content coordinates, mouse positions in the table's own.
 */
#include "TableTestSupport.h"

#include "platform/tables/TableViewHeaderFooterView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

using namespace platform::ui;
using platform::ui::test::FakeTableSource;
using platform::ui::test::RecordingTableDelegate;

namespace {

class TableViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.setGeometry(0, 0, 320, 220);
        table.show();
        table.setDelegate(&delegate);
    }
    void TearDown() override
    {
        table.setDataSource(nullptr);
        // The delegate is declared after the table and so destroyed before it; the table must not
        // keep the pointer.
        table.setDelegate(nullptr);
    }

    QStringList visibleTexts() const
    {
        QStringList texts;
        // Relies on every visible path having a live cell, since the result of the lookup is used
        // without a null check.
        for (const IndexPath &path : table.indexPathsForVisibleRows())
            texts << table.cellForRowAtIndexPath(path)->textLabel()->text();
        return texts;
    }

    // Centre of a row in the table's own coordinates.
    QPoint rowCentre(const IndexPath &path) const
    {
        // Row rectangles do not move with scrolling, so the offset is taken off to get the point
        // where a click must land.
        return (table.rectForRowAtIndexPath(path).center() - table.contentOffset()).toPoint();
    }

    TableView table;
    RecordingTableDelegate delegate;
};

} // namespace

TEST_F(TableViewTest, DataSourceDrivesSectionsRowsAndTitledHeaders)
{
    FakeTableSource source({2, 3});
    source.headerTitles[1] = QStringLiteral("Free Runs");
    table.setDataSource(&source);

    EXPECT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRowsInSection(1), 3);
    // Section 0 has no title and so no header; section 1's title header is 28.
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}), QRectF(0, 88 + 28, 320, 44));
    EXPECT_EQ(table.contentSize(), QSizeF(320, 88 + 28 + 3 * 44));
    // Row 1.2 spans 204 to 248 and the view ends at 220, so a row that is only partly in sight
    // counts as visible.
    EXPECT_EQ(visibleTexts(), (QStringList{"0.0", "0.1", "1.0", "1.1", "1.2"}));

    auto *header = qobject_cast<TableViewHeaderFooterView *>(table.headerViewForSection(1));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->textLabel()->text(), "Free Runs");
    // Titles come from data, so markup in them must show as typed characters.
    EXPECT_EQ(header->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(table.headerViewForSection(0), nullptr);

    // Section 1 disappears altogether. Its header has to go with it, and asking for a section that
    // no longer exists gives null.
    source.rows = {1};
    table.reloadData();
    EXPECT_EQ(visibleTexts(), (QStringList{"0.0"}));
    EXPECT_EQ(table.headerViewForSection(1), nullptr);
}

TEST_F(TableViewTest, CellsLeavingTheScreenAreHandedOutAgain)
{
    FakeTableSource source({100});
    table.setDataSource(&source);
    const int madeAtStart = source.cellsMade;
    // Five rows of 44 fill the 220 high view, so no cell is made ahead for rows out of sight.
    EXPECT_EQ(madeAtStart, 5);

    // Scroll the whole list through the view, a row at a time.
    for (int y = 22; y <= 100 * 44 - 220; y += 22)
        table.setContentOffset(QPointF(0, y));

    // The offset moves by 22, half a row. Halfway through a row the view cuts both the first and
    // the last one, so six rows are in sight and one extra cell is needed.
    EXPECT_LE(source.cellsMade, madeAtStart + 1) << "cells must be recycled, not made per row";
    EXPECT_EQ(visibleTexts().last(), "0.99");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), nullptr);
    // Pooled cells stay children of the content view, so findChildren returns them too. A pooled
    // cell left visible would paint over the rows.
    const QList<TableViewCell *> inView = table.visibleCells();
    for (TableViewCell *cell : table.contentView()->findChildren<TableViewCell *>())
        EXPECT_EQ(cell->isVisible(), inView.contains(cell)) << "pooled cells are hidden";

    // A jump from the end to the start shares no row with the old screen, so all the cells shown
    // must be refilled and made visible again.
    table.setContentOffset(QPointF(0, 0));
    EXPECT_EQ(visibleTexts(), (QStringList{"0.0", "0.1", "0.2", "0.3", "0.4"}));
    EXPECT_LE(source.cellsMade, madeAtStart + 1);
    for (TableViewCell *cell : table.visibleCells())
        EXPECT_TRUE(cell->isVisible());
}

TEST_F(TableViewTest, DequeueMakesRegisteredClassesAndReturnsNothingForUnknownIdentifiers)
{
    struct BadgeCell : TableViewCell
    {
        using TableViewCell::TableViewCell;
    };
    table.registerCellClass<BadgeCell>(QStringLiteral("BadgeCell"));

    // The form that takes a path makes a cell of the registered class when none waits for reuse.
    TableViewCell *made = table.dequeueReusableCell(QStringLiteral("BadgeCell"), {0, 0});
    // The cast gives null both for a null cell and for one of another class, so one check covers
    // both.
    ASSERT_NE(dynamic_cast<BadgeCell *>(made), nullptr);
    EXPECT_EQ(made->reuseIdentifier(), "BadgeCell");
    // This cell was never returned to the table for a row, so the test deletes it itself.
    delete made;

    EXPECT_EQ(table.dequeueReusableCell(QStringLiteral("BadgeCell")), nullptr)
        << "the plain form only reuses";
    EXPECT_EQ(table.dequeueReusableCell(QStringLiteral("Unknown"), {0, 0}), nullptr);
    EXPECT_EQ(table.dequeueReusableHeaderFooterView(QStringLiteral("Unknown")), nullptr);
}

TEST_F(TableViewTest, RowHeightsFromTheDelegatePlaceRows)
{
    FakeTableSource source({4});
    // Row 3 has no entry and keeps 44. The tops are 0, 10, 160 and 160, and the content ends at
    // 204.
    delegate.heights = {{{0, 0}, 10}, {{0, 1}, 150}, {{0, 2}, 0}};
    table.setDataSource(&source);

    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}), QRectF(0, 10, 320, 150));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 3}), QRectF(0, 160, 320, 44));
    EXPECT_EQ(table.contentSize().height(), 204);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 1})->geometry(), QRect(0, 10, 320, 150));
    EXPECT_EQ(table.indexPathForRowAtPoint({5, 170}), (IndexPath{0, 3}));
    // Inside the 220 high view but below the content, which ends at 204.
    EXPECT_FALSE(table.indexPathForRowAtPoint({5, 210}));
    EXPECT_FALSE(table.indexPathsForVisibleRows().contains(IndexPath{0, 2})) << "zero-height row";
}

TEST_F(TableViewTest, AutomaticRowsAreMeasuredWhenShown)
{
    struct TallCell : TableViewCell
    {
        using TableViewCell::TableViewCell;
        // Depends on the width, so the expected 160 also shows that the table passes its full 320.
        double preferredHeight(double width) const override { return width / 2; }
    };
    struct Source : FakeTableSource
    {
        using FakeTableSource::FakeTableSource;
        TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &) override
        {
            return new TallCell();
        }
    } source({10});
    // Both settings come before the data source, because setting the source already lays out the
    // first rows.
    table.setRowHeight(AutomaticDimension);
    table.setEstimatedRowHeight(100);
    table.setDataSource(&source);

    // Rows 0 and 1 are measured at 160 each; the rest still count as 100.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}), QRectF(0, 160, 320, 160));
    // By the estimate, rows would start at 0, 100 and 200, and three would be in sight. Measured,
    // row 2 starts at 320, below the view, so it is not shown and keeps its estimate.
    EXPECT_EQ(table.indexPathsForVisibleRows(), (QList<IndexPath>{{0, 0}, {0, 1}}));
    EXPECT_EQ(table.contentSize().height(), 2 * 160 + 8 * 100);
}

TEST_F(TableViewTest, TappingARowSelectsItThroughTheDelegate)
{
    FakeTableSource source({2, 3});
    table.setDataSource(&source);

    // The press lands on the cell's label and falls through to the table.
    TableViewCell *cell = table.cellForRowAtIndexPath({1, 1});
    QTest::mouseClick(cell->textLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(delegate.events, (QStringList{"willSelect 1.1", "didSelect 1.1"}));
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{1, 1}));
    EXPECT_TRUE(cell->isSelected());

    delegate.events.clear();
    QTest::mouseClick(&table, Qt::LeftButton, {}, rowCentre({0, 0}));
    // The question comes first and the old row is let go only after the answer, so a refusal can
    // leave the old selection as it was.
    EXPECT_EQ(delegate.events, (QStringList{"willSelect 0.0", "didDeselect 1.1", "didSelect 0.0"}));
    EXPECT_FALSE(cell->isSelected());

    // The delegate may refuse or redirect a selection.
    delegate.events.clear();
    // The outer optional is set and the inner one is empty, which means a refusal; a plain
    // std::nullopt would mean no override.
    delegate.redirectSelection = std::optional<IndexPath>();
    QTest::mouseClick(&table, Qt::LeftButton, {}, rowCentre({0, 1}));
    EXPECT_EQ(delegate.events, (QStringList{"willSelect 0.1"}));
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 0}));

    delegate.events.clear();
    delegate.redirectSelection = std::optional<IndexPath>(IndexPath{1, 2});
    QTest::mouseClick(&table, Qt::LeftButton, {}, rowCentre({0, 1}));
    // The delegate is asked about the tapped row only, not about the row it redirects to.
    EXPECT_EQ(delegate.events, (QStringList{"willSelect 0.1", "didDeselect 0.0", "didSelect 1.2"}));

    delegate.events.clear();
    // With selection off the delegate is not even asked, although the redirect is still set.
    table.setAllowsSelection(false);
    QTest::mouseClick(&table, Qt::LeftButton, {}, rowCentre({0, 1}));
    EXPECT_TRUE(delegate.events.isEmpty());
}

TEST_F(TableViewTest, SelectionFollowsTheRowNotTheRecycledCell)
{
    FakeTableSource source({50});
    table.setDataSource(&source);
    // Row 0 is selected in the table's own record, which must outlast the cell that shows it.
    table.selectRowAtIndexPath(IndexPath{0, 0}, false, TableViewScrollPosition::None);

    // Offset 880 puts rows 20 to 24 in sight. A reused cell that kept its selected flag would show
    // up here.
    table.setContentOffset(QPointF(0, 44 * 20));
    for (TableViewCell *cell : table.visibleCells())
        EXPECT_FALSE(cell->isSelected()) << cell->textLabel()->text().toStdString();

    table.scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table.contentOffset(), QPointF(0, 0));
    // The row gets a cell anew on the way back, and the mark has to be put on it again from the
    // table's record.
    EXPECT_TRUE(table.cellForRowAtIndexPath({0, 0})->isSelected());

    table.deselectRowAtIndexPath({0, 0}, false);
    EXPECT_FALSE(table.cellForRowAtIndexPath({0, 0})->isSelected());
    EXPECT_FALSE(table.indexPathForSelectedRow());
    EXPECT_TRUE(delegate.events.isEmpty()) << "code-driven selection is not reported";
}

TEST_F(TableViewTest, ScrollToRowPositions)
{
    FakeTableSource source({50});
    table.setDataSource(&source);
    struct Case
    {
        TableViewScrollPosition position;
        int row;
        double expectedY;
    };
    // Row 10 spans 440 to 484. Middle puts its centre, 462, at half the view: 462 - 110 = 352.
    // Bottom gives 484 - 220 = 264. For row 0, Bottom would give 44 - 220, below zero, so the
    // offset stops at 0.
    const Case cases[] = {
        {TableViewScrollPosition::Top, 10, 440},
        {TableViewScrollPosition::Middle, 10, 440 + 22 - 110},
        {TableViewScrollPosition::Bottom, 10, 440 + 44 - 220},
        {TableViewScrollPosition::Top, 49, 50 * 44 - 220}, // cannot scroll past the end
        {TableViewScrollPosition::Bottom, 0, 0},
    };
    for (const Case &c : cases) {
        table.scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_EQ(table.contentOffset().y(), c.expectedY) << "row " << c.row;
    }
    table.setContentOffset(QPointF(0, 0));
    table.scrollToRowAtIndexPath({0, 2}, TableViewScrollPosition::None, false);
    EXPECT_EQ(table.contentOffset().y(), 0) << "already in sight";
    // None moves only as far as needed: row 7 ends at 352, so the offset becomes 352 - 220 = 132.
    table.scrollToRowAtIndexPath({0, 7}, TableViewScrollPosition::None, false);
    EXPECT_EQ(table.contentOffset().y(), 8 * 44 - 220);
}

TEST_F(TableViewTest, DelegateMaySetTheFooterWhileTheLastRowIsDisplayed)
{
    // The load-more pattern: showing the last row puts a spinner footer
    // under it; the footer is placed in the same layout.
    FakeTableSource source({3});
    auto *footer = new QLabel(QStringLiteral("Loading"));
    // The table keeps the footer's height of 70 but replaces its width of 10 with its own 320.
    footer->resize(10, 70);
    // The hook runs while the table is still laying out its rows, so the footer changes in the
    // middle of that work.
    delegate.onWillDisplay = [&](TableView *t, const IndexPath &path) {
        if (path.row == t->numberOfRowsInSection(0) - 1)
            t->setTableFooterView(footer);
    };
    table.setDataSource(&source);

    EXPECT_EQ(table.tableFooterView(), footer);
    EXPECT_EQ(footer->geometry(), QRect(0, 132, 320, 70));
    EXPECT_EQ(table.contentSize().height(), 132 + 70);

    table.setTableFooterView(nullptr);
    // Reading the footer here needs the widget alive: taking it off the table hides it without
    // deleting it.
    EXPECT_TRUE(footer->isHidden()) << "kept for later use";
    EXPECT_EQ(table.contentSize().height(), 132);
}

TEST_F(TableViewTest, ReloadFromInsideACallbackDoesNotUseStaleRows)
{
    FakeTableSource source({5});
    bool reloaded = false;
    delegate.onWillDisplay = [&](TableView *t, const IndexPath &path) {
        // The reload displays row 1 again and so re-enters this hook; without the flag it would
        // reload without end.
        if (!reloaded && path.row == 1) {
            reloaded = true;
            // The source shrinks from five rows to two while the table is still going through the
            // old ones, so it has to give up that pass. The final height is 2 * 44 = 88.
            source.rows = {2};
            t->reloadData();
        }
    };
    table.setDataSource(&source);

    EXPECT_EQ(visibleTexts(), (QStringList{"0.0", "0.1"}));
    for (const IndexPath &path : delegate.displayed)
        EXPECT_LT(path.row, 5);
    EXPECT_EQ(table.contentSize().height(), 88);
}

TEST_F(TableViewTest, PlainHeadersStayAtTheTopOfTheirSection)
{
    FakeTableSource source({10, 10});
    source.headerTitles = {{0, "A"}, {1, "B"}};
    table.setDataSource(&source);

    table.setContentOffset(QPointF(0, 100));
    EXPECT_EQ(table.headerViewForSection(0)->geometry().top(), 100);
    // Pushed up by the end of its section.
    table.setContentOffset(QPointF(0, 28 + 440 - 10));
    // Section 0 ends at 28 + 440 = 468, and its header is 28 high. At offset 458 it would reach
    // 486, so it is held at 468 - 28 = 440.
    EXPECT_EQ(table.headerViewForSection(0)->geometry().top(), 440);
    EXPECT_EQ(table.headerViewForSection(1)->geometry().top(), 468);

    TableView grouped(TableViewStyle::Grouped);
    grouped.setGeometry(0, 0, 320, 220);
    grouped.setDataSource(&source);
    grouped.setContentOffset(QPointF(0, 10));
    // Grouped headers scroll with the content: at offset 10 this one stays at 0, with 18 of its 28
    // still in sight.
    EXPECT_EQ(grouped.headerViewForSection(0)->geometry().top(), 0);
    grouped.setDataSource(nullptr);
}

namespace {

// A row cell that counts how many of its kind are alive.
struct LiveCountedCell : TableViewCell
{
    explicit LiveCountedCell(const QString &identifier) : TableViewCell(Style::Default, identifier) { ++alive; }
    ~LiveCountedCell() override { --alive; }
    // Shared by all cells of this type and lowered only on destruction, so it counts pooled cells
    // as well as visible ones.
    static inline int alive = 0;
};

// Repeats the base class's reuse steps with the counted cell type and leaves the base counters
// alone.
struct LiveCountedSource : FakeTableSource
{
    using FakeTableSource::FakeTableSource;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("Counted"));
        if (!cell)
            cell = new LiveCountedCell(QStringLiteral("Counted"));
        cell->textLabel()->setText(QStringLiteral("%1.%2").arg(path.section).arg(path.row));
        return cell;
    }
};

} // namespace

// However the table came to show many rows at once, scrolling a thousand
// rows a screen at a time keeps only about a screen of cells alive, and
// every row in sight shows its own text in its own place.
TEST(TableViewReuseTest, AThousandRowsScrollByWithFewLiveCellsEachShowingItsOwnRow)
{
    struct Case
    {
        const char *name;
        int firstHeight; // 0: shown inside its screen before it got a frame
    };
    // A first height of 2200 shows 50 rows at once, so the table must later give up most of those
    // cells.
    const Case cases[] = {
        {"shown before it got a frame", 0},
        {"first tall, then a screen high", 2200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LiveCountedSource source({1000});
        QWidget screen;
        screen.resize(320, 568);
        auto *table = new TableView(TableViewStyle::Plain, &screen);
        if (c.firstHeight > 0)
            table->setGeometry(0, 0, 320, c.firstHeight);
        table->setDataSource(&source);
        // The order matters for the first case: the table has its source and is shown before it
        // receives a frame on the next line.
        screen.show();
        table->setGeometry(0, 0, 320, 220);

        int screens = 0;
        for (; screens < 1000; ++screens) {
            // Objects released with deleteLater are destroyed only when this event is delivered.
            // No event loop runs here, so without the call they would still count as alive.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const QList<IndexPath> rows = table->indexPathsForVisibleRows();
            ASSERT_FALSE(rows.isEmpty());
            // The allowance of 8 leaves room for a few pooled cells: with five rows in sight, at
            // most 13 may live.
            ASSERT_LE(LiveCountedCell::alive, rows.size() + 8) << "at row " << rows.first().row;
            for (const IndexPath &path : rows) {
                const TableViewCell *cell = table->cellForRowAtIndexPath(path);
                EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("0.%1").arg(path.row));
                EXPECT_EQ(cell->geometry(), table->rectForRowAtIndexPath(path).toRect());
                EXPECT_TRUE(cell->isVisible());
            }
            if (rows.last().row == 999)
                break;
            // Moves on by exactly one view, five rows, so no row is passed without being checked.
            table->setContentOffset(QPointF(0, table->contentOffset().y() + table->height()));
        }
        // 44000 / 220 gives 200 screens, and the last one breaks out before the counter rises,
        // hence 199.
        EXPECT_EQ(screens, 1000 * 44 / 220 - 1);
        table->setDataSource(nullptr);
    }
}
