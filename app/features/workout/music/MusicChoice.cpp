/*
 * Reads and writes the chosen workout music in the standard preferences under three separate keys.
 * Both stores set name, type and archive and then synchronize once, so the three change together.
 * Each getter looks up a single key and has a default for a missing value.
 */
#include "app/features/workout/music/MusicChoice.h"

#include "app/services/coaching/CoachingLogging.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/foundation/UserDefaults.h"

namespace MusicChoice {

namespace {

void storeNameAndType(const QString &name, int type)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(name, kPlaylistNameKey);
    defaults.setObject(type, kPlaylistTypeKey);
}

} // namespace

int storedType()
{
    return platform::UserDefaults::standard().objectForKey(kPlaylistTypeKey).toInt();
}

bool hasStoredName()
{
    return platform::UserDefaults::standard().objectForKey(kPlaylistNameKey).isValid();
}

QString storedName()
{
    return platform::UserDefaults::standard().objectForKey(kPlaylistNameKey).toString();
}

void storeNoMusic()
{
    auto &defaults = platform::UserDefaults::standard();
    storeNameAndType(QString(), NoMusic);
    // An archived invalid QVariant stands for no collection; empty bytes take its place if
    // archiving fails.
    defaults.setObject(platform::KeyedArchiver::archivedData(QVariant()).value_or(QByteArray()), kPlaylistKey);
    defaults.synchronize();
}

void storeCollection(Type type, const QString &name, const MPMediaItemCollection &collection)
{
    auto &defaults = platform::UserDefaults::standard();
    // The archive is made before the first write, so a failure changes no key.
    const auto data = collection.archivedData();
    if (!data) {
        // Name and type stay as they were, so they keep describing the
        // collection that is stored.
        qCWarning(lcCoaching) << "music choice could not be archived";
        return;
    }
    storeNameAndType(name, type);
    defaults.setObject(*data, kPlaylistKey);
    defaults.synchronize();
}

} // namespace MusicChoice
