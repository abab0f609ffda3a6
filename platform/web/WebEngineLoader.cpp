#include "platform/web/WebEngineLoader.h"

#include "platform/web/WebEngineSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QtDebug>

#include <cstdio>

#include <dlfcn.h>

// Exported by Qt GUI (and what the web engine itself calls at start-up);
// not in Qt's public headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace platform::web {

namespace {

// The engine hands its frames to the widgets through a GL context that every
// context shares with. Qt makes it at application start when
// Qt::AA_ShareOpenGLContexts is set, which loads the GL driver (tens of MB
// under a software renderer) whether or not a web page is ever shown; and an
// engine loaded after start without one crashes on its first page. So it is
// made here, just before the engine is loaded. Nothing made earlier needs
// it: only the engine's contexts share.
void ensureGlobalShareContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    // Without GL (offscreen, no display) creation fails and the engine draws
    // in software; it still needs the context object to exist.
    context->create();
    qt_gl_set_global_share_context(context);
}

QString moduleDirectory()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&webEnginePageFactory), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// Written whatever logging the program has set up: a person running it
// must learn that pages run unguarded.
void reportSandbox()
{
    const QString notice = WebEngineSandbox::notice(WebEngineSandbox::decision());
    if (!notice.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(notice));
}

CreateWebEnginePage loadFactory()
{
    // Decided by the program's start-up; a program that did not gets the
    // decision here, before the engine starts and reads it.
    reportSandbox();
    ensureGlobalShareContext();
    const QString path = moduleDirectory() + QLatin1Char('/') + QLatin1String(kWebEngineModuleFile);
    // Never unloaded: the engine keeps threads and a helper process.
    void *module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qWarning("web view: cannot load the web engine module: %s", dlerror());
        return nullptr;
    }
    auto factory = reinterpret_cast<CreateWebEnginePage>(dlsym(module, kCreateWebEnginePageSymbol));
    if (!factory)
        qWarning("web view: %s has no %s", qPrintable(path), kCreateWebEnginePageSymbol);
    return factory;
}

} // namespace

CreateWebEnginePage webEnginePageFactory()
{
    static const CreateWebEnginePage factory = loadFactory();
    return factory;
}

} // namespace platform::web
