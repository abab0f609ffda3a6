#include "app/services/Global.h"
#include "tests/app/screenkit/global/GlobalTestSupport.h"

#include <QCoreApplication>
#include <QNetworkInformation>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Global's monitor is made on the first question, whichever thread asks. A
// backend loaded on a worker thread would never report (that thread has no
// event loop), and one not loaded at all leaves the app "online" for good:
// the backend must start on the main thread either way. Meaningful as the
// process's first question, as ctest runs it.
TEST(GlobalOnlineTest, AFirstQuestionFromAWorkerStartsTheBackendOnTheMainThread)
{
    if (QNetworkInformation::availableBackends().isEmpty())
        GTEST_SKIP() << "no network information backend on this system";

    std::thread([] { Global::isOnline(); }).join();

    kova::test::drainEvents();
    const QNetworkInformation *backend = QNetworkInformation::instance();
    ASSERT_NE(backend, nullptr) << "the backend was never started";
    EXPECT_EQ(backend->thread(), QCoreApplication::instance()->thread());

    const auto reachability = backend->reachability();
    const bool backendOnline = reachability != QNetworkInformation::Reachability::Disconnected
        && reachability != QNetworkInformation::Reachability::Local;
    EXPECT_EQ(Global::isOnline(), backendOnline);
}

} // namespace
