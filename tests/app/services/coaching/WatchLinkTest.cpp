/*
 * Checks the link between the phone's running workout and the watch, using an in-process session
 * and a clock moved by hand. A watch message goes through the connectivity manager to its
 * delegate, usually a workout helper, and comes back as a reply map. In the other direction, calls
 * on the helper change a workout snapshot, which is archived and sent while the watch is
 * reachable. The manager and the default session are shared by the process, so the fixture sets
 * them up and clears them around its tests. Further tests cover time arithmetic, the archive
 * layout and the shared defaults.
 */
#include "app/services/coaching/SharedWatchDefaults.h"
#include "app/services/coaching/WCEvent.h"
#include "app/services/coaching/WCMessageHandler.h"
#include "app/services/coaching/WatchConnectivityManager.h"
#include "app/services/coaching/WorkoutWatchHelper.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/archive/ArchiveFormat.h"
#include "platform/codec/PropertyList.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/watch/InProcessWatchSession.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSet>

namespace {

// A whole second, so the quarter and half second offsets used below stay exact both as doubles and
// as milliseconds.
constexpr double kStart = 1'700'000'000.0;

// Fractions of a second survive down to the millisecond: kStart + 1900.25 becomes 1700001900250
// ms. Anything finer is cut off by the cast.
QDateTime at(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds * 1000));
}

// The run engine's side: takes the watch's commands on the main thread and
// toggles the pause through the helper as the engine does.
class FakeEngine : public WorkoutWatchDelegate
{
public:
    void receivedWatchEvent(quint32 eventType, const QVariant &timestamp) override
    {
        // Once false it stays false, so a single call on another thread is still visible at the
        // end of the test.
        onMainThread = onMainThread && platform::Dispatch::isMainThread();
        events.append(eventType);
        timestamps.append(timestamp);
        if (eventType != WCEventType::Pause && eventType != WCEventType::Resume)
            return;
        // Pause and resume both flip the state, whichever was sent, so the same command sent twice
        // pauses and then resumes. The flag changes even when the helper is gone.
        paused = !paused;
        if (const auto h = helper.lock())
            paused ? h->pause() : h->resume();
    }

    // Weak, so the engine does not keep the helper alive; the test owns it and must set this
    // before sending a pause.
    std::weak_ptr<WorkoutWatchHelper> helper;
    QList<quint32> events;
    QVariantList timestamps;
    bool paused = false;
    bool onMainThread = true;
};

// A delegate offering the two optional requests the phone's helper leaves
// out.
class OfferingDelegate : public WatchConnectivityManagerPhoneDelegate
{
public:
    bool offersSyncWithWorkout() const override { return true; }
    bool syncWithWorkout(const std::shared_ptr<WCWorkout> &workout) override
    {
        // Null is recorded too, so a test can tell a request with unreadable data from one that
        // was never passed on.
        synced.append(workout);
        return workout != nullptr;
    }
    bool offersCurrentWorkout() const override { return true; }
    std::shared_ptr<WCWorkout> currentWorkout() override { return current; }

    std::shared_ptr<WCWorkout> current;
    QList<std::shared_ptr<WCWorkout>> synced;
};

// Gives a test a fresh session with the connectivity manager attached to it. The watch starts out
// of reach, and no workout helper exists until the test creates one.
class WatchLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        kova::test::resetAppData();
        // The default session has to be in place before activeSession(), which attaches the
        // manager to it. Waiting for idle then keeps activation work from running into the test
        // body.
        platform::WatchSession::setDefaultSession(session);
        WatchConnectivityManager::sharedInstance().activeSession();
        ASSERT_TRUE(session->waitUntilIdle());
    }

    void TearDown() override
    {
        // The manager outlives the fixture, so a delegate left here would answer the next test's
        // messages.
        WatchConnectivityManager::sharedInstance().setDelegate({});
        platform::WatchSession::setDefaultSession(nullptr);
        session->setDelegate(nullptr);
    }

    // Call this before creating a helper when counting messages: with a helper listening, becoming
    // reachable sends a full snapshot by itself. The event loop is turned once so that work queued
    // for the main thread is done on return. A failed assertion here leaves only this method, not
    // the calling test.
    void becomeReachable()
    {
        session->setReachable(true);
        ASSERT_TRUE(session->waitUntilIdle());
        QCoreApplication::processEvents();
    }

    // Holds the reply map if there was one. Tests look at the engine and the helper right after it
    // returns, so it must not return before the message is handled.
    std::optional<QVariantMap> fromWatch(const QVariantMap &message)
    {
        return session->deliverFromWatchAndWait(message);
    }

    // The snapshots the watch received, decoded.
    QList<std::shared_ptr<WCWorkout>> sentWorkouts() const
    {
        // Keeps the order of delivery, one entry for a message. An entry is null when its data
        // cannot be decoded, so check it before use.
        QList<std::shared_ptr<WCWorkout>> workouts;
        for (const QVariantMap &message : session->deliveredMessages())
            workouts.append(WCWorkout::fromArchivedData(message.value(WCMessageHandler::kObjectKey).toByteArray()));
        return workouts;
    }

    // Starts anew at kStart for a test and moves only when told, which lets the tests compare
    // times exactly.
    platform::ScopedManualClock clock{kStart};
    std::shared_ptr<platform::InProcessWatchSession> session = std::make_shared<platform::InProcessWatchSession>();
};

// Sets the fields the archive tests read back. The fractions are multiples of a quarter, which a
// double holds exactly, so the tests can compare with plain equality after a round trip.
std::shared_ptr<WCWorkout> filledWorkout()
{
    auto workout = std::make_shared<WCWorkout>();
    workout->setTotalTime(1800);
    workout->pausedTime = 12.5;
    workout->startDate = at(kStart);
    workout->endDate = at(kStart + 1900.25);
    workout->updateDate = at(kStart + 60);
    workout->workoutId = QStringLiteral("w-1");
    workout->workoutIndex = 26;
    workout->status = WCWorkout::Paused;
    workout->isMetric = true;
    workout->distance = 1.25;
    workout->pace = 612.5;
    workout->leftTime = 1740;
    // A new workout already owns an exercise, so it is filled in place and not replaced.
    WCExercise &step = *workout->currentExercise;
    step.setTotalTime(90);
    step.pausedTime = 3;
    step.startDate = at(kStart + 60);
    step.exerciseId = QStringLiteral("e-1");
    step.type = 3;
    step.index = 4;
    step.name = QStringLiteral("Run");
    return workout;
}

} // namespace

// --- Records ---

struct TimeStringCase
{
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char *name;
    qint64 seconds;
    const char *minutesSeconds;
    const char *hoursMinutesSeconds;
};

class WCEventTimeStrings : public testing::TestWithParam<TimeStringCase>
{
};

TEST_P(WCEventTimeStrings, FormatsSeconds)
{
    EXPECT_EQ(WCEvent::minutesSecondsString(GetParam().seconds), GetParam().minutesSeconds);
    EXPECT_EQ(WCEvent::hoursMinutesSecondsString(GetParam().seconds), GetParam().hoursMinutesSeconds);
}

// The first form does not roll minutes over into hours: 3725 s is 62 * 60 + 5, so "62:05", while
// the second gives 1 h 2 min 5 s. Minutes are padded to two digits in both, hours are not padded.
INSTANTIATE_TEST_SUITE_P(Records, WCEventTimeStrings,
                         testing::Values(TimeStringCase{"Zero", 0, "00:00", "0:00:00"},
                                         TimeStringCase{"UnderAMinute", 59, "00:59", "0:00:59"},
                                         TimeStringCase{"TenMinutes", 600, "10:00", "0:10:00"},
                                         TimeStringCase{"MinutesPastAnHour", 3725, "62:05", "1:02:05"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WCEventDerivedValues, CountDownFromTheClockWithPausesAdded)
{
    platform::ScopedManualClock clock(kStart);
    WCExercise step;
    EXPECT_EQ(step.totalTimeString(), "00:00");
    EXPECT_EQ(step.realLeftTimeString(), "00:00");
    EXPECT_EQ(step.realRunTimeString(), "00:00");
    EXPECT_EQ(step.currentRunTime(), 0);

    // A total alone does not start the countdown; without a start date the time left reads as
    // zero, not as 300 s.
    step.setTotalTime(300);
    EXPECT_EQ(step.totalTimeString(), "05:00");
    EXPECT_EQ(step.realLeftTimeString(), "00:00");   // not started

    step.startDate = at(kStart);
    step.pausedTime = 10;
    clock.clock.advance(100.7);   // whole seconds run: 100
    // 300 planned - 100 run + 10 paused = 210 s, or 03:30. The run time string ignores the pause
    // and shows the full 100 s as 01:40.
    EXPECT_EQ(step.realLeftTime(), 210u);
    EXPECT_EQ(step.realLeftTimeString(), "03:30");
    EXPECT_EQ(step.realRunTimeString(), "01:40");

    clock.clock.setNow(kStart + 400);   // over time: nothing left, never negative
    // 300 - 400 + 10 would be -90, which an unsigned result would turn into a huge number, so it
    // has to stop at zero.
    EXPECT_EQ(step.realLeftTime(), 0u);
    EXPECT_EQ(step.realLeftTimeString(), "00:00");

    // The hours form begins only past the hour: 3600 s still reads 60:00, and 3601 s is the first
    // to read 1:00:01.
    clock.clock.setNow(kStart + 3600);
    EXPECT_EQ(step.realRunTimeString(), "60:00");
    clock.clock.setNow(kStart + 3601);
    EXPECT_EQ(step.realRunTimeString(), "1:00:01");
}

TEST(WCEventDerivedValues, WorkoutCountsFromItsUpdateDateOrElseFromItsStart)
{
    platform::ScopedManualClock clock(kStart);
    WCWorkout workout;
    workout.setTotalTime(1800);
    workout.startDate = at(kStart);
    // 1800 planned - 30 since the start = 1770 s, or 29:30.
    clock.clock.advance(30);

    // Before the first step set a left time: the planned total from the start.
    EXPECT_EQ(workout.realLeftTime(), 1770u);
    EXPECT_EQ(workout.realLeftTimeString(), "29:30");

    workout.leftTime = 1500;
    workout.updateDate = at(kStart + 30);
    workout.pausedTime = 5;
    clock.clock.advance(10.5);
    // Now counted from the update date: the clock stands 10.5 s after it, of which 10 whole
    // seconds count, so 1500 - 10 + 5 = 1495 s, or 24:55. The planned 1800 s no longer matter.
    EXPECT_EQ(workout.realLeftTime(), 1495u);
    EXPECT_EQ(workout.realLeftTimeString(), "24:55");

    clock.clock.advance(2000);
    EXPECT_EQ(workout.realLeftTimeString(), "00:00");
}

TEST(WCWorkoutArchive, RoundTripsThroughTheRegisteredDecoders)
{
    const std::shared_ptr<WCWorkout> original = filledWorkout();
    const std::optional<QByteArray> data = original->archivedData();
    ASSERT_TRUE(data.has_value());

    const std::shared_ptr<WCWorkout> copy = WCWorkout::fromArchivedData(*data);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->totalTime(), 1800);
    // The archive has no key for this string, so it must follow from the decoded total: 1800 s is
    // 30:00.
    EXPECT_EQ(copy->totalTimeString(), "30:00");
    EXPECT_EQ(copy->pausedTime, 12.5);
    EXPECT_EQ(copy->startDate, original->startDate);
    EXPECT_EQ(copy->endDate, original->endDate);
    EXPECT_EQ(copy->updateDate, original->updateDate);
    EXPECT_EQ(copy->workoutId, "w-1");
    EXPECT_EQ(copy->workoutIndex, 26u);
    EXPECT_EQ(copy->status, WCWorkout::Paused);
    EXPECT_TRUE(copy->isMetric);
    EXPECT_EQ(copy->distance, 1.25);
    EXPECT_EQ(copy->pace, 612.5);
    EXPECT_EQ(copy->leftTime, 1740u);
    const WCExercise &step = *copy->currentExercise;
    EXPECT_EQ(step.totalTime(), 90);
    EXPECT_EQ(step.totalTimeString(), "01:30");
    EXPECT_EQ(step.pausedTime, 3);
    EXPECT_EQ(step.startDate, original->currentExercise->startDate);
    EXPECT_EQ(step.exerciseId, "e-1");
    EXPECT_EQ(step.type, 3);
    EXPECT_EQ(step.index, 4u);
    EXPECT_EQ(step.name, "Run");

    // A fresh snapshot: no dates and no ids come back as none.
    const std::shared_ptr<WCWorkout> fresh = WCWorkout::fromArchivedData(*WCWorkout().archivedData());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->startDate.isValid());
    // Tests for null, not just empty, so that a missing id stays distinct from an empty one.
    EXPECT_TRUE(fresh->workoutId.isNull());
    ASSERT_NE(fresh->currentExercise, nullptr);
    EXPECT_TRUE(fresh->currentExercise->exerciseId.isNull());

    // Unreadable data gives a null workout and not an empty one, so callers have to check the
    // result.
    EXPECT_EQ(WCWorkout::fromArchivedData(QByteArray("not an archive")), nullptr);
}

// Reads the raw property list and not the decoder's result, since a round trip would still pass if
// writer and reader changed a key or type together.
TEST(WCWorkoutArchive, WritesTheWatchFormat)
{
    using platform::PlistUid;
    const std::optional<QByteArray> data = filledWorkout()->archivedData();
    ASSERT_TRUE(data.has_value());
    // A failed parse turns into an empty map, so the checks below fail instead of reading a
    // missing value.
    const QVariantMap archive = platform::PropertyList::parse(*data).value_or(QVariant()).toMap();
    const QVariantList objects = archive.value("$objects").toList();
    // Objects lie in one flat list and refer to each other by index, a PlistUid. Following a
    // reference to something that is not a map, or past the end of the list, gives an empty map.
    const auto object = [&](const QVariant &uid) { return objects.value(uid.value<PlistUid>().value).toMap(); };
    const auto classChain = [&](const QVariantMap &instance) {
        return object(instance.value("$class")).value("$classes").toStringList();
    };

    const QVariantMap workout = object(archive.value("$top").toMap().value("root"));
    EXPECT_EQ(classChain(workout), (QStringList{"WCWorkout", "WCEvent", "NSObject"}));
    const QSet<QString> workoutKeys{"$class",      "totalTime",    "pausedTime",      "startDate", "endDate",
                                    "updateDate",  "workoutId",    "workoutIndex",    "status",    "currentExercise",
                                    "isMetric",    "distance",     "pace",            "leftTime"};
    // Comparing whole sets catches an extra key as well as a missing one.
    EXPECT_EQ(QSet<QString>(workout.keyBegin(), workout.keyEnd()), workoutKeys);
    // Types are checked apart from values: a whole number such as the 1800 of totalTime must still
    // be written as a real, and the counters below as integers.
    for (const char *key : {"totalTime", "pausedTime", "distance", "pace"})
        EXPECT_EQ(workout.value(key).typeId(), QMetaType::Double) << key;
    for (const char *key : {"workoutIndex", "status", "leftTime"})
        EXPECT_EQ(workout.value(key).typeId(), QMetaType::LongLong) << key;
    EXPECT_EQ(workout.value("isMetric").typeId(), QMetaType::Bool);
    // object() yields an empty map for a string, which shows that the id is stored bare and not
    // wrapped in an object; the next line reads its text.
    EXPECT_EQ(object(workout.value("workoutId")).isEmpty(), true);   // a plain string object
    EXPECT_EQ(objects.value(workout.value("workoutId").value<PlistUid>().value).toString(), "w-1");
    EXPECT_EQ(object(workout.value("startDate")).value("NS.time").typeId(), QMetaType::Double);

    const QVariantMap step = object(workout.value("currentExercise"));
    EXPECT_EQ(classChain(step), (QStringList{"WCExercise", "WCEvent", "NSObject"}));
    const QSet<QString> stepKeys{"$class", "totalTime", "pausedTime", "startDate", "exerciseId", "type", "index", "name"};
    EXPECT_EQ(QSet<QString>(step.keyBegin(), step.keyEnd()), stepKeys);
    EXPECT_EQ(step.value("type").typeId(), QMetaType::LongLong);
    EXPECT_EQ(step.value("index").typeId(), QMetaType::LongLong);

    // Absent, not nil, when there is no date or id.
    const QVariantMap freshArchive = platform::PropertyList::parse(*WCWorkout().archivedData())->toMap();
    const QVariantList freshObjects = freshArchive.value("$objects").toList();
    const QVariantMap fresh =
        freshObjects.value(freshArchive.value("$top").toMap().value("root").value<PlistUid>().value).toMap();
    for (const char *key : {"startDate", "endDate", "updateDate", "workoutId"})
        EXPECT_FALSE(fresh.contains(key)) << key;
}

// --- Messages from the watch ---

TEST_F(WatchLinkTest, CommandWithNoWorkoutOpenIsAnsweredNo)
{
    clock.clock.advance(2.5);
    const std::optional<QVariantMap> reply =
        fromWatch({{"WCEventType", 5u}, {"WCTimestamp", QDateTime::currentDateTimeUtc()}});
    ASSERT_TRUE(reply.has_value());
    // The whole map is compared, so the reply has no other key. Its timestamp is in seconds from
    // the hand-moved clock, not the date the watch sent, which was read from the real clock.
    EXPECT_EQ(*reply, (QVariantMap{{"WCSuccess", false}, {"WCEventType", 5}, {"WCTimestamp", kStart + 2.5}}));
}

TEST_F(WatchLinkTest, PauseCommandsToggleTheEngineOnTheMainThreadBeforeTheReply)
{
    auto engine = std::make_shared<FakeEngine>();
    const std::shared_ptr<WorkoutWatchHelper> helper = WorkoutWatchHelper::create();
    helper->setDelegate(engine);
    // The engine changes the workout's status through this pointer; without it the commands would
    // be recorded but the status would never become Paused.
    engine->helper = helper;
    helper->startWorkout();

    // One second before the phone's clock, so the check at the end can tell the watch's own
    // timestamp from one made on arrival.
    const QDateTime watchTime = at(kStart - 1);
    const std::optional<QVariantMap> first = fromWatch({{"WCEventType", 1u}, {"WCTimestamp", watchTime}});
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->value("WCSuccess").toBool());
    EXPECT_EQ(first->value("WCEventType").toInt(), 1);
    EXPECT_FALSE(first->contains("WCObject"));
    // The reply follows the engine's reaction.
    EXPECT_EQ(helper->workout()->status, WCWorkout::Paused);

    // The same command once more: the engine toggles, so the workout runs again. It also shows
    // that a command without a timestamp is accepted.
    EXPECT_TRUE(fromWatch({{"WCEventType", 1u}})->value("WCSuccess").toBool());
    EXPECT_EQ(helper->workout()->status, WCWorkout::Running);

    // Next and previous go to the engine too; a message without a reply
    // handler is not handled at all.
    EXPECT_TRUE(fromWatch({{"WCEventType", 5u}})->value("WCSuccess").toBool());
    // A type that arrives as a double counts like an integer.
    EXPECT_TRUE(fromWatch({{"WCEventType", 6.0}})->value("WCSuccess").toBool());
    session->deliverFromWatchAndWait({{"WCEventType", 2u}}, false);

    // The 2 is missing because it was sent without a reply handler.
    EXPECT_EQ(engine->events, (QList<quint32>{1, 1, 5, 6}));
    EXPECT_EQ(engine->timestamps.value(0), QVariant(watchTime));
    EXPECT_TRUE(engine->onMainThread);
}

TEST_F(WatchLinkTest, NewestHelperListensAndAGoneHelperIsAnsweredNo)
{
    auto firstEngine = std::make_shared<FakeEngine>();
    auto secondEngine = std::make_shared<FakeEngine>();
    std::shared_ptr<WorkoutWatchHelper> first = WorkoutWatchHelper::create();
    first->setDelegate(firstEngine);
    // Creating a helper makes it the manager's delegate, so the first one stops hearing the watch
    // although it is still alive.
    std::shared_ptr<WorkoutWatchHelper> second = WorkoutWatchHelper::create();
    second->setDelegate(secondEngine);

    EXPECT_TRUE(fromWatch({{"WCEventType", 5u}})->value("WCSuccess").toBool());
    EXPECT_TRUE(firstEngine->events.isEmpty());
    EXPECT_EQ(secondEngine->events, (QList<quint32>{5}));

    // This drops the test's only reference, so the manager must not own the helper. Nothing falls
    // back to the first helper: the answer is no and its engine still hears nothing.
    second.reset();
    EXPECT_FALSE(fromWatch({{"WCEventType", 5u}})->value("WCSuccess").toBool());
    EXPECT_TRUE(firstEngine->events.isEmpty());
}

TEST_F(WatchLinkTest, SyncAndCurrentWorkoutRequestsAreAnsweredNoByTheWorkoutHelper)
{
    const std::shared_ptr<WorkoutWatchHelper> helper = WorkoutWatchHelper::create();
    helper->startWorkout();
    // Readable data, so the refusal below comes from the helper not offering the request and not
    // from a bad archive.
    const QByteArray watchWorkout = *filledWorkout()->archivedData();

    const std::optional<QVariantMap> sync = fromWatch({{"WCEventType", 7u}, {"WCObject", watchWorkout}});
    ASSERT_TRUE(sync.has_value());
    EXPECT_EQ(sync->value("WCSuccess"), QVariant(false));
    EXPECT_EQ(sync->value("WCEventType").toInt(), 7);
    EXPECT_FALSE(sync->contains("WCObject"));

    const std::optional<QVariantMap> current = fromWatch({{"WCEventType", 8u}});
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->value("WCSuccess"), QVariant(false));
    EXPECT_EQ(current->value("WCEventType").toInt(), 8);
    EXPECT_FALSE(current->contains("WCObject"));
}

TEST_F(WatchLinkTest, OfferedSyncAndCurrentWorkoutAreAskedFor)
{
    auto delegate = std::make_shared<OfferingDelegate>();
    // The test keeps its own reference to the delegate, as the manager cannot be relied on to keep
    // it alive.
    WatchConnectivityManager::sharedInstance().setDelegate(delegate);

    // No workout to give yet.
    EXPECT_FALSE(fromWatch({{"WCEventType", 8u}})->contains("WCObject"));

    delegate->current = filledWorkout();
    const std::optional<QVariantMap> current = fromWatch({{"WCEventType", 8u}});
    ASSERT_TRUE(current.has_value());
    EXPECT_TRUE(current->value("WCSuccess").toBool());
    // The workout travels in the reply as archived bytes, the same form the watch uses when it
    // sends one.
    const auto sent = WCWorkout::fromArchivedData(current->value("WCObject").toByteArray());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->workoutIndex, 26u);

    // The watch's workout when it is readable data, none otherwise.
    EXPECT_TRUE(fromWatch({{"WCEventType", 7u}, {"WCObject", *filledWorkout()->archivedData()}})
                    ->value("WCSuccess")
                    .toBool());
    // Text is not bytes, so the delegate is asked with a null workout and its own false becomes
    // the answer. Bytes that do not decode go the same way.
    EXPECT_FALSE(fromWatch({{"WCEventType", 7u}, {"WCObject", QStringLiteral("not data")}})
                     ->value("WCSuccess")
                     .toBool());
    EXPECT_FALSE(fromWatch({{"WCEventType", 7u}, {"WCObject", QByteArray("garbage")}})->value("WCSuccess").toBool());
    // All three requests reached the delegate, the two unreadable ones as null. The size is
    // asserted first because the indexing below needs it.
    ASSERT_EQ(delegate->synced.size(), 3);
    ASSERT_NE(delegate->synced[0], nullptr);
    EXPECT_EQ(delegate->synced[0]->currentExercise->name, "Run");
    EXPECT_EQ(delegate->synced[1], nullptr);
    EXPECT_EQ(delegate->synced[2], nullptr);
}

struct EventTypeCase
{
    const char *name;
    QVariant value;
    qint32 expected;
};

class WCMessageHandlerEventType : public testing::TestWithParam<EventTypeCase>
{
};

TEST_P(WCMessageHandlerEventType, ReadsA32BitInteger)
{
    QVariantMap message;
    // An invalid value stands for no key at all, which is how the Missing case is built.
    if (GetParam().value.isValid())
        message.insert(WCMessageHandler::kEventTypeKey, GetParam().value);
    EXPECT_EQ(WCMessageHandler::eventTypeOfMessage(message), GetParam().expected);
}

// Numbers are cut to 32 bits: 6.9 loses its fraction and gives 6, and 2^32 + 8 keeps its low half,
// 8. Text is not parsed even when it holds digits, and a double far out of range gives 0, the same
// as a missing key.
INSTANTIATE_TEST_SUITE_P(
    Messages, WCMessageHandlerEventType,
    testing::Values(EventTypeCase{"Unsigned", QVariant(5u), 5}, EventTypeCase{"Double", QVariant(6.9), 6},
                    EventTypeCase{"WiderThan32Bits", QVariant((Q_INT64_C(1) << 32) + 8), 8},
                    EventTypeCase{"Text", QVariant(QStringLiteral("5")), 0},
                    EventTypeCase{"HugeDouble", QVariant(1e300), 0}, EventTypeCase{"Missing", QVariant(), 0}),
    [](const auto &info) { return std::string(info.param.name); });

// --- The snapshot sent to the watch ---

TEST_F(WatchLinkTest, StatusGoesFromNotStartedThroughPausesToStopped)
{
    // Comes before the helper is created, so no snapshot for reachability is mixed into the list
    // of statuses.
    becomeReachable();
    const std::shared_ptr<WorkoutWatchHelper> helper = WorkoutWatchHelper::create();
    EXPECT_EQ(helper->workout()->status, WCWorkout::NotStarted);

    helper->startWorkout();
    clock.clock.advance(5);
    helper->pause();
    helper->resume();
    helper->stopWorkout();

    QList<qint32> statuses;
    for (const auto &workout : sentWorkouts()) {
        ASSERT_NE(workout, nullptr);
        statuses.append(workout->status);
    }
    // One snapshot for a call: start 1, pause 2, resume 1, stop 4. Creating the helper sends
    // nothing, so NotStarted is absent.
    EXPECT_EQ(statuses, (QList<qint32>{1, 2, 1, 4}));

    const QVariantMap last = session->deliveredMessages().constLast();
    EXPECT_EQ(last.value("WCEventType").toUInt(), 7u);
    // A message to the watch carries its time as a date, unlike a reply, which carries seconds as
    // a number.
    EXPECT_EQ(last.value("WCTimestamp").toDateTime(), at(kStart + 5));
    EXPECT_EQ(sentWorkouts().constLast()->startDate, at(kStart));
    EXPECT_EQ(sentWorkouts().constLast()->endDate, at(kStart + 5));
}

TEST_F(WatchLinkTest, PauseDuringAStepAddsToBothPausedTimes)
{
    becomeReachable();
    const std::shared_ptr<WorkoutWatchHelper> helper = WorkoutWatchHelper::create();
    helper->updateWorkout(QString(), 4, 1800);
    helper->startWorkout();
    helper->updateWorkoutLeftTime(600);
    // The second argument is the step's index and the 300 its planned seconds; both countdowns
    // begin at kStart.
    helper->updateExercise(QString(), 3, 2, QStringLiteral("Jog"), 300, at(kStart));

    clock.clock.advance(60);
    helper->pause();
    clock.clock.advance(40);
    helper->resume();
    clock.clock.advance(20);

    // This snapshot was sent at the resume, 100 s after the start. Its time left is worked out
    // from the clock at reading, now 120 s, so the watch can count down without new messages.
    const std::shared_ptr<WCWorkout> sent = sentWorkouts().constLast();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->pausedTime, 40);
    EXPECT_EQ(sent->currentExercise->pausedTime, 40);
    // 120 s on the clock, 40 of them paused.
    EXPECT_EQ(sent->realLeftTime(), 600u - 80u);
    EXPECT_EQ(sent->currentExercise->realLeftTime(), 300u - 80u);

    // A resume that follows no pause counts nothing again.
    helper->resume();
    EXPECT_EQ(helper->workout()->pausedTime, 40);
}

TEST_F(WatchLinkTest, StepChangeDuringAPauseMovesThePauseSoFarToTheWorkout)
{
    const std::shared_ptr<WorkoutWatchHelper> helper = WorkoutWatchHelper::create();
    helper->startWorkout();
    helper->updateExercise(QString(), 3, 2, QStringLiteral("Jog"), 300, at(kStart));
    helper->pause();
    clock.clock.advance(30);
    // The 30 s paused so far belong to the old step. They go to the workout now, and the new step
    // starts from zero; otherwise it would be credited with a pause from before it began.
    helper->updateExercise(QString(), 4, 1, QStringLiteral("Walk"), 120, at(kStart + 30));
    EXPECT_EQ(helper->workout()->pausedTime, 30);
    EXPECT_EQ(helper->workout()->currentExercise->pausedTime, 0);
    EXPECT_EQ(helper->workout()->currentExercise->name, "Walk");

    clock.clock.advance(10);
    helper->resume();
    // The remaining 10 s count for both: 30 + 10 for the workout, 10 for the new step.
    EXPECT_EQ(helper->workout()->pausedTime, 40);
    EXPECT_EQ(helper->workout()->currentExercise->pausedTime, 10);
}

TEST_F(WatchLinkTest, DistanceIsSentOnlyAfterAHundredthOfAMile)
{
    becomeReachable();
    const std::shared_ptr<WorkoutWatchHelper> helper = WorkoutWatchHelper::create();
    const auto sentDistances = [&] {
        QList<double> distances;
        for (const auto &workout : sentWorkouts())
            distances.append(workout->distance);
        return distances;
    };

    helper->updateDistance(0.004, 700, false);
    EXPECT_TRUE(sentDistances().isEmpty());
    helper->updateDistance(0.012, 690, true);
    EXPECT_EQ(sentDistances(), (QList<double>{0.012}));
    EXPECT_TRUE(sentWorkouts().constLast()->isMetric);
    EXPECT_EQ(sentWorkouts().constLast()->pace, 690);

    // The gap is measured from the last distance sent, not the last one reported. 0.021 is 0.009
    // past 0.012 and is held back; 0.022 is 0.01 past it and goes out, though only 0.001 past the
    // previous call.
    helper->updateDistance(0.012 + 0.009, 680, true);
    EXPECT_EQ(sentDistances().size(), 1);
    helper->updateDistance(0.012 + 0.01, 670, true);
    EXPECT_EQ(sentDistances().size(), 2);
    // Pace has no message of its own here: the 680 that came with the held-back distance never
    // reached the watch.
    EXPECT_EQ(sentWorkouts().constLast()->pace, 670);
}

TEST_F(WatchLinkTest, NothingIsSentWhileUnreachableAndTheFullSnapshotFollowsReachability)
{
    // Saved before the helper is created, because a new helper takes its unit from this
    // preference.
    UserDefaultsExtension::saveIsUseMeters(true);
    const std::shared_ptr<WorkoutWatchHelper> helper = WorkoutWatchHelper::create();
    EXPECT_TRUE(helper->workout()->isMetric);
    helper->updateWorkout(QString(), 7, 1500);
    helper->startWorkout();
    helper->updateExercise(QString(), 2, 3, QStringLiteral("Run"), 90, at(kStart));
    helper->updateDistance(0.5, 600, true);
    helper->pause();
    EXPECT_FALSE(WatchConnectivityManager::sharedInstance().isReachable());
    EXPECT_TRUE(session->deliveredMessages().isEmpty());
    EXPECT_EQ(session->undeliveredMessageCount(), 0);   // not even tried

    session->setReachable(true);
    // Keeps the event loop turning while it waits, since the snapshot is sent in reaction to the
    // change and not inside setReachable().
    ASSERT_TRUE(platform::waitProcessingEvents([&] { return !session->deliveredMessages().isEmpty(); }));
    // The updates made out of reach are not queued up: one snapshot with the latest state replaces
    // them.
    ASSERT_EQ(sentWorkouts().size(), 1);
    const std::shared_ptr<WCWorkout> sent = sentWorkouts().constFirst();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->workoutIndex, 7u);
    EXPECT_EQ(sent->status, WCWorkout::Paused);
    EXPECT_EQ(sent->distance, 0.5);
    EXPECT_TRUE(sent->isMetric);
    EXPECT_EQ(sent->currentExercise->index, 2u);

    // Going out of reach sends nothing.
    session->setReachable(false);
    // Lets pending work finish first, so that a message sent by mistake would be counted below.
    ASSERT_TRUE(session->waitUntilIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(session->deliveredMessages().size(), 1);
}

TEST_F(WatchLinkTest, UnsupportedPlatformSendsNothing)
{
    platform::WatchSession::setDefaultSession(nullptr);
    WatchConnectivityManager::sharedInstance().activeSession();   // does nothing
    EXPECT_FALSE(WatchConnectivityManager::sharedInstance().isReachable());
    const std::shared_ptr<WorkoutWatchHelper> helper = WorkoutWatchHelper::create();
    helper->startWorkout();
    // The workout is still tracked on the phone; only the sending falls away.
    EXPECT_EQ(helper->workout()->status, WCWorkout::Running);
    EXPECT_TRUE(session->deliveredMessages().isEmpty());
}

// --- The app group's shared store ---

TEST(SharedWatchDefaults, ClearsToGetReadyAndDescribesTheState)
{
    platform::UserDefaults &shared = UserDefaultsExtension::sharedDefaults();
    EXPECT_NE(shared.filePath(), platform::UserDefaults::standard().filePath());

    shared.setInteger(2, UserDefaultsExtension::kStateKey);
    shared.setInteger(3, UserDefaultsExtension::kExerciseTypeKey);
    shared.setBool(true, UserDefaultsExtension::kFreeWorkoutKey);
    shared.setBool(true, UserDefaultsExtension::kMetricKey);
    // The %1 must come out unchanged. Building the text with chained QString::arg() calls would
    // fill it with a later value.
    shared.setObject(QStringLiteral("Run %1"), UserDefaultsExtension::kExerciseTitleKey);
    shared.setObject(QStringLiteral("01:30"), UserDefaultsExtension::kTimeKey);
    shared.setObject(QStringLiteral("30:00"), UserDefaultsExtension::kTotalTimeKey);
    // These floats are exact in binary, so their six printed decimals have no rounding noise.
    shared.setFloat(0.5f, UserDefaultsExtension::kProgressKey);
    shared.setFloat(1.25f, UserDefaultsExtension::kDistanceKey);
    shared.setFloat(600.0f, UserDefaultsExtension::kPaceKey);
    EXPECT_EQ(UserDefaultsExtension::descriptionOfSharedData(),
              "{ state=Paused type=Run freeWorkout=YES metric=YES title=Run %1 time=01:30 totalTime=30:00 "
              "progress=0.500000 distance=1.250000 pace=600.000000 }");

    UserDefaultsExtension::clearSharedData();
    // Clearing removes the key and does not store false. The description then reads missing
    // numbers as 0, and 0 is GetReady for both state and type.
    EXPECT_FALSE(shared.hasObjectForKey(UserDefaultsExtension::kMetricKey));
    EXPECT_EQ(UserDefaultsExtension::safeStringForKey(shared, UserDefaultsExtension::kExerciseTitleKey), "");
    EXPECT_EQ(UserDefaultsExtension::descriptionOfSharedData(),
              "{ state=GetReady type=GetReady freeWorkout=NO metric=NO title= time= totalTime= "
              "progress=0.000000 distance=0.000000 pace=0.000000 }");

    // Neither 5 nor 12 has a name, and the description says so instead of failing.
    shared.setInteger(5, UserDefaultsExtension::kStateKey);
    shared.setInteger(12, UserDefaultsExtension::kExerciseTypeKey);
    EXPECT_TRUE(UserDefaultsExtension::descriptionOfSharedData().startsWith(
        "{ state=InvalidValue type=InvalidValue "));
    // No fixture resets the store around this test, so it clears its own values.
    UserDefaultsExtension::clearSharedData();
}
