/*
 * Converts the chosen music to and from a keyed archive. Each item becomes a map of plain values,
 * the maps go into a list, and the list is stored under one key of a root dictionary; reading
 * walks the same path backwards. Both directions share the key constants, so a field added to one
 * must be added to the other.
 */
#include "app/services/plan/MPMediaItem.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

namespace {
// These keys are part of the stored form: after a rename, archives written earlier would read back
// with default values.
const QString kPersistentID = QStringLiteral("persistentID");
const QString kTitle = QStringLiteral("title");
const QString kArtist = QStringLiteral("artist");
const QString kAlbumTitle = QStringLiteral("albumTitle");
const QString kAssetURL = QStringLiteral("assetURL");
const QString kPlaybackDuration = QStringLiteral("playbackDuration");
const QString kItems = QStringLiteral("items");
} // namespace

QVariantMap MPMediaItem::toVariantMap() const
{
    QVariantMap map;
    map.insert(kPersistentID, persistentID);
    map.insert(kTitle, title);
    map.insert(kArtist, artist);
    map.insert(kAlbumTitle, albumTitle);
    map.insert(kAssetURL, assetURL.toString());
    // An unreadable duration is left out rather than written as NaN.
    if (hasPlaybackDuration())
        map.insert(kPlaybackDuration, playbackDuration);
    return map;
}

MPMediaItem MPMediaItem::fromVariantMap(const QVariantMap &map)
{
    MPMediaItem item;
    item.persistentID = map.value(kPersistentID).toULongLong();
    item.title = map.value(kTitle).toString();
    item.artist = map.value(kArtist).toString();
    item.albumTitle = map.value(kAlbumTitle).toString();
    item.assetURL = QUrl(map.value(kAssetURL).toString());
    bool ok = false;
    // With the key missing, ok is false and the item keeps its NaN duration, which matches what
    // toVariantMap leaves out.
    const double duration = map.value(kPlaybackDuration).toDouble(&ok);
    if (ok && map.contains(kPlaybackDuration))
        item.playbackDuration = duration;
    return item;
}

std::optional<QByteArray> MPMediaItemCollection::archivedData() const
{
    QVariantList list;
    for (const MPMediaItem &item : items)
        list.append(item.toVariantMap());
    return platform::KeyedArchiver::archivedData(QVariantMap{{kItems, list}});
}

std::optional<MPMediaItemCollection> MPMediaItemCollection::fromArchivedData(const QByteArray &data)
{
    platform::KeyedUnarchiver unarchiver(data);
    using namespace platform;
    // The list has to cover each kind of value toVariantMap writes; a field of a new kind needs
    // its class here too.
    const QVariant root = unarchiver.decodeObjectOfClasses(
        {ArchiveFormat::kDictionary, ArchiveFormat::kArray, ArchiveFormat::kString, ArchiveFormat::kNumber}, QStringLiteral("root"));
    if (!unarchiver.isValid() || root.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    MPMediaItemCollection collection;
    // A root without the items key gives an empty collection, not nullopt, and an entry that is
    // not a map becomes a default item.
    for (const QVariant &entry : root.toMap().value(kItems).toList())
        collection.items.append(MPMediaItem::fromVariantMap(entry.toMap()));
    return collection;
}
