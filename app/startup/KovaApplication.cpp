#include "app/startup/KovaApplication.h"

#include "app/account/SignOnStartup.h"
#include "app/shell/DisplayCheck.h"
#include "app/startup/UncaughtExceptionLog.h"
#include "platform/views/FontMetrics.h"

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
    return true;
}

// No Qt::AA_ShareOpenGLContexts here: it would load the GL driver at start.
// The web view sets up GL sharing with its first page.
KovaApplication::KovaApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    DisplayCheck::removeStartupFatalHandler();
    setApplicationName(QStringLiteral("kova"));
    // Every text of the app measures and draws in the bundled face.
    if (platform::ui::BundledFont::load())
        setFont(platform::ui::BundledFont::systemFont(14));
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
