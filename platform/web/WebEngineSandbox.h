#pragma once

#include <QString>

namespace platform::web {

// The page engine runs each page in a sandboxed helper process. Where the
// sandbox cannot start, the engine does not fall back: it ends the whole
// program. It cannot start for root (the engine refuses it), nor where the
// system lets an ordinary user make no user namespaces (some containers).
// There the engine is started without its sandbox, and the first page that
// opens says so on standard error.
//
// The engine reads the choice once, when it starts, from its environment
// (QTWEBENGINE_DISABLE_SANDBOX); prepare() must therefore run before the
// engine starts, and best before the application object exists: changing
// the environment is safe only while the process has one thread.
class WebEngineSandbox
{
public:
    struct Facts
    {
        bool runsAsRoot = false;
        // QTWEBENGINE_DISABLE_SANDBOX is already set.
        bool switchedOffByEnvironment = false;
        // An unprivileged process may make the user, PID and network
        // namespaces the sandbox runs in.
        bool userNamespacesAvailable = true;
    };

    struct Decision
    {
        bool sandboxed = true;
        // Why pages run without the sandbox; empty when sandboxed.
        QString reason;
    };

    // The facts of this process; probes the namespaces in a short-lived
    // child process.
    static Facts currentFacts();
    static Decision decide(const Facts &facts);

    // Decides once from this process's facts and, where the sandbox cannot
    // run, switches it off for the engine. Later calls change nothing.
    static void prepare();
    // The decision prepare() took (prepare() runs first if it never ran).
    static Decision decision();
    // The line for standard error where pages run without the sandbox;
    // empty otherwise.
    static QString notice(const Decision &decision);
};

} // namespace platform::web
