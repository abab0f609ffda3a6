#pragma once

#include <QString>

#include <functional>

// The device's model: its identifier from the system ("iPhone8,1"), the
// marketing name the feedback mails show ("iPhone 6s") and its family.
// Main thread only.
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

// The main screen's width in points (default: the primary screen's width,
// a phone's 320 when there is no screen); an empty function restores it.
void setMainScreenWidthSource(std::function<double()> source);

} // namespace DeviceHardware
