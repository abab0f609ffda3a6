#pragma once

#include <QDateTime>
#include <QString>

// The app's own preference flags, read and written through the standard user
// defaults. Nothing is cached: every getter reads the store, and every setter
// stores the value and forces the store to be written. Safe from any thread.
//
// Two kinds of flag:
// - plain flags answer false while their key is absent and never store on read;
// - flags that default to true (isAppFirstLaunch, isShuffleMusic, isUseGPS,
//   isPublicAccount) store true through their setter on the first read of an
//   absent key, and answer true.
namespace UserDefaultsExtension {

inline const QString kIsAppFirstLaunchKey = QStringLiteral("kIsAppFirstLaunchKey");
inline const QString kIsViewedBuddiesKey = QStringLiteral("kIsViewedBuddiesKey");
inline const QString kIsRatedAppKey = QStringLiteral("kIsRatedAppKey");
inline const QString kIsViewedRingDndPlaneModeEducPanelKey = QStringLiteral("kIsViewedRingDndPlaneModeEducPanelKey");
inline const QString kIsShuffleMusicKey = QStringLiteral("kIsShuffleMusicKey");
inline const QString kIsDisableScreenLockKey = QStringLiteral("kIsDisableScreenLockKey");
inline const QString kIsUseGPSKey = QStringLiteral("kIsUseGPSKey");
inline const QString kIsUseMetersKey = QStringLiteral("kIsUseMetersKey");
inline const QString kIsRepeatAudioKey = QStringLiteral("kIsRepeatAudioKey");
inline const QString kIsChangeTrainerKey = QStringLiteral("kIsChangeTrainerKey");
inline const QString kIsPublicAccountKey = QStringLiteral("kIsPublicAccountKey");
inline const QString kLastLoginDateKey = QStringLiteral("kLastLoginDateKey");

// Defaults to true.
bool isAppFirstLaunch();
void saveIsAppFirstLaunch(bool value);

bool isViewedBuddies();
void saveIsViewedBuddies(bool value);

bool isRatedApp();
void saveIsRatedApp(bool value);

bool isViewedRingDndPlaneModeEducPanel();
void saveIsViewedRingDndPlaneModeEducPanel(bool value);

// Defaults to true.
bool isShuffleMusic();
void saveIsShuffleMusic(bool value);

bool isDisableScreenLock();
void saveIsDisableScreenLock(bool value);

// Defaults to true.
bool isUseGPS();
void saveIsUseGPS(bool value);

// Display units: false miles and pounds, true kilometres and kilograms.
bool isUseMeters();
void saveIsUseMeters(bool value);

bool isRepeatAudio();
void saveIsRepeatAudio(bool value);

bool isChangeTrainer();
void saveIsChangeTrainer(bool value);

// Defaults to true.
bool isPublicAccount();
void saveIsPublicAccount(bool value);

// Invalid when no sign-in was recorded.
QDateTime lastLoginDate();
// An invalid date removes the stored one.
void saveLastLoginDate(const QDateTime &date);

// Back to the settings a fresh install has, for the "Reset App" action. The
// first-launch, trainer-change, public-account and last-login values are left
// as they are.
void reset();

} // namespace UserDefaultsExtension
