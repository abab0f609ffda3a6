/*
 * Checks that cancelling a task also cancels the task that replaces it, whichever of the two steps
 * comes first. One test sets the replacement and then cancels the first task; the other cancels
 * first and sets the replacement afterwards. Completions count their calls in a shared Counted,
 * which the tests wait on because a cancel is reported later, through the event loop.
 */
#include "platform/network/HttpSessionManager.h"
#include "platform/network/NetworkErrors.h"
#include "tests/platform/network/NetworkTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

struct Counted
{
    int calls = 0;
    std::optional<Error> error;
};

// The completion shares ownership of the counter, so it may outlive the test body that reads it.
HttpTask::DataCompletion count(const std::shared_ptr<Counted> &into)
{
    return [into](const HttpTaskPtr &, const std::optional<HttpResponse> &, const QVariant &,
                  const std::optional<Error> &error) {
        ++into->calls;
        into->error = error;
    };
}

HttpRequest anyRequest()
{
    HttpRequest request;
    // No task is resumed before it has been cancelled, so nothing has to answer at this URL.
    request.url = QUrl(QStringLiteral("https://127.0.0.1:9/never"));
    return request;
}

TEST(TaskReplacementTest, AReplacementIsAnnouncedAndCancelledWithTheFirstTask)
{
    HttpSessionManager session;
    auto firstDone = std::make_shared<Counted>();
    auto nextDone = std::make_shared<Counted>();
    HttpTaskPtr first = session.dataTask(anyRequest(), nullptr, nullptr, count(firstDone));
    HttpTaskPtr next = session.dataTask(anyRequest(), nullptr, nullptr, count(nextDone));

    HttpTaskPtr announced;
    first->addReplacementObserver([&announced](const HttpTaskPtr &task) { announced = task; });
    // The observer has to be added first, and it is called before replaceWith returns: the next
    // line reads its result without waiting.
    first->replaceWith(next);
    EXPECT_EQ(announced, next);
    EXPECT_EQ(first->replacement(), next);

    // Only the first task is cancelled here, so a cancel error in nextDone can only have come
    // through the replacement link.
    first->cancel();
    ASSERT_TRUE(kova::test::waitUntil([&] { return nextDone->calls > 0 && firstDone->calls > 0; }));
    EXPECT_TRUE(next->isCancelRequested());
    ASSERT_TRUE(nextDone->error);
    EXPECT_TRUE(NetworkErrors::isCancelled(*nextDone->error));
}

TEST(TaskReplacementTest, AReplacementOfACancelledTaskIsCancelledAndNotAnnounced)
{
    HttpSessionManager session;
    HttpTaskPtr first = session.dataTask(anyRequest(), nullptr, nullptr, nullptr);
    auto nextDone = std::make_shared<Counted>();
    HttpTaskPtr next = session.dataTask(anyRequest(), nullptr, nullptr, count(nextDone));
    bool announced = false;
    first->addReplacementObserver([&announced](const HttpTaskPtr &) { announced = true; });

    first->cancel();
    first->replaceWith(next);
    EXPECT_FALSE(announced);
    EXPECT_TRUE(next->isCancelRequested());
    ASSERT_TRUE(kova::test::waitUntil([&] { return nextDone->calls > 0; }));
    // Resuming a task whose cancel was already delivered must not complete it again. Draining the
    // events gives a late second call the chance to raise the count above 1.
    next->resume();
    kova::test::drainEvents();
    EXPECT_EQ(nextDone->calls, 1);
}

} // namespace
