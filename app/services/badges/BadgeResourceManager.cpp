/*
 * Answers badge questions from a JSON catalogue held as nested variant maps. The shared instance
 * fills its array on construction, and the static lookups read that array afresh each time without
 * caching. Name, message, icon and order lookups go through dictionaryOfBadge, which first finds
 * the group and then the entry inside it. Looking up a badge without its group scans the groups in
 * file order instead. Values are checked for type when they are read, not when the file is loaded.
 */
#include "app/services/badges/BadgeResourceManager.h"

#include "platform/codec/Json.h"
#include "platform/foundation/Bundle.h"

#include <QFile>

namespace {

const QString kGroupId = QStringLiteral("groupId");
const QString kBadges = QStringLiteral("badges");
const QString kId = QStringLiteral("id");

// Empty means the package's own file. It is set before the shared instance is touched, so a first
// use that comes through the test reload already constructs from the test path.
QString catalogueOverride;

// A missing key and a value that is not text both come back empty. A numeric id of 5 is therefore
// not turned into "5" and does not match a request for "5".
QString catalogueText(const QVariantMap &entry, const QString &key)
{
    const QVariant value = entry.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

BadgeResourceManager::BadgeResourceManager()
{
    load(catalogueOverride.isEmpty()
             ? platform::Bundle::main().pathForResource(QStringLiteral("badge_resource"), QStringLiteral("json"))
             : catalogueOverride);
}

BadgeResourceManager &BadgeResourceManager::sharedInstance()
{
    static BadgeResourceManager manager;
    return manager;
}

void BadgeResourceManager::reloadFromPathForTesting(const QString &path)
{
    catalogueOverride = path;
    BadgeResourceManager &manager = sharedInstance();
    // load() leaves the array as it was when it fails, so without this clear a bad path would keep
    // serving the previous catalogue instead of an empty one.
    manager.m_badgePrototypeArray.clear();
    manager.load(path.isEmpty()
                     ? platform::Bundle::main().pathForResource(QStringLiteral("badge_resource"), QStringLiteral("json"))
                     : path);
}

void BadgeResourceManager::load(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const std::optional<QVariant> parsed = platform::Json::parse(file.readAll());
    // Only a top-level array is accepted; an object or a failed parse leaves the array untouched.
    if (parsed && parsed->typeId() == QMetaType::QVariantList)
        m_badgePrototypeArray = parsed->toList();
}

QVariantMap BadgeResourceManager::groupFor(const QString &groupId) const
{
    // Only the requested id is lower-cased; the catalogue's is compared as written. A request for
    // "Streak" finds "streak", but a catalogue id spelled "Streak" cannot be matched.
    const QString wanted = groupId.toLower();
    for (const QVariant &group : m_badgePrototypeArray) {
        const QVariantMap map = group.toMap();
        if (catalogueText(map, kGroupId) == wanted)
            return map;
    }
    return {};
}

QStringList BadgeResourceManager::allGroupIds()
{
    QStringList ids;
    // A group without a text id still adds an empty string, so positions here line up with those
    // in the group array.
    for (const QVariant &group : sharedInstance().m_badgePrototypeArray)
        ids << catalogueText(group.toMap(), kGroupId);
    return ids;
}

QVariantList BadgeResourceManager::allKindsBadgesForGroup(const QString &groupId)
{
    // An unknown group gives an empty map, whose missing "badges" converts to an empty list, so no
    // separate check is needed.
    return sharedInstance().groupFor(groupId).value(kBadges).toList();
}

QString BadgeResourceManager::groupNameForGroup(const QString &groupId)
{
    return catalogueText(sharedInstance().groupFor(groupId), QStringLiteral("groupName"));
}

QVariantMap BadgeResourceManager::dictionaryOfBadge(const QString &badgeId, const QString &groupId)
{
    const QString wanted = badgeId.toLower();
    for (const QVariant &entry : allKindsBadgesForGroup(groupId)) {
        const QVariantMap map = entry.toMap();
        if (catalogueText(map, kId) == wanted)
            return map;
    }
    return {};
}

QString BadgeResourceManager::nameForBadge(const QString &badgeId, const QString &groupId)
{
    return catalogueText(dictionaryOfBadge(badgeId, groupId), QStringLiteral("name"));
}

QString BadgeResourceManager::earnMessageforBadge(const QString &badgeId, const QString &groupId)
{
    return catalogueText(dictionaryOfBadge(badgeId, groupId), QStringLiteral("earnMessage"));
}

platform::ui::Image BadgeResourceManager::imageForBadge(const QString &badgeId, const QString &groupId)
{
    const QString icon = catalogueText(dictionaryOfBadge(badgeId, groupId), QStringLiteral("icon"));
    // An entry without an icon name gives the null image directly, without a lookup by empty name.
    return icon.isEmpty() ? platform::ui::Image() : platform::ui::Image::named(icon);
}

qint32 BadgeResourceManager::orderForBadge(const QString &badgeId, const QString &groupId)
{
    const QVariant order = dictionaryOfBadge(badgeId, groupId).value(QStringLiteral("order"));
    // A missing entry or key yields an invalid variant, which fails the conversion and gives -1.
    // Numeric text such as "7" converts and gives 7.
    bool ok = false;
    const qint64 value = order.toLongLong(&ok);
    return ok ? static_cast<qint32>(value) : -1;
}

QString BadgeResourceManager::replaceSubject(const QString &format, const QString &subject)
{
    const qsizetype at = format.indexOf(QStringLiteral("%@"));
    if (at < 0)
        return format;
    // Works on a copy and swaps the two characters of "%@" once. With "You've now", "%@ run 10%"
    // becomes "You've now run 10%". A "%@" inside the subject is not expanded, because nothing is
    // searched after the replacement.
    QString result = format;
    return result.replace(at, 2, subject);
}

std::optional<QString> BadgeResourceManager::messageForBadge(const QString &badgeId, const QString &groupId,
                                                             const std::optional<QString> &user)
{
    // The type is tested here rather than through catalogueText, so an entry whose message is
    // empty text gives an empty string, while a missing message gives nullopt.
    const QVariantMap entry = dictionaryOfBadge(badgeId, groupId);
    if (entry.isEmpty() || entry.value(QStringLiteral("message")).typeId() != QMetaType::QString)
        return std::nullopt;
    const QString subject = user ? *user + QStringLiteral(" has") : QStringLiteral("You've now");
    return replaceSubject(entry.value(QStringLiteral("message")).toString(), subject);
}

QVariantMap BadgeResourceManager::groupDictionaryOfBadge(const QString &badgeId)
{
    const QString wanted = badgeId.toLower();
    // The first hit in file order wins, so an id used in two groups resolves to the earlier one.
    // The whole group map is returned, not the badge entry.
    for (const QVariant &group : sharedInstance().m_badgePrototypeArray) {
        const QVariantMap map = group.toMap();
        for (const QVariant &entry : map.value(kBadges).toList()) {
            if (catalogueText(entry.toMap(), kId) == wanted)
                return map;
        }
    }
    return {};
}

QString BadgeResourceManager::groupIdForBadge(const QString &badgeId)
{
    return catalogueText(groupDictionaryOfBadge(badgeId), kGroupId);
}
