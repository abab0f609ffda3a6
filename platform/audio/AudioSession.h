#pragma once

#include "platform/foundation/Error.h"

#include <QMutex>
#include <QString>

namespace platform::audio {

// The app's shared audio session. The desktop has no session to negotiate,
// so this records what the app asks for: its category and option bits and
// whether it is active. Ducking or mixing with other programs is a recorded
// no-op. Route changes and interruptions are posted on
// platform::NotificationCenter::defaultCenter() with the session as object,
// by whatever notices them (tests post them directly). Safe from any thread.
class AudioSession
{
public:
    static constexpr quint64 kOptionMixWithOthers = 1;
    static constexpr quint64 kOptionDuckOthers = 2;

    static AudioSession &sharedInstance();

    bool setCategory(const QString &category, quint64 options, Error *error = nullptr);
    bool setActive(bool active, Error *error = nullptr);

    QString category() const;
    quint64 categoryOptions() const;
    bool isActive() const;
    // How often the session was switched active (tests follow ducking by it).
    int activationCount() const;

    // Tests: make setCategory / setActive refuse until cleared.
    void setFailsCategoryChanges(bool fail);
    void setFailsActivation(bool fail);
    // Back to the launch state, failures cleared.
    void reset();

private:
    AudioSession() = default;

    mutable QMutex m_mutex;
    QString m_category;
    quint64 m_options = 0;
    bool m_active = false;
    int m_activations = 0;
    bool m_failCategory = false;
    bool m_failActivation = false;
};

inline const QString kAudioSessionCategoryPlayback = QStringLiteral("AVAudioSessionCategoryPlayback");
inline const QString kAudioSessionErrorDomain = QStringLiteral("AVAudioSessionErrorDomain");

// Notification names and their userInfo keys.
inline const QString kAudioSessionRouteChangeNotification = QStringLiteral("AVAudioSessionRouteChangeNotification");
inline const QString kAudioSessionRouteChangeReasonKey = QStringLiteral("AVAudioSessionRouteChangeReasonKey");
inline const QString kAudioSessionInterruptionNotification = QStringLiteral("AVAudioSessionInterruptionNotification");
inline const QString kAudioSessionInterruptionTypeKey = QStringLiteral("AVAudioSessionInterruptionTypeKey");
inline const QString kAudioSessionInterruptionOptionKey = QStringLiteral("AVAudioSessionInterruptionOptionKey");

// Route-change reasons.
constexpr int kRouteChangeReasonNewDeviceAvailable = 1;
constexpr int kRouteChangeReasonOldDeviceUnavailable = 2;
// Interruption types and the option that allows resuming.
constexpr int kInterruptionTypeEnded = 0;
constexpr int kInterruptionTypeBegan = 1;
constexpr int kInterruptionOptionShouldResume = 1;

} // namespace platform::audio
