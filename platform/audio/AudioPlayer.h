#pragma once

#include "platform/foundation/Error.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace platform::audio {

class AudioPlayer;

// Told when a player comes to the end of its file (successfully or not) or
// cannot decode it. Called on the main thread.
class AudioPlayerDelegate
{
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer &, bool /*successfully*/) {}
    virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer &, const Error &) {}
};

// A player for one audio file. The delegate is not owned; whoever sets it
// keeps it alive for as long as the player can call it (in practice the
// owner of the player is its delegate).
class AudioPlayer
{
public:
    virtual ~AudioPlayer() = default;

    virtual QUrl url() const = 0;

    // Starts or resumes playback; false when it could not start.
    virtual bool play() = 0;
    virtual void pause() = 0;
    // Stops playback; the position stays where it was (set currentTime to rewind).
    virtual void stop() = 0;
    virtual bool prepareToPlay() = 0;
    virtual bool isPlaying() const = 0;

    // 0.0 to 1.0.
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;

    // Extra passes after the first; negative loops until stopped.
    virtual int numberOfLoops() const = 0;
    virtual void setNumberOfLoops(int loops) = 0;

    // Seconds.
    virtual double currentTime() const = 0;
    virtual void setCurrentTime(double seconds) = 0;
    virtual double duration() const = 0;

    virtual void setDelegate(AudioPlayerDelegate *delegate) = 0;
};

using AudioPlayerPtr = std::shared_ptr<AudioPlayer>;

// Creates a player for a local file; nullptr with `error` set when the file
// cannot be opened. Tests install a factory of fakes, which makes both kinds.
using AudioPlayerFactory = std::function<AudioPlayerPtr(const QUrl &url, Error *error)>;

// A player for a file that streams (music, a video's sound): QtAudioPlayer.
AudioPlayerPtr createAudioPlayer(const QUrl &url, Error *error = nullptr);
// A player for a short sound of the app's own, decoded once and played
// without ever waiting (a trainer's cue, the workout loop): ClipPlayer.
AudioPlayerPtr createClipPlayer(const QUrl &url, Error *error = nullptr);
// nullptr restores the Qt Multimedia player.
void setAudioPlayerFactory(AudioPlayerFactory factory);

// Whether a player can open `url`: a readable local file. Sets `error` when
// it cannot.
bool isReadableLocalFile(const QUrl &url, Error *error);

inline const QString kAudioPlayerErrorDomain = QStringLiteral("AudioPlayerErrorDomain");

} // namespace platform::audio
