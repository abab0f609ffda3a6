#pragma once

#include <QString>

#include <functional>

// The device's model: its identifier from the system ("iPhone8,1"), its
// marketing name ("iPhone 6s") and its family, which the app decides on;
// and what the desktop the app runs on really is, which the feedback mails
// report. Main thread only.
namespace DeviceHardware {

enum DeviceFamily : unsigned {
    DeviceFamilyiPhone = 0,
    DeviceFamilyiPod = 1,
    DeviceFamilyiPad = 2,
    DeviceFamilyAppleTV = 3,
    DeviceFamilyUnknown = 4,
};

// The system information entry `typeSpecifier` ("hw.machine"); empty for
// an entry the system does not know.
QString getSysInfoByName(const char *typeSpecifier);
QString modelIdentifier();
QString modelName();
// The marketing name of `identifier`; an identifier not in the table is
// answered unchanged, except the simulator's ("x86_64", or ending in "86"),
// which names a phone or tablet simulator by the main screen's width.
QString modelNameForModelIdentifier(const QString &identifier);
unsigned deviceFamily();

// The desktop's system as it names itself, name and version ("Debian
// GNU/Linux 12 (bookworm)"); the model above stands in for a phone and is
// no help to whoever reads a feedback mail.
QString desktopSystemName();
// The machine: "Desktop computer", its processor architecture and the
// kernel ("Desktop computer, x86_64, Linux 6.1.0-13-amd64").
QString desktopMachineName();

// The main screen's width in points (default: the primary screen's width,
// a phone's 320 when there is no screen); an empty function restores it.
void setMainScreenWidthSource(std::function<double()> source);

} // namespace DeviceHardware
