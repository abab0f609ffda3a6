#include "TableTestSupport.h"

#include "platform/dispatch/ManualClock.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using platform::ui::test::FakeTableSource;

namespace {

// A cell whose wanted height the test changes, as a cell grows when its
// picture arrives.
struct GrowingCell : TableViewCell
{
    using TableViewCell::TableViewCell;
    double wanted = 60;
    double preferredHeight(double) const override { return wanted; }
};

struct GrowingSource : FakeTableSource
{
    using FakeTableSource::FakeTableSource;
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        auto *cell = static_cast<GrowingCell *>(table->dequeueReusableCell(QStringLiteral("Grow")));
        if (!cell)
            cell = new GrowingCell(TableViewCell::Style::Default, QStringLiteral("Grow"));
        cell->textLabel()->setText(QString::number(labels.value(path.row, path.row)));
        cell->wanted = heights.value(path.row, 60);
        return cell;
    }
    QList<int> labels;
    QMap<int, double> heights; // wanted heights by row; 60 for the others
};

class TableViewUpdatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.setGeometry(0, 0, 320, 300);
        table.setRowHeight(AutomaticDimension);
        table.setEstimatedRowHeight(100);
        table.show();
    }
    void TearDown() override { table.setDataSource(nullptr); }

    platform::ScopedManualClock clock;
    TableView table;
};

} // namespace

// A cell that grew is measured again by an empty update block; the rows
// after it move down and the content grows by the same amount.
TEST_F(TableViewUpdatesTest, AnEmptyUpdateBlockMeasuresTheRowsInSightAgain)
{
    GrowingSource source({6});
    table.setDataSource(&source);
    ASSERT_EQ(table.rectForRowAtIndexPath({0, 1}), QRectF(0, 60, 320, 60));
    const double contentBefore = table.contentSize().height();

    static_cast<GrowingCell *>(table.cellForRowAtIndexPath({0, 0}))->wanted = 160;
    table.beginUpdates();
    table.endUpdates();

    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 160);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}), QRectF(0, 160, 320, 60));
    EXPECT_EQ(table.contentSize().height(), contentBefore + 100);
}

// A faded delete takes the row out at once; its picture stays where the row
// stood and fades out on the clock, then goes.
TEST_F(TableViewUpdatesTest, AFadedDeleteLeavesAPictureThatFadesAway)
{
    GrowingSource source({4});
    source.labels = {0, 1, 2, 3};
    table.setDataSource(&source);
    const QRect rowOne = table.cellForRowAtIndexPath({0, 1})->geometry();

    source.labels.removeAt(1);
    --source.rows[0];
    table.deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);

    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 1})->textLabel()->text(), QStringLiteral("2"));
    ASSERT_EQ(table.fadingRowViews().size(), 1);
    EXPECT_EQ(table.fadingRowViews().first()->geometry(), rowOne);

    clock.clock.advance(kRowFadeDuration + 0.05);
    QCoreApplication::processEvents();
    EXPECT_TRUE(table.fadingRowViews().isEmpty());

    // Without animation nothing is left behind.
    source.labels.removeAt(0);
    --source.rows[0];
    table.deleteRowsAtIndexPaths({{0, 0}});
    EXPECT_TRUE(table.fadingRowViews().isEmpty());
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
}

// Rows measured on the way change where the aimed-at row lies; a scroll
// without animation still ends with the row where it was asked to be.
TEST_F(TableViewUpdatesTest, ScrollingToAnUnmeasuredRowLandsOnIt)
{
    GrowingSource source({20});
    table.setDataSource(&source);
    const IndexPath last{0, 19};

    table.scrollToRowAtIndexPath(last, TableViewScrollPosition::Bottom, false);

    EXPECT_TRUE(table.indexPathsForVisibleRows().contains(last));
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(last).bottom(), table.contentOffset().y() + table.height());
}


// Re-measuring one row, by an update block after its cell grew or by a
// reload of the row, leaves the heights measured for every other row and
// the scroll position as they were: nothing above the grown row moves.
TEST_F(TableViewUpdatesTest, ARemeasureOfOneRowKeepsTheOtherHeightsAndTheScrollPosition)
{
    struct Case
    {
        const char *name;
        bool reloadRow;
    };
    for (const Case &c : {Case{"an empty update block", false}, Case{"a reload of the row", true}}) {
        SCOPED_TRACE(c.name);
        GrowingSource source({40});
        table.setDataSource(&source);
        table.setContentOffset(QPointF(0, 0));
        // A row at a time, so every row passed is measured at 60 (the
        // estimate is 100).
        for (int y = 60; y <= 600; y += 60)
            table.setContentOffset(QPointF(0, y));
        ASSERT_EQ(table.rectForRowAtIndexPath({0, 10}), QRectF(0, 600, 320, 60));
        const QPointF offset = table.contentOffset();
        std::vector<QRectF> before;
        for (int row = 0; row < 40; ++row)
            before.push_back(table.rectForRowAtIndexPath({0, row}));

        const IndexPath grown{0, 11};
        source.heights[grown.row] = 160;
        if (c.reloadRow) {
            table.reloadRowsAtIndexPaths({grown});
        } else {
            static_cast<GrowingCell *>(table.cellForRowAtIndexPath(grown))->wanted = 160;
            table.beginUpdates();
            table.endUpdates();
        }

        EXPECT_EQ(table.contentOffset(), offset);
        for (int row = 0; row < grown.row; ++row)
            EXPECT_EQ(table.rectForRowAtIndexPath({0, row}), before[row]) << "row " << row;
        EXPECT_EQ(table.rectForRowAtIndexPath(grown), QRectF(0, 660, 320, 160));
        for (int row = grown.row + 1; row < 40; ++row)
            EXPECT_EQ(table.rectForRowAtIndexPath({0, row}), before[row].translated(0, 100)) << "row " << row;
        EXPECT_EQ(table.cellForRowAtIndexPath({0, 10})->geometry(), QRect(0, 600, 320, 60));
        table.setDataSource(nullptr);
    }
}
