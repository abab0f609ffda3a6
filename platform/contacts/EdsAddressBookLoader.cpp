/*
 * Looks for the module in the directory of the library that holds this code, loads it and resolves
 * its one exported function. The first call of make() does this and keeps the result in a static,
 * so a failed load is not tried again, while each call asks the function for a new backend. A
 * missing module, a missing symbol or a null backend all reach the caller as a null pointer.
 */
#include "platform/contacts/DesktopAddressBookBackend.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <dlfcn.h>

namespace platform::contacts::DesktopAddressBookBackend {

namespace {

QString moduleDirectory()
{
    Dl_info info{};
    // dladdr() names the loaded object that contains the given address, here make() itself.
    if (dladdr(reinterpret_cast<void *>(&make), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

MakeEdsBackend loadFactory()
{
    const QString path = moduleDirectory() + QLatin1Char('/') + QLatin1String(kEdsModuleFile);
    // Never unloaded: GLib's types and the bus connection it opens stay
    // registered for the whole process.
    void *module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qWarning("address book: cannot load the desktop address book module: %s", dlerror());
        return nullptr;
    }
    auto factory = reinterpret_cast<MakeEdsBackend>(dlsym(module, kMakeEdsBackendSymbol));
    if (!factory)
        qWarning("address book: %s has no %s", qPrintable(path), kMakeEdsBackendSymbol);
    return factory;
}

} // namespace

std::shared_ptr<AddressBookBackend> make()
{
    static const MakeEdsBackend factory = loadFactory();
    return factory ? std::shared_ptr<AddressBookBackend>(factory()) : nullptr;
}

} // namespace platform::contacts::DesktopAddressBookBackend
