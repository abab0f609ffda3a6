/*
 * Records the category, option bits and active state the app asks for in one process-wide object.
 * Getters and setters hold the same mutex while they work, so the category and its options are
 * stored as a pair. While a failure flag is set, the matching setter fills in the error, if one
 * was passed, and returns false with the earlier state intact.
 */
#include "platform/audio/AudioSession.h"

#include <QMutexLocker>

namespace platform::audio {

AudioSession &AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

bool AudioSession::setCategory(const QString &category, quint64 options, Error *error)
{
    QMutexLocker lock(&m_mutex);
    if (m_failCategory) {
        if (error)
            *error = Error::make(kAudioSessionErrorDomain, 560161140, QStringLiteral("The audio session category cannot be set."));
        return false;
    }
    m_category = category;
    m_options = options;
    return true;
}

// Each successful call with true counts, even when the session is already active: true, true,
// false leaves the count at 2. A refused call changes neither the count nor the active state.
bool AudioSession::setActive(bool active, Error *error)
{
    QMutexLocker lock(&m_mutex);
    if (m_failActivation) {
        if (error)
            *error = Error::make(kAudioSessionErrorDomain, 560030580, QStringLiteral("The audio session cannot be activated."));
        return false;
    }
    if (active)
        ++m_activations;
    m_active = active;
    return true;
}

QString AudioSession::category() const
{
    QMutexLocker lock(&m_mutex);
    return m_category;
}

quint64 AudioSession::categoryOptions() const
{
    QMutexLocker lock(&m_mutex);
    return m_options;
}

bool AudioSession::isActive() const
{
    QMutexLocker lock(&m_mutex);
    return m_active;
}

int AudioSession::activationCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_activations;
}

void AudioSession::setFailsCategoryChanges(bool fail)
{
    QMutexLocker lock(&m_mutex);
    m_failCategory = fail;
}

void AudioSession::setFailsActivation(bool fail)
{
    QMutexLocker lock(&m_mutex);
    m_failActivation = fail;
}

void AudioSession::reset()
{
    QMutexLocker lock(&m_mutex);
    m_category.clear();
    m_options = 0;
    m_active = false;
    m_activations = 0;
    m_failCategory = false;
    m_failActivation = false;
}

} // namespace platform::audio
