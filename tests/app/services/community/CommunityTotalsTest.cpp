/*
 * Checks how the comment and high five totals of stored workout logs are brought up to date from
 * the community service. Logs are put into a real store, a user signs in, and
 * fetchCommentTotalsCompletion sends the guids and saves what comes back. The results are read
 * after the store has been reopened, so they show what was saved and not what was still in memory.
 */
#include "app/services/community/KovaCommunityAPIManager.h"

#include "tests/app/services/community/CommunityTestSupport.h"
#include "tests/app/services/history/LogStoreFixture.h"

namespace kova::test {
namespace {

// The log list's totals: sent for the completed logs with a guid, answered
// by the stand-in by guid, saved into the store.
class CommentTotalsTest : public CommunityTest, public LogStoreFixture
{
protected:
    // The login and service setup runs first and the store is opened last; TearDown goes the other
    // way round.
    void SetUp() override
    {
        CommunityTest::SetUp();
        reopen();
    }
    void TearDown() override
    {
        closeStore();
        CommunityTest::TearDown();
    }

    // Makes a log with both totals at 9, a value the service never answers here, so a total that
    // was replaced, zeroed or left alone can be told apart. The setters come before the save, or
    // the reopened store would lack their values.
    std::shared_ptr<WorkoutLogRecord> completedLog(qint32 index, const QString &guid)
    {
        auto log = addLog(index, 2, guid);
        log->setWorkoutGuid(guid);
        log->setHighFiveTotal(9);
        log->setCommentTotal(9);
        EXPECT_FALSE(m_manager->saveWorkoutLog(log));
        return log;
    }
};

// Of four logs, only the two completed ones with a guid are asked about. The log without a guid
// and the one added with 1 in place of 2 stay out of the request.
TEST_F(CommentTotalsTest, TheServicesTotalsAreSavedIntoTheLogsOfTheirGuids)
{
    completedLog(0, "g-1");
    completedLog(27, "g-2");
    const auto withoutGuid = completedLog(3, "");
    auto running = addLog(4, 1, "running");
    running->setWorkoutGuid("g-running");
    community.setWorkoutTotals("g-1", 3, 2);
    community.setWorkoutTotals("g-unknown", 5, 5);
    signIn();

    KovaCommunityAPIManager manager;
    // Holds two answers: whether the completion ran at all (has_value) and, inside, the error it
    // was given, which is false on success.
    std::optional<KovaCommunityAPIManager::Error> done;
    manager.fetchCommentTotalsCompletion([&](auto error) { done = error; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(*done);
    EXPECT_EQ(withoutGuid->highFiveTotal(), 0) << "zeroed in memory";

    const auto requests = communityRequests();
    // signIn() clears the recorded requests, so the count covers only what the fetch sent: one
    // request for both guids.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(bodyOf(requests[0]).value("guids").toList(),
              (QVariantList{QVariantMap{{"guid", "g-1"}}, QVariantMap{{"guid", "g-2"}}}));

    // Drops the objects in memory, so the lookups below read what reached the store.
    reopen();
    const auto first = m_manager->workoutLogsByWorkoutByUuid("g-1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->highFiveTotal(), 3);
    EXPECT_EQ(first->commentTotal(), 2);
    EXPECT_EQ(m_manager->workoutLogsByWorkoutByUuid("g-2")->highFiveTotal(), 9) << "no totals answered: unchanged";
}

// A caller must not wait for this completion, because with no guid to ask about it is not called,
// not even with an error.
TEST_F(CommentTotalsTest, WithoutAnyGuidNothingIsSentAndTheCompletionNeverRuns)
{
    completedLog(1, "");
    signIn();
    KovaCommunityAPIManager manager;
    bool called = false;
    manager.fetchCommentTotalsCompletion([&](auto) { called = true; });
    // Lets queued work run first; otherwise a request or a call still waiting in the event loop
    // would go unnoticed.
    drainEvents();
    EXPECT_FALSE(called);
    EXPECT_TRUE(communityRequests().isEmpty());
}

TEST_F(CommentTotalsTest, ATransportFailureReachesTheCompletionAndChangesNothing)
{
    completedLog(0, "g-1");
    // The service does have totals for this log, so a 3 in the store would mean that the failed
    // answer was used.
    community.setWorkoutTotals("g-1", 3, 2);
    community.scriptFault("/fitness/getCommentHighFiveTotals", CommunityEndpoints::Fault::ServerError);
    signIn();
    KovaCommunityAPIManager manager;
    std::optional<KovaCommunityAPIManager::Error> done;
    manager.fetchCommentTotalsCompletion([&](auto error) { done = error; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    reopen();
    // Still the 9 it was saved with: on a failure the stored total is neither replaced nor zeroed.
    EXPECT_EQ(m_manager->workoutLogsByWorkoutByUuid("g-1")->highFiveTotal(), 9);
}

} // namespace
} // namespace kova::test
