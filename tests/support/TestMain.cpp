#include "tests/support/CaseReporter.h"
#include "tests/support/TempHome.h"
#include "platform/dispatch/MainThreadStallLog.h"
#include "platform/views/ApplicationFont.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>

namespace kova::test {
void setUpTempHome(const QString &root); // TempHome.cpp
}

namespace {

// Reports each event it delivers to the stall log, so that every turn of
// the event loop a test takes that runs long is written down with its stack.
class TestApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        platform::MainThreadStallLog::eventDeliveryBegins();
        const bool result = QApplication::notify(receiver, event);
        platform::MainThreadStallLog::eventDeliveryEnds();
        return result;
    }
};

void flushPostedEvents()
{
    for (int round = 0; round < 10 && QCoreApplication::instance(); ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Everything a test writes goes below a throw-away home, never the user's.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kova-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    kova::test::setUpTempHome(home.path());
    // GStreamer keeps what it learnt of the installed plugins in a registry
    // below the cache folder, which is new for every test program: each
    // program that plays a sound or a video would start by loading every
    // plugin of the machine to learn it again. The registry is shared in the
    // build tree instead (GStreamer rescans a plugin that changed, and
    // replaces the file whole).
    if (qEnvironmentVariableIsEmpty("GST_REGISTRY") && QDir().mkpath(QStringLiteral(KOVA_TEST_CACHE_DIR)))
        qputenv("GST_REGISTRY", KOVA_TEST_CACHE_DIR "/gstreamer-registry.bin");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Dates and texts come out the same on every machine, however the test
    // program is started (ctest or by hand).
    qputenv("TZ", "UTC");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LC_ALL");
    tzset();

    TestApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kova"));
    // The program's look, installed as its launch installs it, so that
    // screens lay out and draw in tests as they do in the program.
    platform::ui::installApplicationFont();

    testing::InitGoogleMock(&argc, argv);
    // ctest sets the limit (tests/CMakeLists.txt); by hand it is the same.
    const int caseTimeLimit = qEnvironmentVariableIntValue("KOVA_TEST_CASE_TIMEOUT");
    kova::test::installCaseReporter(caseTimeLimit > 0 ? caseTimeLimit : 120);
    platform::MainThreadStallLog stallLog(QString(), platform::MainThreadStallLog::Turns::EventDelivery);
    const int result = RUN_ALL_TESTS();
    // Events the last test left queued (a decoder thread handing its last
    // references back to the main thread, a deferred delete) run now, as the
    // event loop would have run them. Left for the application's destructor,
    // they are destroyed under its event-queue lock, and an object whose
    // destructor posts an event then deadlocks the program at exit.
    flushPostedEvents();
    return result;
}
