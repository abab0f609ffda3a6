// Settings the web engine needs before the test program's QApplication
// exists, made by a static initializer so the shared test main stays as it
// is. Test programs only: the app itself keeps the engine's sandbox.
#include <QByteArray>
#include <QtGlobal>

namespace {

struct WebEngineTestEnvironment
{
    WebEngineTestEnvironment()
    {
        // Test machines run as root in containers, where the engine's sandbox
        // cannot start; there is no GPU and /dev/shm may be tiny. Loopback
        // pages must not go through any proxy of the environment.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--no-sandbox --disable-gpu --disable-dev-shm-usage --no-proxy-server");
    }
};

const WebEngineTestEnvironment environment;

} // namespace
