/*
 * Checks the bookkeeping of background tasks, from begin through end or expiry, and the hardware
 * model the device reports. Both keep process-wide state, so the task tests reset the shared
 * instance before and after, and the device test puts the default model back. The exact counts
 * expected here rely on that reset.
 */
#include "platform/app/BackgroundTasks.h"
#include "platform/app/Device.h"

#include <gtest/gtest.h>

namespace {

using platform::BackgroundTasks;

class BackgroundTasksTest : public ::testing::Test
{
protected:
    BackgroundTasksTest() { tasks.reset(); }
    ~BackgroundTasksTest() override { tasks.reset(); }
    BackgroundTasks &tasks = BackgroundTasks::shared();
};

TEST_F(BackgroundTasksTest, BeginAndEndAreRecordedAndEndingTwiceCountsOnce)
{
    const auto first = tasks.beginBackgroundTask(QStringLiteral("watch"), {});
    const auto second = tasks.beginBackgroundTask(QStringLiteral("selector"), {});
    EXPECT_NE(first, platform::kInvalidBackgroundTask);
    EXPECT_NE(first, second);
    EXPECT_EQ(tasks.openTaskCount(), 2);

    tasks.endBackgroundTask(first);
    tasks.endBackgroundTask(first);
    // Neither the repeated end nor the invalid identifier counts, which leaves endedCount() at 1.
    tasks.endBackgroundTask(platform::kInvalidBackgroundTask);
    EXPECT_FALSE(tasks.isOpen(first));
    EXPECT_TRUE(tasks.isOpen(second));
    EXPECT_EQ(tasks.begunCount(), 2);
    EXPECT_EQ(tasks.endedCount(), 1);
}

TEST_F(BackgroundTasksTest, ExpiryRunsEachOpenHandlerOnceAndEndsTheTasks)
{
    int expired = 0;
    // Declared ahead of the call because the handler captures it by reference: the identifier is
    // known only once beginBackgroundTask() has returned.
    platform::BackgroundTaskIdentifier selfEnding = 0;
    selfEnding = tasks.beginBackgroundTask(QStringLiteral("ends itself"), [&] {
        ++expired;
        tasks.endBackgroundTask(selfEnding);
    });
    tasks.beginBackgroundTask(QStringLiteral("forgets to end"), [&] { ++expired; });
    const auto ended = tasks.beginBackgroundTask(QStringLiteral("already ended"), [&] { ++expired; });
    tasks.endBackgroundTask(ended);

    tasks.expireAll();
    EXPECT_EQ(expired, 2);
    EXPECT_EQ(tasks.openTaskCount(), 0);
    // One was ended before expiry, one by its own handler and one by expireAll() after its handler
    // left it open: 1 + 1 + 1 = 3.
    EXPECT_EQ(tasks.endedCount(), 3);
    tasks.expireAll();
    EXPECT_EQ(expired, 2);
}

TEST(DeviceTest, ReportsAPhoneModelSoTheAppTurnsGpsOn)
{
    EXPECT_EQ(platform::Device::sysInfoByName(QStringLiteral("hw.machine")), QStringLiteral("iPhone8,1"));
    EXPECT_TRUE(platform::Device::modelIdentifier().startsWith(QStringLiteral("iPhone")));
    EXPECT_TRUE(platform::Device::sysInfoByName(QStringLiteral("hw.unknown")).isEmpty());

    platform::Device::setModelIdentifier(QStringLiteral("iPad4,6"));
    EXPECT_EQ(platform::Device::sysInfoByName(QStringLiteral("hw.machine")), QStringLiteral("iPad4,6"));
    // An empty identifier brings the default model back.
    platform::Device::setModelIdentifier({});
    EXPECT_EQ(platform::Device::modelIdentifier(), platform::Device::kDesktopModelIdentifier);
}

} // namespace
