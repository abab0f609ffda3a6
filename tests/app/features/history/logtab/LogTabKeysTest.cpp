// The Log's runs by the keyboard alone, keys given to the window as a
// person's keys arrive: Tab reaches the list, Down walks to a run's row,
// Return opens the run's page and Delete offers the row's delete button;
// the charts above the list turn by the arrows.
#include "tests/app/features/history/logtab/LogTabTestSupport.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/Screenshot.h"

#include "app/features/history/logtab/KovaLogListHeadOverView.h"
#include "app/features/history/logtab/KovaLogListHeadView.h"
#include "app/features/history/logtab/KovaPlotView.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/tables/ScrollView.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/PageControl.h"

#include <QAccessible>

namespace kova::test {
namespace {

class LogTabKeysTest : public LogTabTest, public ::testing::WithParamInterface<int>
{
protected:
    void press(Qt::Key key) { pressKey(&shell->window(), key); }
    // Tab to the list, then Down until the keyboard is on `row` (drawn
    // highlighted).
    ::testing::AssertionResult walkTo(const platform::ui::IndexPath &row)
    {
        if (::testing::AssertionResult reached = tabTo(table()); !reached)
            return reached;
        for (int i = 0; i < 40; ++i) {
            platform::ui::TableViewCell *cell = table()->cellForRowAtIndexPath(row);
            if (cell && cell->isHighlighted())
                return ::testing::AssertionSuccess();
            press(Qt::Key_Down);
        }
        return ::testing::AssertionFailure() << "Down never reached row " << row.section << "." << row.row;
    }
};

// Day 4 with two runs and day 9 with one more, which lists first.
TEST_P(LogTabKeysTest, ReturnOnARunsRowOpensItsPage)
{
    const QList<std::shared_ptr<WorkoutLogRecord>> runs{makeLog(4, 10), makeLog(4, 20), makeLog(9, 30)};
    m_logs->saveContext();
    openShell();
    const auto row = rowOf(runs.at(GetParam()));
    ASSERT_TRUE(row.has_value());
    const auto &model = tab()->logListArray()[row->section][row->row];

    ASSERT_TRUE(walkTo(*row));
    press(Qt::Key_Return);
    ASSERT_EQ(pagers.size(), 1);
    EXPECT_EQ(pagers.last()->workoutIndex, int(model->index()));
    EXPECT_EQ(pagers.last()->workoutInstance, int(model->innerIndex()));
}

INSTANTIATE_TEST_SUITE_P(Runs, LogTabKeysTest, ::testing::Values(0, 1));

TEST_F(LogTabTest, DeleteOnARunsRowOffersItsDeleteButtonAndReturnDeletesIt)
{
    const auto first = makeLog(4, 10);
    const auto second = makeLog(4, 20);
    m_logs->saveContext();
    openShell();
    const auto row = rowOf(second);
    ASSERT_TRUE(row.has_value());
    ASSERT_TRUE(tabTo(table()));
    for (int i = 0; i < 40; ++i) {
        platform::ui::TableViewCell *cell = table()->cellForRowAtIndexPath(*row);
        if (cell && cell->isHighlighted())
            break;
        pressKey(&shell->window(), Qt::Key_Down);
    }
    pressKey(&shell->window(), Qt::Key_Delete);
    ASSERT_NE(table()->deleteConfirmationButton(), nullptr);
    pressKey(&shell->window(), Qt::Key_Return);
    EXPECT_FALSE(rowOf(second).has_value()) << "the run is still listed";
    EXPECT_TRUE(rowOf(first).has_value());
}

// The charts above the list are pages a swipe turns: by keyboard, Tab
// reaches them and the arrows turn them, and each page says what it shows.
TEST_F(LogTabTest, TabReachesTheChartsAndTheArrowsTurnTheirNamedPages)
{
    makeLog(4, 10);
    m_logs->saveContext();
    openShell();
    KovaLogListHeadView *head = tab()->headView();
    ASSERT_NE(head, nullptr);
    platform::ui::ScrollView *pages = head->scrollView();
    ASSERT_TRUE(tabTo(pages));
    EXPECT_EQ(pages->accessibleName(), QStringLiteral("Charts"));
    EXPECT_TRUE(platform::ui::KeyboardControl::hasKeyboardFocus(pages)) << "its ring shows";
    const QStringList expected{QStringLiteral("Overview"), QStringLiteral("Distance chart"),
                               QStringLiteral("Pace chart")};
    // A turn runs on the app's clock.
    auto *clock = dynamic_cast<platform::ManualClock *>(&platform::Clock::current());
    ASSERT_NE(clock, nullptr);
    const auto turn = [&](Qt::Key key) {
        pressKey(&shell->window(), key);
        clock->advance(1.0);
    };
    for (int page = 0; page < 3; ++page) {
        if (page > 0)
            turn(Qt::Key_Right);
        EXPECT_EQ(head->pageControl()->currentPage(), page);
        EXPECT_EQ(pages->accessibleDescription(), expected.at(page));
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(pages);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), QAccessible::Slider);
        EXPECT_EQ(reader->text(QAccessible::Value), expected.at(page)) << "read out";
    }
    turn(Qt::Key_Left);
    EXPECT_EQ(head->pageControl()->currentPage(), 1);
    saveScreenshot(shell->window(), QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR "/logtab-keys-distance-chart.png"));
    EXPECT_EQ(head->overView()->accessibleName(), expected.at(0));
    EXPECT_EQ(head->distancePlotView()->accessibleName(), expected.at(1));
    EXPECT_EQ(head->pacePlotView()->accessibleName(), expected.at(2));
}

// The charts sit above the list: Tab goes from the charts to the list, and
// from the list on to what follows it, never back up to the charts.
TEST_F(LogTabTest, TabGoesFromTheChartsToTheListAndNeverBackUp)
{
    makeLog(4, 10);
    makeLog(9, 20);
    m_logs->saveContext();
    openShell();
    platform::ui::ScrollView *pages = tab()->headView()->scrollView();
    ASSERT_TRUE(tabTo(pages));
    pressKey(&shell->window(), Qt::Key_Tab);
    EXPECT_TRUE(table()->hasFocus()) << "after the charts: " << qPrintable(describeWidget(QApplication::focusWidget()));
    pressKey(&shell->window(), Qt::Key_Down);
    pressKey(&shell->window(), Qt::Key_Tab);
    EXPECT_FALSE(pages->hasFocus()) << "Tab went from the list back up to the charts";
    pressKey(&shell->window(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(table()->hasFocus()) << "Shift+Tab: " << qPrintable(describeWidget(QApplication::focusWidget()));
    pressKey(&shell->window(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(pages->hasFocus()) << "Shift+Tab from the list: "
                                   << qPrintable(describeWidget(QApplication::focusWidget()));
}

} // namespace
} // namespace kova::test
