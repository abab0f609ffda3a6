// The child program of bench_workout_memory (not named bench_*: `make bench`
// runs every bench_* program). It starts the way app/program/main.cpp does,
// on a fresh install whose web services are a closed loopback port, and
// walks where a first-time user goes: the welcome screen, Skip, the sign-in
// hint, the weight, the Workout tab, "Go to Workout", the audio-cue panel,
// the trainer selector once the centred card's introduction has ended, and
// START up to the running workout. Each control is pressed at its place in
// its window, found by the name a screen reader reads for it.
//
// At each stage it prints one line, "welcome", "tab", "selector" and
// "running", idles until the parent has measured it and answered with a
// line on standard input, and walks on; it leaves when its standard input
// closes, and prints "failed <what>" when a step does not come.

#include "app/base/AppSettings.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/program/startup/KovaApplication.h"
#include "platform/keychain/Keychain.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSocketNotifier>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

// Time for a screen or control to come up.
constexpr int kStepTimeoutMs = 30'000;
// What a trainer video takes (all are about 2 s), with room to spare: the
// selector is measured with the centred card's introduction over, the
// workout with its get-ready video over and its clock running.
constexpr int kVideoOverMs = 4'000;

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Whether a person can press `widget`: shown, its centre inside its
// window and nothing over it there (not one on a card scrolled aside, nor
// one still sliding in under the screen it replaces).
bool isInSight(QWidget *widget)
{
    QWidget *window = widget->window();
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    if (!widget->isVisible() || !window->rect().contains(centre))
        return false;
    QWidget *top = window->childAt(centre);
    return top == widget || widget->isAncestorOf(top);
}

// A widget in sight in any shown window whose accessible name is `name`.
QWidget *shownControl(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (accessibleName(widget) == name && isInSight(widget))
                return widget;
        }
    }
    return nullptr;
}

QWidget *waitForControl(const QString &name, int timeoutMs = kStepTimeoutMs)
{
    QWidget *control = nullptr;
    return QTest::qWaitFor([&] { return (control = shownControl(name)) != nullptr; }, timeoutMs) ? control : nullptr;
}

bool waitUntilGone(const QString &name)
{
    return QTest::qWaitFor([&] { return shownControl(name) == nullptr; }, kStepTimeoutMs);
}

// A click at the control's centre on its window, as a person's.
bool press(const QString &name)
{
    QWidget *control = waitForControl(name);
    if (!control)
        return false;
    QWidget *window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(window, control->rect().center()));
    // Lets the press's transition run before the next look.
    QTest::qWait(500);
    return true;
}

void report(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Reports `stage`, then waits for the parent's answer; false when the
// parent has closed our input.
bool reportAndWait(const char *stage)
{
    report(stage);
    char buffer[64];
    bool answered = false;
    bool closed = false;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        (count > 0 ? answered : closed) = true;
    });
    return QTest::qWaitFor([&] { return answered || closed; }, 10 * kStepTimeoutMs) && answered;
}

// Walks the stages; false (with "failed <what>" printed) when one does
// not come.
bool walk()
{
    const auto fail = [](const char *what) {
        std::printf("failed %s\n", what);
        std::fflush(stdout);
        return false;
    };
    if (!waitForControl(QStringLiteral("Sign in to save your workouts and follow your friends.")))
        return fail("the welcome screen");
    QTest::qWait(1'000);
    if (!reportAndWait("welcome"))
        return true;

    const QString weightTitle = QStringLiteral("Edit Your Weight");
    if (!press(QStringLiteral("Skip")) || !press(QStringLiteral("Got it")) || !waitForControl(weightTitle)
        || !press(QStringLiteral("Save")) || !waitUntilGone(weightTitle)
        || !waitForControl(QStringLiteral("Go to Workout")))
        return fail("the Workout tab");
    QTest::qWait(1'000);
    if (!reportAndWait("tab"))
        return true;

    if (!press(QStringLiteral("Go to Workout")) || !waitForControl(QStringLiteral("To hear audio cues"))
        || !press(QStringLiteral("Got it")) || !waitForControl(QStringLiteral("START")))
        return fail("the trainer selector");
    QTest::qWait(kVideoOverMs);
    if (!reportAndWait("selector"))
        return true;

    if (!press(QStringLiteral("START")) || !waitForControl(QStringLiteral("Pause")))
        return fail("the running workout");
    QTest::qWait(kVideoOverMs);
    reportAndWait("running");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!KovaApplication::prepareProcess())
        return KovaApplication::kNoDisplayExitCode;
    KovaApplication app(argc, argv);
    // Offline, as a closed loopback port: every request fails at once.
    const QString closedPort = QStringLiteral("127.0.0.1:9");
    for (const QString &key : {AppSettings::kMobileApiHost, AppSettings::kReachabilityHost, AppSettings::kAppStoreLookupHost})
        AppSettings::setValue(closedPort, key);
    // The keychain in the temporary home, not the desktop's keyring.
    platform::Keychain::useFileBackendForTests(QDir::homePath() + QStringLiteral("/keychain"));
    kovaAppDelegate::shared().didFinishLaunchingWithOptions();
    const bool walked = walk();
    kovaAppDelegate::shared().tearDown();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return walked ? 0 : 1;
}
