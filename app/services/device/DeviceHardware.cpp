/*
 * Tells which device model the app sees and describes the desktop it runs on. The model path
 * starts at the platform's "hw.machine" entry; the identifier found there is either looked up in a
 * fixed table for a name or matched by prefix for a family. The screen width matters only for
 * simulator identifiers, and its source can be replaced at run time. The desktop texts come from
 * QSysInfo and share nothing with the model path.
 */
#include "app/services/device/DeviceHardware.h"

#include "platform/app/Device.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSysInfo>

namespace DeviceHardware {

namespace {

// Holds the one replaceable width source. The function-local static is created empty at the first
// call, and the reference lets setMainScreenWidthSource assign what mainScreenWidth later reads.
std::function<double()> &screenWidthSource()
{
    static std::function<double()> source;
    return source;
}

// An empty std::function tests false, so without a source the width comes from Qt. primaryScreen()
// is null when no screen is connected, hence the fallback of 320, which counts as a phone in
// modelNameForModelIdentifier.
double mainScreenWidth()
{
    if (const auto &source = screenWidthSource())
        return source();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 320.0;
}

// Built once, at the first lookup, and shared from then on. Keys must match the system's
// identifier exactly, case and comma included. Names are not unique ("AppleTV3,1" and "AppleTV3,2"
// are both "Apple TV 3G"), so a name cannot be turned back into an identifier.
const QHash<QString, QString> &modelNames()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("iPhone1,1"), QStringLiteral("iPhone 1G")},
        {QStringLiteral("iPhone1,2"), QStringLiteral("iPhone 3G")},
        {QStringLiteral("iPhone2,1"), QStringLiteral("iPhone 3GS")},
        {QStringLiteral("iPhone3,1"), QStringLiteral("iPhone 4 (GSM)")},
        {QStringLiteral("iPhone3,2"), QStringLiteral("iPhone 4 (GSM Rev A)")},
        {QStringLiteral("iPhone3,3"), QStringLiteral("iPhone 4 (CDMA)")},
        {QStringLiteral("iPhone4,1"), QStringLiteral("iPhone 4S")},
        {QStringLiteral("iPhone5,1"), QStringLiteral("iPhone 5 (GSM)")},
        {QStringLiteral("iPhone5,2"), QStringLiteral("iPhone 5 (Global)")},
        {QStringLiteral("iPhone5,3"), QStringLiteral("iPhone 5c (GSM)")},
        {QStringLiteral("iPhone5,4"), QStringLiteral("iPhone 5c (Global)")},
        {QStringLiteral("iPhone6,1"), QStringLiteral("iPhone 5s (GSM)")},
        {QStringLiteral("iPhone6,2"), QStringLiteral("iPhone 5s (Global)")},
        {QStringLiteral("iPhone7,1"), QStringLiteral("iPhone 6 Plus")},
        {QStringLiteral("iPhone7,2"), QStringLiteral("iPhone 6")},
        {QStringLiteral("iPhone8,1"), QStringLiteral("iPhone 6s")},
        {QStringLiteral("iPhone8,2"), QStringLiteral("iPhone 6s Plus")},
        {QStringLiteral("iPad1,1"), QStringLiteral("iPad 1G")},
        {QStringLiteral("iPad2,1"), QStringLiteral("iPad 2 (Wi-Fi)")},
        {QStringLiteral("iPad2,2"), QStringLiteral("iPad 2 (GSM)")},
        {QStringLiteral("iPad2,3"), QStringLiteral("iPad 2 (CDMA)")},
        {QStringLiteral("iPad2,4"), QStringLiteral("iPad 2 (Rev A)")},
        {QStringLiteral("iPad3,1"), QStringLiteral("iPad 3 (Wi-Fi)")},
        {QStringLiteral("iPad3,2"), QStringLiteral("iPad 3 (GSM)")},
        {QStringLiteral("iPad3,3"), QStringLiteral("iPad 3 (Global)")},
        {QStringLiteral("iPad3,4"), QStringLiteral("iPad 4 (Wi-Fi)")},
        {QStringLiteral("iPad3,5"), QStringLiteral("iPad 4 (GSM)")},
        {QStringLiteral("iPad3,6"), QStringLiteral("iPad 4 (Global)")},
        {QStringLiteral("iPad4,1"), QStringLiteral("iPad Air (Wi-Fi)")},
        {QStringLiteral("iPad4,2"), QStringLiteral("iPad Air (Cellular)")},
        {QStringLiteral("iPad5,3"), QStringLiteral("iPad Air 2 (Wi-Fi)")},
        {QStringLiteral("iPad5,4"), QStringLiteral("iPad Air 2 (Cellular)")},
        {QStringLiteral("iPad2,5"), QStringLiteral("iPad mini 1G (Wi-Fi)")},
        {QStringLiteral("iPad2,6"), QStringLiteral("iPad mini 1G (GSM)")},
        {QStringLiteral("iPad2,7"), QStringLiteral("iPad mini 1G (Global)")},
        {QStringLiteral("iPad4,4"), QStringLiteral("iPad mini 2G (Wi-Fi)")},
        {QStringLiteral("iPad4,5"), QStringLiteral("iPad mini 2G (Cellular)")},
        {QStringLiteral("iPad4,6"), QStringLiteral("iPad mini 2G (Cellular)")},
        {QStringLiteral("iPad4,7"), QStringLiteral("iPad mini 3G (Wi-Fi)")},
        {QStringLiteral("iPad4,8"), QStringLiteral("iPad mini 3G (Cellular)")},
        {QStringLiteral("iPad4,9"), QStringLiteral("iPad mini 3G (Cellular)")},
        {QStringLiteral("iPad6,7"), QStringLiteral("iPad Pro 1G (Wi-Fi)")},
        {QStringLiteral("iPad6,8"), QStringLiteral("iPad Pro 1G (Cellular)")},
        {QStringLiteral("iPod1,1"), QStringLiteral("iPod touch 1G")},
        {QStringLiteral("iPod2,1"), QStringLiteral("iPod touch 2G")},
        {QStringLiteral("iPod3,1"), QStringLiteral("iPod touch 3G")},
        {QStringLiteral("iPod4,1"), QStringLiteral("iPod touch 4G")},
        {QStringLiteral("iPod5,1"), QStringLiteral("iPod touch 5G")},
        {QStringLiteral("iPod7,1"), QStringLiteral("iPod touch 6G")},
        {QStringLiteral("AppleTV1,1"), QStringLiteral("Apple TV 1G")},
        {QStringLiteral("AppleTV2,1"), QStringLiteral("Apple TV 2G")},
        {QStringLiteral("AppleTV3,1"), QStringLiteral("Apple TV 3G")},
        {QStringLiteral("AppleTV3,2"), QStringLiteral("Apple TV 3G")},
        {QStringLiteral("AppleTV5,3"), QStringLiteral("Apple TV 4G")},
    };
    return names;
}

} // namespace

QString getSysInfoByName(const char *typeSpecifier)
{
    return platform::Device::sysInfoByName(QString::fromUtf8(typeSpecifier));
}

QString modelIdentifier()
{
    return getSysInfoByName("hw.machine");
}

QString modelName()
{
    return modelNameForModelIdentifier(modelIdentifier());
}

// The table is tried first, so the screen is measured only for an unlisted simulator identifier.
// "i386" with a width of 320 gives "iPhone Simulator"; a width of exactly 768 already gives "iPad
// Simulator".
QString modelNameForModelIdentifier(const QString &identifier)
{
    const auto &names = modelNames();
    const auto found = names.constFind(identifier);
    if (found != names.cend())
        return found.value();
    // "x86_64" ends in "64", not "86", so it needs its own comparison beside the suffix test.
    if (identifier.endsWith(QLatin1String("86")) || identifier == QLatin1String("x86_64"))
        return mainScreenWidth() < 768 ? QStringLiteral("iPhone Simulator") : QStringLiteral("iPad Simulator");
    return identifier;
}

// Goes by the identifier's prefix and not by the name table, so a model the table lacks still gets
// its family: "iPhone99,1" is DeviceFamilyiPhone. The simulator is not resolved here: "x86_64"
// gives DeviceFamilyUnknown even though modelName calls it a phone or tablet simulator.
unsigned deviceFamily()
{
    const QString identifier = modelIdentifier();
    if (identifier.startsWith(QLatin1String("iPhone")))
        return DeviceFamilyiPhone;
    if (identifier.startsWith(QLatin1String("iPod")))
        return DeviceFamilyiPod;
    if (identifier.startsWith(QLatin1String("iPad")))
        return DeviceFamilyiPad;
    if (identifier.startsWith(QLatin1String("AppleTV")))
        return DeviceFamilyAppleTV;
    return DeviceFamilyUnknown;
}

QString desktopSystemName()
{
    return QSysInfo::prettyProductName();
}

// Qt reports the kernel type in lower case, so its first letter is raised: "linux" becomes
// "Linux". The emptiness test must come first, because index 0 of an empty string is out of range.
QString desktopMachineName()
{
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    // One arg() call with three values fills the places in a single pass, so a "%1" inside a value
    // would not be replaced again.
    return QStringLiteral("Desktop computer, %1, %2 %3")
        .arg(QSysInfo::currentCpuArchitecture(), kernel, QSysInfo::kernelVersion());
}

// Takes effect at the next name lookup, since the width is not cached; names handed out earlier
// stay as they were.
void setMainScreenWidthSource(std::function<double()> source)
{
    screenWidthSource() = std::move(source);
}

} // namespace DeviceHardware
