#include "app/account/SignOnStartup.h"
#include "app/coaching/workout/WorkoutStartupWiring.h"
#include "app/events/EventsStartupWiring.h"
#include "app/kovaAppDelegate.h"
#include "app/shell/AppShell.h"
#include "app/shell/DisplayCheck.h"
#include "platform/views/FontMetrics.h"

#include <QApplication>

#include <cstdio>

namespace {
constexpr int kNoDisplayExitCode = 2;
}

int main(int argc, char **argv)
{
    // Without a display Qt would abort; say how to run the program instead.
    if (!DisplayCheck::hasDisplay(DisplayCheck::current())) {
        std::fputs(DisplayCheck::howToRunMessage(), stderr);
        return kNoDisplayExitCode;
    }
    DisplayCheck::installStartupFatalHandler(kNoDisplayExitCode);
    // The web engine takes the sign-on callback scheme only before it exists.
    SignOnStartup::registerCallbackScheme();
    // No Qt::AA_ShareOpenGLContexts here: it would load the GL driver at
    // start. The web view sets up GL sharing with its first page.
    QApplication app(argc, argv);
    DisplayCheck::removeStartupFatalHandler();
    QApplication::setApplicationName(QStringLiteral("kova"));

    // Every text of the app measures and draws in the bundled face.
    if (platform::ui::BundledFont::load())
        QApplication::setFont(platform::ui::BundledFont::systemFont(14));

    WorkoutStartupWiring::install();
    EventsStartupWiring::install();
    SignOnStartup::setUp();
    AppShell shell;
    shell.window().setWindowTitle(QStringLiteral("kova"));
    shell.window().makeKeyAndVisible();
    kovaAppDelegate::shared().setTabBarController(shell.tabBarController());
    // Coming to the front for the first time, once the window is up.
    QMetaObject::invokeMethod(&app, [] { kovaAppDelegate::shared().applicationDidBecomeActive(); }, Qt::QueuedConnection);
    const int result = app.exec();
    // What the last turn of the loop queued (a video decoder handing back its
    // last references, deferred deletes) runs before the application goes:
    // destroyed with the application's event queue, such an event deadlocks
    // the exit when the object it frees posts an event of its own.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
