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
    // The in-app web pages share GL contexts with the widgets; this must be
    // said before the application object exists.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    DisplayCheck::removeStartupFatalHandler();
    QApplication::setApplicationName(QStringLiteral("kova"));

    // Every text of the app measures and draws in the bundled face.
    if (platform::ui::BundledFont::load())
        QApplication::setFont(platform::ui::BundledFont::systemFont(14));

    AppShell shell;
    shell.window().setWindowTitle(QStringLiteral("kova"));
    shell.window().makeKeyAndVisible();
    return app.exec();
}
