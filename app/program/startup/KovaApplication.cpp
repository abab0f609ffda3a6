#include "app/program/startup/KovaApplication.h"

#include "app/services/account/SignOnStartup.h"
#include "app/screenkit/shell/DisplayCheck.h"
#include "app/program/startup/UncaughtExceptionLog.h"
#include "app/program/startup/WindowIcon.h"
#include "platform/foundation/Bundle.h"
#include "platform/views/ApplicationFont.h"
#include "platform/web/WebEngineSandbox.h"

#include <cstdio>

bool KovaApplication::prepareProcess()
{
    // Without a display Qt would abort; say how to run the program instead.
    if (!DisplayCheck::hasDisplay(DisplayCheck::current())) {
        std::fputs(DisplayCheck::howToRunMessage(), stderr);
        return false;
    }
    DisplayCheck::installStartupFatalHandler(kNoDisplayExitCode);
    // The web engine takes the sign-on callback scheme only before it exists.
    SignOnStartup::registerCallbackScheme();
    // Whether web pages can run in the engine's sandbox (not for root, for
    // one) is settled while the process has one thread: the engine reads it
    // from the environment, which is unsafe to change later.
    platform::web::WebEngineSandbox::prepare();
    return true;
}

void KovaApplication::nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("kova"));
    QCoreApplication::setApplicationVersion(platform::Bundle::main().shortVersion());
    QGuiApplication::setDesktopFileName(kDesktopId);
}

// No Qt::AA_ShareOpenGLContexts here: it would load the GL driver at start.
// The web view sets up GL sharing with its first page.
KovaApplication::KovaApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    DisplayCheck::removeStartupFatalHandler();
    nameApplication();
    // The icon the menu entry shows, for the window and the task bar too.
    setWindowIcon(WindowIcon::make(kDesktopId));
    // Every text of the app measures and draws in the bundled face.
    platform::ui::installApplicationFont();
}

bool KovaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        UncaughtExceptionLog::record(std::current_exception());
        throw;
    }
}
