/*
 * Lets tests decide what audio playback, random numbers and session events do, and when. While a
 * FakePlayerFactory lives, player requests made through the platform factory end in its make,
 * which keeps each new player in created. A test finds the player there by file name, reads its
 * counters, or calls finish or decodeError, which report to the code through the delegate it set.
 * ScriptedRandom and the two post functions do the same for random values and session
 * notifications.
 */
#pragma once

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/dispatch/Random.h"
#include "platform/foundation/NotificationCenter.h"

#include <QFileInfo>
#include <QSet>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

namespace kova::test {

// A file player that plays only when told: tests end it (finish) or break it
// (decodeError) by hand.
class FakeAudioPlayer final : public platform::audio::AudioPlayer
{
public:
    explicit FakeAudioPlayer(const QUrl &url, bool playable)
        : m_url(url), m_playable(playable) {}

    QUrl url() const override { return m_url; }
    QString fileName() const { return QFileInfo(m_url.toLocalFile()).fileName(); }
    bool play() override
    {
        // Refused starts count too, so playCount is the number of attempts, not of successes.
        ++playCount;
        playing = m_playable;
        return m_playable;
    }
    void pause() override { playing = false; }
    void stop() override { playing = false; ++stopCount; }
    bool prepareToPlay() override { ++prepareCount; return true; }
    bool isPlaying() const override { return playing; }
    float volume() const override { return m_volume; }
    void setVolume(float volume) override { m_volume = volume; }
    int numberOfLoops() const override { return m_loops; }
    void setNumberOfLoops(int loops) override { m_loops = loops; }
    double currentTime() const override { return time; }
    void setCurrentTime(double seconds) override { time = seconds; }
    double duration() const override { return 3.0; }
    void setDelegate(platform::audio::AudioPlayerDelegate *delegate) override { m_delegate = delegate; }

    // Comes to the end of the file, as the real player reports it.
    void finish(bool successfully = true)
    {
        // Cleared before the callback, so a delegate that asks isPlaying sees a stopped player,
        // and a play() made inside the callback is not undone afterwards.
        playing = false;
        if (m_delegate)
            m_delegate->audioPlayerDidFinishPlaying(*this, successfully);
    }
    void decodeError()
    {
        playing = false;
        if (m_delegate)
            m_delegate->audioPlayerDecodeErrorDidOccur(*this, platform::Error::make("test", 1, "bad data"));
    }

    bool playing = false;
    int playCount = 0;
    int stopCount = 0;
    int prepareCount = 0;
    double time = 0;

private:
    QUrl m_url;
    bool m_playable;
    float m_volume = 1.0f;
    int m_loops = 0;
    platform::audio::AudioPlayerDelegate *m_delegate = nullptr;
};

// Installs itself as the player factory for its lifetime. Files named in
// `unopenable` cannot be opened; those in `unplayable` open but never start.
class FakePlayerFactory
{
public:
    // The installed lambda holds this, so the object must stay at one address for as long as
    // players are requested.
    FakePlayerFactory()
    {
        platform::audio::setAudioPlayerFactory([this](const QUrl &url, platform::Error *error) {
            return make(url, error);
        });
    }
    ~FakePlayerFactory() { platform::audio::setAudioPlayerFactory(nullptr); }

    // The last player made for this file name.
    std::shared_ptr<FakeAudioPlayer> player(const QString &fileName) const
    {
        // Searches from the newest, since one file may be opened several times. A name that was
        // not opened gives null.
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            if ((*it)->fileName() == fileName)
                return *it;
        }
        return nullptr;
    }

    // Both sets hold bare file names without a folder. They are read when a player is made, so
    // fill them first; later changes leave existing players as they are.
    QSet<QString> unopenable;
    QSet<QString> unplayable;
    // Shared ownership keeps a player readable after the code under test lets go of it. Refused
    // opens leave no entry.
    std::vector<std::shared_ptr<FakeAudioPlayer>> created;

private:
    platform::audio::AudioPlayerPtr make(const QUrl &url, platform::Error *error)
    {
        const QString name = QFileInfo(url.toLocalFile()).fileName();
        if (unopenable.contains(name)) {
            if (error)
                *error = platform::Error::make("test", 2, "cannot open");
            return nullptr;
        }
        auto player = std::make_shared<FakeAudioPlayer>(url, !unplayable.contains(name));
        created.push_back(player);
        return player;
    }
};

// Answers the given values in turn, then zeros.
class ScriptedRandom final : public platform::RandomSource
{
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> values) : m_values(values.begin(), values.end()) {}
    std::uint32_t next32() override
    {
        // With the values 7 and 3, the calls return 7, 3, 0, 0 and so on.
        if (m_values.empty())
            return 0;
        const auto value = m_values.front();
        m_values.pop_front();
        return value;
    }

private:
    std::deque<std::uint32_t> m_values;
};

// Both keys are sent each time, so by default the options value is present and 0.
inline void postInterruption(int type, int options = 0)
{
    using namespace platform::audio;
    platform::NotificationCenter::defaultCenter().postNotification(
        kAudioSessionInterruptionNotification, &AudioSession::sharedInstance(),
        {{kAudioSessionInterruptionTypeKey, type}, {kAudioSessionInterruptionOptionKey, options}});
}

inline void postRouteChange(int reason)
{
    using namespace platform::audio;
    platform::NotificationCenter::defaultCenter().postNotification(
        kAudioSessionRouteChangeNotification, &AudioSession::sharedInstance(),
        {{kAudioSessionRouteChangeReasonKey, reason}});
}

} // namespace kova::test
