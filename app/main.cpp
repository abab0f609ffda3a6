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
    // No Qt::AA_ShareOpenGLContexts here: it would load the GL driver at
    // start. The web view sets up GL sharing with its first page.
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
