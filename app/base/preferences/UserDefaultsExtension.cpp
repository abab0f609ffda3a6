/*
 * Turns named preference flags into pairs of free functions over the one standard store. Reads go
 * through readFlag or readFlagDefaultingToTrue, writes through saveFlag, which sets the value and
 * then synchronizes. The four flags that default to true hand their own setter to the reader, so
 * their first read can also write. The last-login date goes straight to the store, because it is
 * not a bool.
 */
#include "app/base/preferences/UserDefaultsExtension.h"

#include "platform/foundation/UserDefaults.h"

namespace UserDefaultsExtension {

namespace {

platform::UserDefaults &store()
{
    return platform::UserDefaults::standard();
}

bool readFlag(const QString &key)
{
    return store().boolForKey(key);
}

void saveFlag(bool value, const QString &key)
{
    store().setBool(value, key);
    store().synchronize();
}

// Flags stored as numbers: an absent key is set to true through the flag's
// own setter and answers true.
bool readFlagDefaultingToTrue(const QString &key, void (*save)(bool))
{
    // An absent key and a stored false look alike through boolForKey, so presence has to be tested
    // first.
    if (!store().hasObjectForKey(key)) {
        // With nothing stored, isUseGPS() stores true and answers true; after saveIsUseGPS(false)
        // the key exists and the answer is false.
        save(true);
        return true;
    }
    return store().boolForKey(key);
}

} // namespace

bool isAppFirstLaunch() { return readFlagDefaultingToTrue(kIsAppFirstLaunchKey, saveIsAppFirstLaunch); }
void saveIsAppFirstLaunch(bool value) { saveFlag(value, kIsAppFirstLaunchKey); }

bool isViewedBuddies() { return readFlag(kIsViewedBuddiesKey); }
void saveIsViewedBuddies(bool value) { saveFlag(value, kIsViewedBuddiesKey); }

bool isRatedApp() { return readFlag(kIsRatedAppKey); }
void saveIsRatedApp(bool value) { saveFlag(value, kIsRatedAppKey); }

bool isViewedRingDndPlaneModeEducPanel() { return readFlag(kIsViewedRingDndPlaneModeEducPanelKey); }
void saveIsViewedRingDndPlaneModeEducPanel(bool value) { saveFlag(value, kIsViewedRingDndPlaneModeEducPanelKey); }

bool isShuffleMusic() { return readFlagDefaultingToTrue(kIsShuffleMusicKey, saveIsShuffleMusic); }
void saveIsShuffleMusic(bool value) { saveFlag(value, kIsShuffleMusicKey); }

bool isDisableScreenLock() { return readFlag(kIsDisableScreenLockKey); }
void saveIsDisableScreenLock(bool value) { saveFlag(value, kIsDisableScreenLockKey); }

bool isUseGPS() { return readFlagDefaultingToTrue(kIsUseGPSKey, saveIsUseGPS); }
void saveIsUseGPS(bool value) { saveFlag(value, kIsUseGPSKey); }

bool isUseMeters() { return readFlag(kIsUseMetersKey); }
void saveIsUseMeters(bool value) { saveFlag(value, kIsUseMetersKey); }

bool isRepeatAudio() { return readFlag(kIsRepeatAudioKey); }
void saveIsRepeatAudio(bool value) { saveFlag(value, kIsRepeatAudioKey); }

bool isChangeTrainer() { return readFlag(kIsChangeTrainerKey); }
void saveIsChangeTrainer(bool value) { saveFlag(value, kIsChangeTrainerKey); }

bool isPublicAccount() { return readFlagDefaultingToTrue(kIsPublicAccountKey, saveIsPublicAccount); }
void saveIsPublicAccount(bool value) { saveFlag(value, kIsPublicAccountKey); }

QDateTime lastLoginDate()
{
    return store().dateForKey(kLastLoginDateKey);
}

void saveLastLoginDate(const QDateTime &date)
{
    // A QVariant built from an invalid QDateTime is itself a valid variant, so the empty QVariant
    // has to be chosen explicitly for the key to be removed.
    store().setObject(date.isValid() ? QVariant(date) : QVariant(), kLastLoginDateKey);
    store().synchronize();
}

// Stores the values instead of removing the keys, so all eight flags count as present afterwards.
// Each setter synchronizes by itself, which makes eight writes of the store, and a stop halfway
// leaves the later flags as they were.
void reset()
{
    saveIsShuffleMusic(true);
    saveIsDisableScreenLock(false);
    saveIsUseGPS(true);
    saveIsUseMeters(false);
    saveIsRepeatAudio(false);
    saveIsViewedBuddies(false);
    saveIsViewedRingDndPlaneModeEducPanel(false);
    saveIsRatedApp(false);
}

} // namespace UserDefaultsExtension
