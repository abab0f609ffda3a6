#pragma once

#include <QApplication>

// The program's application object: the app's name and bundled font, and
// event delivery that records an exception escaping an event handler in the
// security log before letting it go on.
class KovaApplication : public QApplication
{
public:
    // Exit code of a program started without a display.
    static constexpr int kNoDisplayExitCode = 2;

    // What must happen before the application object exists: false (with
    // a message on standard error) when there is no display to run on;
    // otherwise registers the sign-on callback scheme with the web view,
    // settles whether web pages can run in the engine's sandbox, and guards
    // the platform plug-in's start against a missing display.
    static bool prepareProcess();

    // The desktop's name for the program: its desktop entry, icon and
    // AppStream component (desktop/).
    static inline const QString kDesktopId = QStringLiteral("app.kova.run");

    // Names the application: "kova" (also the window's class on X11, which
    // the desktop entry's StartupWMClass names), the version of its bundle,
    // and its desktop entry (the window's app id on Wayland). Before or with
    // the application object.
    static void nameApplication();

    KovaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
