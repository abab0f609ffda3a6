#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillon {

// The values every event starts from. Used only through its class members;
// there are no instances.
class CommonDataBuilder
{
public:
    CommonDataBuilder() = delete;

    // The main bundle's CFBundleName, or "" when the bundle has no such text.
    // Read on first use and kept for the life of the process (safe when the
    // first two uses race on different threads).
    static QString appname();
    // The main bundle's CFBundleShortVersionString, or "1.0" when the bundle
    // has no such text. Read once, like appname().
    static QString appversion();

    // `date` (or the current moment of the app's clock) in the local time
    // zone as "yyyy-MM-dd'T'HH:mm:ss.SSS" with ASCII digits and a 24-hour
    // clock whatever the user's locale, without a zone suffix:
    // 2024-03-05T14:07:09.042.
    static QString getCurrentTime(const std::optional<QDateTime> &date = std::nullopt);
};

} // namespace quillon
