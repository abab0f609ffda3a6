/*
 * Drives the swipe-to-delete of a table row with real mouse events. A leftward drag opens a Delete
 * button on an editable row; clicking it runs the source's commit, which removes the row, while a
 * tap, a swipe back or a reload closes it without a commit. The delegate's event log shows that
 * each edit begins and ends once.
 */
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace platform::ui;
using platform::ui::test::drag;
using platform::ui::test::FakeTableSource;
using platform::ui::test::RecordingTableDelegate;

namespace {

class TableViewSwipeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.setGeometry(0, 0, 320, 220);
        table.show();
        source.editable = {{{0, 1}, true}, {{0, 2}, true}};
        // The delegate goes in first, so it is already there when the data source makes the table
        // load its rows.
        table.setDelegate(&delegate);
        table.setDataSource(&source);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so the table outlives both objects and must let
        // go of them here.
        table.setDataSource(nullptr);
        table.setDelegate(nullptr);
    }

    // Starts at the row's middle and runs 100 left and 2 down: row 1 goes from (250, 66) to (150,
    // 68), staying within its 44 pixels.
    void swipeLeft(int row) { drag(&table, QPoint(250, row * 44 + 22), QPoint(150, row * 44 + 24)); }

    TableView table;
    FakeTableSource source{{4}};
    RecordingTableDelegate delegate;
};

} // namespace

TEST_F(TableViewSwipeTest, SwipeOffersDeleteAndTheButtonCommits)
{
    swipeLeft(1);
    EXPECT_EQ(delegate.events, (QStringList{"willBeginEditing 0.1"}));
    EXPECT_EQ(table.indexPathForEditingRow(), (IndexPath{0, 1}));
    QPushButton *button = table.deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), "Delete");
    // QRect::right() is left plus width minus one, so 319 is flush with the edge of the 320 wide
    // table.
    EXPECT_EQ(button->geometry().right(), 319);
    EXPECT_EQ(button->geometry().top(), 44);
    EXPECT_EQ(table.contentOffset(), QPointF(0, 0)) << "a swipe does not scroll";

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(source.committed.size(), 1u);
    EXPECT_EQ(source.committed[0].first, TableViewCellEditingStyle::Delete);
    EXPECT_EQ(source.committed[0].second, (IndexPath{0, 1}));
    EXPECT_EQ(delegate.events.last(), "didEndEditing 0.1");
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_FALSE(table.indexPathForEditingRow());
    EXPECT_EQ(table.deleteConfirmationButton(), nullptr);
    EXPECT_FALSE(delegate.events.contains("didSelect 0.1"));
}

TEST_F(TableViewSwipeTest, RowsThatCannotBeEditedIgnoreTheSwipe)
{
    swipeLeft(0);
    EXPECT_FALSE(table.indexPathForEditingRow());
    EXPECT_TRUE(delegate.events.isEmpty());

    struct NoDelete : RecordingTableDelegate
    {
        TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView *, const IndexPath &) override
        {
            return TableViewCellEditingStyle::None;
        }
    } noDelete;
    // The source allows row 1, but the delegate's None style still has to stop the swipe.
    table.setDelegate(&noDelete);
    swipeLeft(1);
    EXPECT_FALSE(table.indexPathForEditingRow());
    EXPECT_TRUE(source.committed.empty());
    // noDelete is a local that ends with this test, before TearDown runs, so the table must not
    // keep it.
    table.setDelegate(&delegate);
}

TEST_F(TableViewSwipeTest, TapOrSwipeBackClosesWithoutCommittingOrSelecting)
{
    swipeLeft(2);
    // The tap lands on row 0 while row 2 is open. It is used up by closing the edit, hence no
    // willSelect.
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(100, 22));
    EXPECT_EQ(delegate.events, (QStringList{"willBeginEditing 0.2", "didEndEditing 0.2"}));

    delegate.events.clear();
    swipeLeft(2);
    drag(&table, QPoint(100, 2 * 44 + 22), QPoint(200, 2 * 44 + 22));
    EXPECT_EQ(delegate.events, (QStringList{"willBeginEditing 0.2", "didEndEditing 0.2"}));

    // Swiping another row moves the button there.
    delegate.events.clear();
    swipeLeft(1);
    // Closes row 1 explicitly, so the next swipe starts with no row open.
    table.endEditingRow();
    swipeLeft(2);
    EXPECT_EQ(table.indexPathForEditingRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(source.committed.empty());

    // Reloading ends the edit: the row may be gone.
    table.reloadData();
    EXPECT_FALSE(table.indexPathForEditingRow());
    EXPECT_EQ(delegate.events.last(), "didEndEditing 0.2");
}
