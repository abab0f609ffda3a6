#pragma once

#include <QList>

#include <functional>
#include <map>

namespace platform::media {

// What a command handler reports, numbered as the phone numbers it.
enum RemoteCommandHandlerStatus : int {
    RemoteCommandHandlerStatusSuccess = 0,
    RemoteCommandHandlerStatusNoSuchContent = 100,
    RemoteCommandHandlerStatusNoActionableNowPlayingItem = 110,
    RemoteCommandHandlerStatusCommandFailed = 200,
};

// One transport command of the lock screen / media keys. Handlers ("targets")
// run in the order they were added. Main thread only.
class RemoteCommand
{
public:
    using Handler = std::function<RemoteCommandHandlerStatus()>;
    using Target = quint64;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Returns the token removeTarget() takes; never 0.
    Target addTarget(Handler handler);
    void removeTarget(Target target);
    void removeAllTargets();
    bool hasTargets() const { return !m_targets.empty(); }

    // What the media keys do: a disabled command or one without targets
    // reaches no one and fails. Otherwise the targets run (one removed by an
    // earlier handler of the same press does not); the first status that is
    // not success is the answer.
    RemoteCommandHandlerStatus trigger();

private:
    bool m_enabled = true;
    Target m_nextTarget = 1;
    std::map<Target, Handler> m_targets;
};

// The process's remote commands. The desktop stand-in: tests (or media-key
// glue) trigger them. Main thread only.
class RemoteCommandCenter
{
public:
    enum Kind { Play, Pause, Stop, TogglePlayPause, NextTrack, PreviousTrack };

    static RemoteCommandCenter &sharedCommandCenter();

    RemoteCommand &command(Kind kind);
    RemoteCommand &playCommand() { return command(Play); }
    RemoteCommand &pauseCommand() { return command(Pause); }
    RemoteCommand &stopCommand() { return command(Stop); }
    RemoteCommand &togglePlayPauseCommand() { return command(TogglePlayPause); }
    RemoteCommand &nextTrackCommand() { return command(NextTrack); }
    RemoteCommand &previousTrackCommand() { return command(PreviousTrack); }

    RemoteCommandHandlerStatus trigger(Kind kind) { return command(kind).trigger(); }

    // Back to the launch state: every command enabled and without targets.
    void reset();

private:
    std::map<Kind, RemoteCommand> m_commands;
};

} // namespace platform::media
