/*
 * Works out whether the engine's sandbox can start for this process and, where it cannot, sets the
 * environment variable that makes the engine go without it. prepare() does this behind one
 * once-flag: it gathers the facts, turns them into a decision, stores that and then sets the
 * variable. decision() goes through prepare() first, so a reader gets the settled answer whatever
 * the order of calls.
 */
#include "platform/web/WebEngineSandbox.h"

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>

namespace platform::web {

namespace {

constexpr const char *kDisableSandboxVariable = "QTWEBENGINE_DISABLE_SANDBOX";

// unshare() in a child, so this process keeps its own namespaces.
bool canMakeSandboxNamespaces()
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    // _exit, not exit: the child is a copy of this process and must not run its exit handlers or
    // flush its buffered output a second time.
    if (child == 0)
        _exit(unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    // A signal can interrupt the wait; giving up then would leave the child unreaped and report
    // the namespaces as unavailable.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

WebEngineSandbox::Decision &storedDecision()
{
    static WebEngineSandbox::Decision decision;
    return decision;
}

std::once_flag &prepared()
{
    static std::once_flag flag;
    return flag;
}

} // namespace

WebEngineSandbox::Facts WebEngineSandbox::currentFacts()
{
    Facts facts;
    facts.runsAsRoot = geteuid() == 0;
    facts.switchedOffByEnvironment = qEnvironmentVariableIsSet(kDisableSandboxVariable);
    // Only asked where the answer decides.
    facts.userNamespacesAvailable = facts.runsAsRoot || facts.switchedOffByEnvironment || canMakeSandboxNamespaces();
    return facts;
}

WebEngineSandbox::Decision WebEngineSandbox::decide(const Facts &facts)
{
    if (facts.switchedOffByEnvironment)
        return {false, QStringLiteral("%1 is set").arg(QLatin1String(kDisableSandboxVariable))};
    if (facts.runsAsRoot)
        return {false, QStringLiteral("the engine refuses its sandbox to a program run as root")};
    if (!facts.userNamespacesAvailable)
        return {false, QStringLiteral("the system lets this user make no user namespaces")};
    return {};
}

void WebEngineSandbox::prepare()
{
    std::call_once(prepared(), [] {
        // The facts are read before the variable is set below; the other way round the variable
        // would count as switched off beforehand and hide the real reason.
        storedDecision() = decide(currentFacts());
        if (!storedDecision().sandboxed)
            qputenv(kDisableSandboxVariable, QByteArrayLiteral("1"));
    });
}

WebEngineSandbox::Decision WebEngineSandbox::decision()
{
    prepare();
    return storedDecision();
}

QString WebEngineSandbox::notice(const Decision &decision)
{
    if (decision.sandboxed)
        return QString();
    return QStringLiteral("web view: pages open without the web engine's sandbox: %1.").arg(decision.reason);
}

} // namespace platform::web
