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

    KovaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
