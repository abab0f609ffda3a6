#pragma once

#include <QString>

// Stand-in of the phone's identifier for the vendor: a random UUID made on
// first use and kept in the standard user defaults, so it stays the same
// for this installation and goes away with the app's data.
namespace DeviceIdentifier {

inline const QString kPreferenceKey = QStringLiteral("kovaIdentifierForVendor");

// 36 characters, upper-case hexadecimal with hyphens; empty only when the
// user defaults cannot hold it.
QString identifierForVendor();

} // namespace DeviceIdentifier
