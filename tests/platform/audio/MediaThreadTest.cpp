// The media thread given up on a call that never returned: when the call
// does return after all, the thread is ended at shutdown like the others,
// so that the process does not tear down with it still turning.

#include "platform/audio/MediaThread.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

using platform::audio::MediaThread;

TEST(MediaThreadShutdown, AGivenUpThreadWhoseCallReturnsAfterAllIsEndedAtShutdown)
{
    MediaThread::setTimeLimitMsecs(200);
    const auto release = std::make_shared<QSemaphore>();
    const auto returned = std::make_shared<std::atomic<bool>>(false);
    const auto held = MediaThread::shared();
    QThread *thread = held->context()->thread();
    held->run(QStringLiteral("a call that returns late"), [release, returned] {
        release->tryAcquire(1, 30000);
        *returned = true;
    });
    // The limit is kept on the wall clock, by the media thread's watch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->isStuck(); }, 10000));
    MediaThread::setTimeLimitMsecs(5000);
    release->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return returned->load(); }, 10000));

    MediaThread::shutDownAll();
    EXPECT_TRUE(thread->wait(QDeadlineTimer(0))) << "the thread still turns after the shutdown";
}

} // namespace
