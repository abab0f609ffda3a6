// The child programs of bench_idle_memory. Built twice: as
// idle_memory_shell (KOVA_IDLE_MEMORY_SHELL, linking the app core like
// the kova program) it starts the way app/program/main.cpp does and shows the shell;
// as idle_memory_bare (Qt Widgets only) it shows one plain 320 x 568
// window. Either prints "shown" once its window has had its first paint, then
// idles until its standard input closes.

#ifdef KOVA_IDLE_MEMORY_SHELL
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/TabRoots.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/FontMetrics.h"
#endif

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Tells the parent about the first paint of `widget`.
class FirstPaintReporter : public QObject
{
public:
    explicit FirstPaintReporter(QWidget *widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
        }
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The parent closes our standard input when it has measured.
    QSocketNotifier stdinClosed(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinClosed, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });

#ifdef KOVA_IDLE_MEMORY_SHELL
    // As app/program/main.cpp, without its display check.
    QApplication::setApplicationName(QStringLiteral("kova"));
    if (platform::ui::BundledFont::load())
        QApplication::setFont(platform::ui::BundledFont::systemFont(14));
    AppShell shell;
    shell.window().setWindowTitle(QStringLiteral("kova"));
    auto *tab = qobject_cast<platform::ui::NavigationController *>(
        shell.tabBarController()->viewControllers().value(TabRoots::WorkoutTab));
    if (!tab || !tab->topViewController())
        return 2;
    FirstPaintReporter reporter(tab->topViewController()->view());
    shell.window().makeKeyAndVisible();
#else
    QWidget window;
    window.resize(320, 568);
    FirstPaintReporter reporter(&window);
    window.show();
#endif
    return app.exec();
}
