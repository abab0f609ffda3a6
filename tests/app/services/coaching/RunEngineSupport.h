/*
 * Gives tests of the run engine a workout built from a short list of steps, a controlled
 * environment to run it in and recorders for what comes out. The fixture's open builds the engine
 * and attaches the listener, and run then moves the manual clock forward, so minutes of a workout
 * pass without waiting. What the engine reports lands in the listener, the fake audio controller
 * and the shared notification centre, where the test reads it.
 */
#pragma once

#include "app/services/coaching/AudioController.h"
#include "app/services/plan/ExerciseItem.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/services/coaching/WorkoutRunHelperDelegate.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/app/Application.h"
#include "platform/app/LocalNotificationCenter.h"
#include "tests/app/services/history/LogStoreFixture.h"

#include <QStringList>

#include <memory>

namespace kova::test {

// Keeps what the engine tells the workout screen.
class RecordingRunListener : public WorkoutRunHelperDelegate
{
public:
    // Keeps the newest values only. Ticks are counted apart from the events, so a long run does
    // not bury the few entries that matter.
    void didTimerUpdate(quint64 left, quint64 exercised, quint64 stepLength, quint64 total) override
    {
        ++ticks;
        lastLeft = left;
        lastExercised = exercised;
        lastStepLength = stepLength;
        lastTotal = total;
    }
    void didCompletedExercise() override { events << QStringLiteral("step"); }
    void didCompletedWorkout() override { events << QStringLiteral("completed"); }
    void didPause() override { events << QStringLiteral("pause"); }
    void didResume() override { events << QStringLiteral("resume"); }

    int ticks = 0;
    quint64 lastLeft = 0;
    quint64 lastExercised = 0;
    quint64 lastStepLength = 0;
    quint64 lastTotal = 0;
    // In order of arrival, so a test can compare the whole sequence, for instance a pause followed
    // by a resume.
    QStringList events;
};

// Stands in for the audio controller: counts the background loop switches.
class FakeWorkoutAudio : public AudioController
{
public:
    // Does not call the base class, so a test run starts no playback.
    void starPlayWorkoutAudio() override { ++started; }
    void endPlayWorkoutAudio() override { ++ended; }
    int started = 0;
    int ended = 0;
};

// One step as a test writes it; makeWorkout turns each into an exercise item.
struct StepSpec
{
    const char *name;
    qint64 type;
    qint64 seconds;
};

// A workout of the given steps; the first is the lead-in that never runs.
inline std::shared_ptr<WorkoutItem> makeWorkout(const QString &name, std::initializer_list<StepSpec> steps)
{
    auto workout = std::make_shared<WorkoutItem>();
    workout->setName(name);
    QList<std::shared_ptr<ExerciseItem>> items;
    for (const StepSpec &spec : steps) {
        auto item = std::make_shared<ExerciseItem>();
        // The name is read as Latin-1, so step names should stay plain ASCII.
        item->setExerciseName(QString::fromLatin1(spec.name));
        item->setExerciseType(spec.type);
        item->setExerciseDurationSeconds(spec.seconds);
        items << item;
    }
    workout->setExerciseItems(items);
    return workout;
}

// A log store of its own, the manual clock, GPS off, notifications only
// recorded and the app in the background (where notifications show).
class RunEngineTest : public ::testing::Test, public LogStoreFixture
{
protected:
    // The surroundings have to be complete before a test calls open, which creates the engine.
    void SetUp() override
    {
        openStore();
        UserDefaultsExtension::saveIsUseGPS(false);
        kovaAppDelegate::shared().setAudCtrl(audio);
        // With no presenter, notifications are recorded but not shown.
        notifications().setPresenter(nullptr);
        notifications().resetRecords();
        platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    }
    void TearDown() override
    {
        // Goes first, while the store and the audio controller it was started with are still in
        // place.
        engine.reset();
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
        notifications().resetRecords();
        kovaAppDelegate::shared().setAudCtrl(nullptr);
        closeStore();
    }

    // One centre serves the whole process, which is why its records are cleared both before and
    // after each test.
    static platform::LocalNotificationCenter &notifications() { return platform::LocalNotificationCenter::shared(); }
    static QStringList notificationTexts()
    {
        QStringList texts;
        for (const auto &n : notifications().scheduledNotifications())
            texts << n.alertBody;
        return texts;
    }

    // Builds the engine for `workout` at `index` (the workout list has it at
    // that position) and listens to it.
    void open(const std::shared_ptr<WorkoutItem> &workout, qint64 index = 0)
    {
        // The same workout fills every place up to the index: index 2 gives a list of three, and
        // the engine opens the last.
        WorkoutRunHelper::WorkoutItems items;
        for (qint64 i = 0; i <= index; ++i)
            items << workout;
        engine = WorkoutRunHelper::initWithWorkoutIndex(index, items);
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(engine);
        engine->setDelgate(listener);
    }
    // Moves the manual clock; no real time passes.
    void run(double seconds) { m_clock.clock.advance(seconds); }

    // gtest builds a new fixture for each test, so these counters and the listener's events start
    // out empty.
    std::shared_ptr<FakeWorkoutAudio> audio = std::make_shared<FakeWorkoutAudio>();
    std::shared_ptr<RecordingRunListener> listener = std::make_shared<RecordingRunListener>();
    std::shared_ptr<WorkoutRunHelper> engine;
};

} // namespace kova::test
