/*
 * Saves logs built in code, asks the list manager for its sections, and compares the rows with a
 * string of cell types, one digit per row. In these strings 3 is a day without runs, 2 a day with
 * one run, 0 a day with several, 1 a run and 4 the gap after a day. Nine sections hold three days
 * each; the tenth holds index 27 and has no gap.
 */
#include "app/features/history/logtab/KovaLogListDataManager.h"

#include "app/services/history/WorkoutLogRecord.h"
#include "tests/app/services/history/LogStoreFixture.h"

#include <gtest/gtest.h>

namespace kova::test {
namespace {

// The list over a store of its own; logs are built in code.
class LogListModelTest : public ::testing::Test, public LogStoreFixture
{
protected:
    void SetUp() override { openStore(); }
    void TearDown() override { closeStore(); }

    // Status 2 is a completed run, which the list shows; the tag comes back as the log's
    // message(). The setters run after addLog(), so saveContext() has to follow them. m_manager is
    // the fixture's store, not the list manager declared below.
    std::shared_ptr<WorkoutLogRecord> run(qint32 index, double endTime, float miles = 2, float pace = 600,
                                          qint32 status = 2, const QString &tag = {})
    {
        auto log = addLog(index, status, tag);
        log->setWorkoutEndTime(endTime);
        log->setDistance(miles);
        log->setPace(pace);
        m_manager->saveContext();
        return log;
    }
    static QString shape(const KovaLogListDataManager::Section &section)
    {
        QString text;
        for (const auto &row : section)
            text += QString::number(row->cellType());
        return text;
    }
    KovaLogListDataManager manager;
};

TEST_F(LogListModelTest, AnEmptyStoreGivesTenSectionsOfEmptyDays)
{
    const auto list = manager.processLogListArray();
    ASSERT_EQ(list.size(), 10);
    for (int s = 0; s < 9; ++s) {
        EXPECT_EQ(shape(list[s]), "343434") << s;
        // Rows 0, 2 and 4 are the days and the odd rows are gaps, so section 8 runs from index 24
        // to index 26.
        EXPECT_EQ(list[s][0]->index(), quint32(3 * s));
        EXPECT_EQ(list[s][4]->index(), quint32(3 * s + 2));
        EXPECT_EQ(list[s][0]->cellHeight(), 48);
        EXPECT_EQ(list[s][1]->cellHeight(), 10);
    }
    EXPECT_EQ(shape(list[9]), "3");
    EXPECT_EQ(list[9][0]->index(), 27u);
    for (const auto &section : list)
        for (const auto &row : section)
            EXPECT_FALSE(row->showMedal());
}

TEST_F(LogListModelTest, DaysGroupTheirRunsOldestFirstAndTheNewestClosesTheCard)
{
    // End times 300, 100 and 500 are saved out of order, so a, b, c below shows a sort by end time
    // and not the order of saving.
    run(4, 300, 1, 0, 2, "b");
    run(4, 100, 1, 0, 2, "a");
    run(4, 500, 1, 0, 2, "c");
    run(0, 50);
    run(27, 10);
    run(27, 20);
    run(5, 10, 9, 100, 1);  // started, not completed
    run(30, 10, 9, 100, 2); // outside the plan
    const auto list = manager.processLogListArray();
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(shape(list[0]), "2143434");
    EXPECT_EQ(shape(list[1]), "340111434"); // 3 empty, 4 with three runs, 5 empty
    EXPECT_EQ(shape(list[9]), "011");

    const auto &day = list[1];
    EXPECT_EQ(day[2]->count(), 3u);
    QStringList order;
    for (int row = 3; row <= 5; ++row) {
        order << day[row]->log()->message();
        EXPECT_EQ(day[row]->innerIndex(), quint32(row - 3));
        EXPECT_EQ(day[row]->isLastInnerCell(), row == 5);
        EXPECT_EQ(day[row]->index(), 4u);
        EXPECT_EQ(day[row]->cellHeight(), 32);
    }
    EXPECT_EQ(order, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list[0][0]->count(), 1u);
    EXPECT_TRUE(list[0][1]->isLastInnerCell());
    EXPECT_TRUE(list[9][2]->isLastInnerCell());
    EXPECT_FALSE(list[9][1]->isLastInnerCell());
}

// The longest run and the fastest run with a pace carry the medal, told by
// the stored record: an equal-valued twin does not.
TEST_F(LogListModelTest, MedalsGoToTheLongestAndTheFastestRecord)
{
    const auto slowLong = run(27, 10, 8, 700);
    const auto fast = run(3, 20, 2, 300);
    // Pace 0 is the lowest number here but stands for no pace, so the medal for speed goes to the
    // 300 of the run above.
    const auto noPace = run(6, 30, 1, 0);
    const auto plain = run(9, 40, 2, 600);
    const auto list = manager.processLogListArray();
    QMap<WorkoutLogRecord *, bool> medals;
    for (const auto &section : list)
        for (const auto &row : section) {
            if (row->log())
                medals[row->log().get()] = row->showMedal();
            else
                EXPECT_FALSE(row->showMedal());
        }
    EXPECT_TRUE(medals[slowLong.get()]);
    EXPECT_TRUE(medals[fast.get()]);
    EXPECT_FALSE(medals[noPace.get()]);
    EXPECT_FALSE(medals[plain.get()]);
}

TEST_F(LogListModelTest, WithEveryDistanceZeroTheLastOfTheDistanceQueryStillHasTheMedal)
{
    // Pace 0 earns no medal, so the one counted below comes from distance, although both distances
    // are 0.
    run(0, 10, 0, 0);
    run(1, 20, 0, 0);
    const auto list = manager.processLogListArray();
    int medals = 0;
    for (const auto &row : list[0])
        medals += row->showMedal() ? 1 : 0;
    EXPECT_EQ(medals, 1);
}

TEST_F(LogListModelTest, DeletingARunRemovesOnlyThatLog)
{
    const auto keep = run(2, 10);
    const auto gone = run(2, 20);
    manager.deleteWorkoutLog(gone);
    const auto list = manager.processLogListArray();
    // Days 0 and 1 give 3434; day 2 falls from a type 0 header to type 2, with its remaining run
    // at row 5 and the gap after it.
    EXPECT_EQ(shape(list[0]), "343421" "4");
    EXPECT_EQ(list[0][5]->log(), keep);
}

} // namespace
} // namespace kova::test
