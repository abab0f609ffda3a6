#pragma once

#include <QString>

#include <optional>

namespace quillon {

// The permissions a RequestPermissionEvent can name. The raw values are the
// integers the app passes; each kind has the word that ends the event name.
enum class SecurityPermissionType : int {
    location = 0,
    photo = 1,
    camera = 2,
    microphone = 3,
    contact = 4,
    calendar = 5,
    health = 6,
};

// The kind for a raw value; nullopt outside 0 to 6, negative values included.
std::optional<SecurityPermissionType> securityPermissionTypeFromRawValue(int rawValue);

int rawValue(SecurityPermissionType type);

// "location", "photo", "camera", "microphone", "contact", "calendar", "health".
QString word(SecurityPermissionType type);

} // namespace quillon
