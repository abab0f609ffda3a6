/*
 * Maps permission kinds to integers and back, and to fixed words; only the way in from an integer
 * can fail.
 */
#include "Quillon/SecurityPermissionType.h"

namespace quillon {

std::optional<SecurityPermissionType> securityPermissionTypeFromRawValue(int rawValue)
{
    // The check must come before the cast, which would accept other integers without complaint. It
    // relies on gapless values with health as the highest: 6 gives health, 7 gives nullopt.
    if (rawValue < 0 || rawValue > static_cast<int>(SecurityPermissionType::health))
        return std::nullopt;
    return static_cast<SecurityPermissionType>(rawValue);
}

int rawValue(SecurityPermissionType type)
{
    return static_cast<int>(type);
}

QString word(SecurityPermissionType type)
{
    switch (type) {
    case SecurityPermissionType::location: return QStringLiteral("location");
    case SecurityPermissionType::photo: return QStringLiteral("photo");
    case SecurityPermissionType::camera: return QStringLiteral("camera");
    case SecurityPermissionType::microphone: return QStringLiteral("microphone");
    case SecurityPermissionType::contact: return QStringLiteral("contact");
    case SecurityPermissionType::calendar: return QStringLiteral("calendar");
    case SecurityPermissionType::health: return QStringLiteral("health");
    }
    return {};
}

} // namespace quillon
