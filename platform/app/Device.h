#pragma once

#include <QString>

namespace platform {

// The device the app believes it runs on. The app decides from the model
// (its marketing name contains "iPhone") whether the device has GPS, so the
// desktop stand-in presents itself as a phone: the model identifier is
// kDesktopModelIdentifier ("iPhone8,1", a phone the app's model table
// names "iPhone 6s") unless a test sets another. Main thread only.
class Device
{
public:
    static inline const QString kDesktopModelIdentifier = QStringLiteral("iPhone8,1");

    // The system information entry `name`: "hw.machine" is the model
    // identifier; other entries are empty.
    static QString sysInfoByName(const QString &name);
    static QString modelIdentifier();
    // Replaces the reported identifier; an empty text restores the default.
    static void setModelIdentifier(const QString &identifier);

    // The operating system's version as the app reads it: the release of the
    // desktop system (QSysInfo::productVersion, "12" on Debian 12), else the
    // kernel's version ("6.1.0-13-amd64") when the system names none. Read
    // as a number it is what the app compares against its version limits.
    static QString systemVersion();
    // Replaces the reported version; an empty text restores the system's.
    static void setSystemVersion(const QString &version);
};

} // namespace platform
