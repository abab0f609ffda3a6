#pragma once

#include "platform/views/Image.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

// The badge catalogue: the app package's "badge_resource.json", an array of
// groups ({"groupId", "groupName", "badges": [entry...]}) in display order.
// Loaded once on first use and read-only afterwards; a missing or unreadable
// file leaves it empty, so every lookup finds nothing and no badge exists.
//
// Lookups lower-case the group id before comparing; those that say so
// lower-case the badge id too. Nothing found: an empty map, list or text,
// a null image, order -1 or nullopt. Main thread only.
class BadgeResourceManager
{
public:
    static BadgeResourceManager &sharedInstance();

    // The catalogue as read (groups in file order).
    const QVariantList &badgePrototypeArray() const { return m_badgePrototypeArray; }

    // Reads `path` in place of the package's catalogue (tests); an empty
    // path reads the package's again.
    static void reloadFromPathForTesting(const QString &path);

    static QStringList allGroupIds();
    // The first matching group's "badges".
    static QVariantList allKindsBadgesForGroup(const QString &groupId);
    static QString groupNameForGroup(const QString &groupId);
    // The entry whose "id" equals the lower-cased badge id in the first group
    // whose id matches; later groups of the same id are not searched.
    static QVariantMap dictionaryOfBadge(const QString &badgeId, const QString &groupId);
    static QString nameForBadge(const QString &badgeId, const QString &groupId);
    static QString earnMessageforBadge(const QString &badgeId, const QString &groupId);
    static platform::ui::Image imageForBadge(const QString &badgeId, const QString &groupId);
    // The entry's "order"; -1 when the entry or the key is missing.
    static qint32 orderForBadge(const QString &badgeId, const QString &groupId);
    // The entry's "message" with its "%@" replaced by the subject: `user`
    // followed by " has", or "You've now" for no user. The replacement is
    // plain text (a "%" in a name or the message stays as it is); nullopt
    // when there is no entry or it has no message.
    static std::optional<QString> messageForBadge(const QString &badgeId, const QString &groupId,
                                                  const std::optional<QString> &user);
    // "groupId" of the first group holding the lower-cased badge id.
    static QString groupIdForBadge(const QString &badgeId);
    static QVariantMap groupDictionaryOfBadge(const QString &badgeId);

    // The first "%@" of `format` replaced by `subject`, as text.
    static QString replaceSubject(const QString &format, const QString &subject);

private:
    BadgeResourceManager();
    void load(const QString &path);
    QVariantMap groupFor(const QString &groupId) const;

    QVariantList m_badgePrototypeArray;
};
