#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// The error value that crosses every boundary of the app: a string domain per
// feature, an integer code and a human-readable description. A completion
// that receives no Error (std::nullopt) has succeeded.
struct Error
{
    QString domain;
    int code = 0;
    QString description;
    QVariantMap userInfo;

    static Error make(const QString &domain, int code, const QString &description,
                      const QVariantMap &userInfo = {})
    {
        return Error{domain, code, description, userInfo};
    }

    bool operator==(const Error &other) const = default;
};

} // namespace platform
