/*
 * Plays one decoded file as a voice in a ClipMixer and keeps the position while no voice sounds.
 * play() starts a voice at once if the clip is there; otherwise it asks ClipDecoder for it, and
 * decoded() starts the voice if the player still counts as playing. Callbacks from decoder and
 * mixer hold weak pointers, so a player can go away before they arrive, and the voice id filters
 * out ends of earlier voices.
 */
#include "platform/audio/ClipPlayer.h"

#include "platform/audio/ClipDecoder.h"
#include "platform/audio/SoundOutput.h"
#include "platform/dispatch/Dispatch.h"

#include <algorithm>

namespace platform::audio {

std::shared_ptr<ClipPlayer> ClipPlayer::create(const QUrl &url, Error *error)
{
    if (!isReadableLocalFile(url, error))
        return nullptr;
    return std::shared_ptr<ClipPlayer>(new ClipPlayer(url, SoundOutput::shared().mixer()));
}

std::shared_ptr<ClipPlayer> ClipPlayer::create(const QUrl &url, ClipMixer &mixer, Error *error)
{
    if (!isReadableLocalFile(url, error))
        return nullptr;
    return std::shared_ptr<ClipPlayer>(new ClipPlayer(url, mixer));
}

ClipPlayer::ClipPlayer(const QUrl &url, ClipMixer &mixer)
    : m_url(url), m_mixer(mixer)
{
}

ClipPlayer::~ClipPlayer()
{
    m_delegate = nullptr;
    if (m_voice)
        m_mixer.stop(m_voice);
}

// Does nothing while a clip is held or being decoded, and returns false after a lasting decode
// error. For a cached file the decoder calls back before decode() returns, so m_clip may be set by
// the end of this call.
bool ClipPlayer::prepareToPlay()
{
    if (m_clip || m_decoding || m_decodeError)
        return !m_decodeError;
    m_decoding = true;
    std::weak_ptr<ClipPlayer> weak = weak_from_this();
    ClipDecoder::shared().decode(m_url.toLocalFile(), [weak](const PcmClipPtr &clip, const Error &error) {
        if (const auto player = weak.lock())
            player->decoded(clip, error);
    });
    return true;
}

bool ClipPlayer::play()
{
    if (m_decodeError)
        return false;
    if (m_playing)
        return true;
    // Set before prepareToPlay(), because a cached clip reaches decoded() within that call and
    // starts only if the player counts as playing.
    m_playing = true;
    if (m_clip)
        startVoice();
    else
        prepareToPlay(); // the sound starts once decoded
    return !m_decodeError;
}

void ClipPlayer::decoded(const PcmClipPtr &clip, const Error &error)
{
    m_decoding = false;
    if (!clip) {
        // A file that timed out may decode another time; one that cannot be
        // decoded never will.
        if (!(error.domain == ClipDecoder::kErrorDomain && error.code == ClipDecoder::kErrorTimedOut))
            m_decodeError = error;
        // The delegate hears of the failure only if play() was waiting for the sound; a failed
        // preparation alone stays quiet.
        if (std::exchange(m_playing, false) && m_delegate)
            m_delegate->audioPlayerDecodeErrorDidOccur(*this, error);
        return;
    }
    m_clip = clip;
    if (m_playing && !m_voice)
        startVoice();
}

void ClipPlayer::startVoice()
{
    m_voice = ClipMixer::makeVoiceId();
    std::weak_ptr<ClipPlayer> weak = weak_from_this();
    const ClipMixer::VoiceId voice = m_voice;
    // Called on the output's thread: the end is handed to the main thread.
    m_mixer.start(m_voice, m_clip, m_frame, m_volume, m_loops, [weak, voice] {
        Dispatch::runOnMainThread([weak, voice] {
            if (const auto player = weak.lock())
                player->voiceEnded(voice);
        });
    });
}

// The end arrives later through the main thread, when the player may have been stopped or
// restarted; the id then no longer matches and the call is dropped. State is cleared before the
// delegate is told, so the delegate can call play() again right away.
void ClipPlayer::voiceEnded(ClipMixer::VoiceId voice)
{
    if (voice == 0 || voice != m_voice)
        return;
    m_voice = 0;
    m_playing = false;
    m_frame = 0;
    // The cache keeps it for the next time; a player that waits keeps none.
    m_clip.reset();
    if (m_delegate)
        m_delegate->audioPlayerDidFinishPlaying(*this, true);
}

void ClipPlayer::silence()
{
    if (m_voice) {
        const qint64 frame = m_mixer.stop(std::exchange(m_voice, 0));
        // -1: it ended on the output's thread just now; its end is dropped
        // with the voice, and the next play starts from the beginning.
        m_frame = frame >= 0 ? frame : 0;
    }
    m_playing = false;
}

void ClipPlayer::pause()
{
    silence();
}

void ClipPlayer::stop()
{
    silence();
}

void ClipPlayer::setVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_voice)
        m_mixer.setVolume(m_voice, m_volume);
}

double ClipPlayer::currentTime() const
{
    if (m_voice) {
        const qint64 frame = m_mixer.position(m_voice);
        if (frame >= 0)
            return double(frame) / PcmClip::kSampleRate;
    }
    return double(m_frame) / PcmClip::kSampleRate;
}

// Seconds become frames: 1.5 gives 33,075, and negative times give 0. A sounding voice is replaced
// by one with a new id, which also starts its loop count afresh.
void ClipPlayer::setCurrentTime(double seconds)
{
    m_frame = qint64(std::max(0.0, seconds) * PcmClip::kSampleRate);
    if (m_voice) {
        m_mixer.stop(m_voice);
        startVoice();
    }
}

// A finished player has let go of its clip, so the length then comes from the decoder's cache; it
// is 0 when the clip is not there either.
double ClipPlayer::duration() const
{
    if (m_clip)
        return m_clip->duration();
    const PcmClipPtr cached = ClipDecoder::shared().cached(m_url.toLocalFile());
    return cached ? cached->duration() : 0.0;
}

} // namespace platform::audio
