#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class AudioController;
class TrainerClipOutput;

// A trainer's list of sound names for one kind of cue, handed out one at a
// time in its play order. The order state (position, and the list order of a
// shuffled list) lives only in memory: every launch starts afresh.
class TrainerAudio
{
public:
    enum PlayType : std::int32_t {
        TrainerAudioPlayInOrder = 0,  // the list over and over, in list order
        TrainerAudioPlayRandom = 1,   // an independent random pick every time
        TrainerAudioPlayShuffled = 2, // every entry once per pass, fresh order each pass
    };

    explicit TrainerAudio(std::int32_t playType = TrainerAudioPlayInOrder);
    TrainerAudio(std::int32_t playType, const QStringList &sfxArray);

    // Appends the names and restarts the order: position 0, then a random
    // position for a random list, or a fresh shuffle for a shuffled list.
    void addSfxArray(const QStringList &sfxArray);

    // The next name by the play order; a null QString for an empty list.
    QString getSfx();

    // Registers every name, in list order, with the controller (loaded, not
    // prepared). A null controller registers nothing.
    void registerAudioClips(AudioController *controller) const;
    void registerAudioClips(TrainerClipOutput &output) const;

    std::int32_t playType() const { return m_playType; }
    void setPlayType(std::int32_t playType) { m_playType = playType; }
    std::uint64_t playIndex() const { return m_playIndex; }
    void setPlayIndex(std::uint64_t playIndex) { m_playIndex = playIndex; }
    QStringList audioList() const { return m_audioList; }
    void setAudioList(const QStringList &audioList) { m_audioList = audioList; }

private:
    std::uint64_t randomIndex() const;

    std::int32_t m_playType;
    QStringList m_audioList;
    std::uint64_t m_playIndex = 0;
};
