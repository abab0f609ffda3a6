#include "platform/audio/SystemServices.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace platform::audio {
namespace {

QMutex &servicesMutex()
{
    static QMutex mutex;
    return mutex;
}

struct ServiceState
{
    QList<quint32> sounds;
    int volumeAlerts = 0;
    int authorization = MediaLibrary::kAuthorizationStatusAuthorized;
    QVariantMap nowPlaying;
    std::map<RemoteCommand::Command, std::pair<const void *, std::function<void()>>> commands;
};

ServiceState &state()
{
    static ServiceState s;
    return s;
}

} // namespace

void SystemSound::play(quint32 soundId)
{
    QMutexLocker lock(&servicesMutex());
    state().sounds.append(soundId);
}

QList<quint32> SystemSound::playedSounds()
{
    QMutexLocker lock(&servicesMutex());
    return state().sounds;
}

void SystemSound::clearPlayedSounds()
{
    QMutexLocker lock(&servicesMutex());
    state().sounds.clear();
}

void VolumeSettingsAlert::show()
{
    QMutexLocker lock(&servicesMutex());
    ++state().volumeAlerts;
}

int VolumeSettingsAlert::shownCount()
{
    QMutexLocker lock(&servicesMutex());
    return state().volumeAlerts;
}

void VolumeSettingsAlert::resetShownCount()
{
    QMutexLocker lock(&servicesMutex());
    state().volumeAlerts = 0;
}

int MediaLibrary::authorizationStatus()
{
    QMutexLocker lock(&servicesMutex());
    return state().authorization;
}

void MediaLibrary::setAuthorizationStatus(int status)
{
    QMutexLocker lock(&servicesMutex());
    state().authorization = status;
}

void NowPlayingInfo::setNowPlayingInfo(const QVariantMap &info)
{
    QMutexLocker lock(&servicesMutex());
    state().nowPlaying = info;
}

QVariantMap NowPlayingInfo::nowPlayingInfo()
{
    QMutexLocker lock(&servicesMutex());
    return state().nowPlaying;
}

void RemoteCommand::setHandler(Command command, const void *owner, std::function<void()> handler)
{
    QMutexLocker lock(&servicesMutex());
    state().commands[command] = {owner, std::move(handler)};
}

void RemoteCommand::removeHandlers(const void *owner)
{
    QMutexLocker lock(&servicesMutex());
    auto &commands = state().commands;
    for (auto it = commands.begin(); it != commands.end();) {
        if (it->second.first == owner)
            it = commands.erase(it);
        else
            ++it;
    }
}

bool RemoteCommand::trigger(Command command)
{
    std::function<void()> handler;
    {
        QMutexLocker lock(&servicesMutex());
        const auto it = state().commands.find(command);
        if (it == state().commands.end() || !it->second.second)
            return false;
        handler = it->second.second;
    }
    handler(); // outside the lock: the handler may register or remove commands
    return true;
}

} // namespace platform::audio
