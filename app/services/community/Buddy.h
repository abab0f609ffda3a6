#pragma once

#include "platform/archive/ArchivableObject.h"

#include <QString>

namespace platform {
class KeyedUnarchiver;
}

// A friend record kept in a keyed archive by earlier app versions. Nothing
// makes or reads one today; it archives and restores itself only.
class Buddy : public platform::ArchivableObject
{
public:
    static inline const QString kClassName = QStringLiteral("Buddy");

    QString displayName;
    QString facebookId;
    bool friendSharing = false;
    bool userSharing = false;
    QString pictureURLStr;

    QStringList archiveClassNames() const override;
    void encode(platform::KeyedArchiver &archiver) const override;
    // Lets `coder` build Buddy objects (and nothing else of this class).
    static void registerDecoder(platform::KeyedUnarchiver &coder);

    QString description() const;
};
