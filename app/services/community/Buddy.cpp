/*
 * Writes a friend record to a keyed archive and builds it again from one. Encoding and decoding
 * meet only through the key texts, so a key renamed or added on one side must change on the other
 * too. The class name used for registering the decoder is also the first one the object reports,
 * ahead of its base class.
 */
#include "app/services/community/Buddy.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

QStringList Buddy::archiveClassNames() const
{
    return {kClassName, QStringLiteral("NSObject")};
}

void Buddy::encode(platform::KeyedArchiver &archiver) const
{
    // A null text is handed over as an invalid QVariant, while an empty but non-null one goes in
    // as a text, so the two stay distinct up to the archiver.
    archiver.encodeObject(displayName.isNull() ? QVariant() : QVariant(displayName), QStringLiteral("displayName"));
    archiver.encodeObject(facebookId.isNull() ? QVariant() : QVariant(facebookId), QStringLiteral("facebookId"));
    archiver.encodeObject(pictureURLStr.isNull() ? QVariant() : QVariant(pictureURLStr), QStringLiteral("pictureURLStr"));
    archiver.encodeBool(userSharing, QStringLiteral("userSharing"));
    archiver.encodeBool(friendSharing, QStringLiteral("friendSharing"));
}

void Buddy::registerDecoder(platform::KeyedUnarchiver &coder)
{
    coder.registerClass(kClassName, [](platform::KeyedUnarchiver &in) -> platform::ArchivableObjectPtr {
        auto buddy = std::make_shared<Buddy>();
        buddy->displayName = in.decodeString(QStringLiteral("displayName"));
        buddy->facebookId = in.decodeString(QStringLiteral("facebookId"));
        buddy->pictureURLStr = in.decodeString(QStringLiteral("pictureURLStr"));
        buddy->userSharing = in.decodeBool(QStringLiteral("userSharing"));
        buddy->friendSharing = in.decodeBool(QStringLiteral("friendSharing"));
        return buddy;
    });
}

QString Buddy::description() const
{
    // A null text adds nothing when joined, so a record without a name starts with "displayName: "
    // and a line break.
    const auto flag = [](bool value) { return value ? QStringLiteral("YES") : QStringLiteral("no"); };
    return QStringLiteral("displayName: ") + displayName + QStringLiteral("\nfacebookId: ") + facebookId
        + QStringLiteral("\npictURL: ") + pictureURLStr + QStringLiteral("\nfriendShare: ") + flag(friendSharing)
        + QStringLiteral("\nuserShare: ") + flag(userSharing);
}
