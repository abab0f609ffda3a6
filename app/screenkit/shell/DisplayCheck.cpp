/*
 * Reads the variables that choose a display and, while installed, turns a fatal Qt message into
 * advice and an exit. The previous handler and the exit code are file-wide variables because a Qt
 * message handler is a plain function without user data. Install and remove go in pairs: a second
 * install would record startupHandler as its own predecessor.
 */
#include "app/screenkit/shell/DisplayCheck.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace DisplayCheck {

namespace {

QtMessageHandler g_previous = nullptr;
int g_exitCode = 1;

void startupHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (g_previous)
            g_previous(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    std::fprintf(stderr, "kova: %s\n%s", qPrintable(message), howToRunMessage());
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers and need not flush streams, hence the flush
    // before it.
    std::_Exit(g_exitCode);
}

} // namespace

Environment current()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
}

bool hasDisplay(const Environment &environment)
{
    return !environment.qpaPlatform.trimmed().isEmpty() || !environment.display.trimmed().isEmpty()
        || !environment.waylandDisplay.trimmed().isEmpty();
}

const char *howToRunMessage()
{
    return "kova needs a display (an X or Wayland session) to open its window and could not reach one.\n"
           "Run it under a virtual X server:\n"
           "    xvfb-run make run\n"
           "or without any window at all:\n"
           "    QT_QPA_PLATFORM=offscreen make run\n";
}

void installStartupFatalHandler(int exitCode)
{
    g_exitCode = exitCode;
    g_previous = qInstallMessageHandler(startupHandler);
}

void removeStartupFatalHandler()
{
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
}

} // namespace DisplayCheck
