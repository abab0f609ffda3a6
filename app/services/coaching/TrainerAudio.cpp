/*
 * Hands out clip names one by one, in order, at random or reshuffled for each pass. The position
 * always names the next clip to return, so getSfx reads first and then prepares the following
 * position.
 */
#include "app/services/coaching/TrainerAudio.h"

#include "app/services/coaching/TrainerClipOutput.h"
#include "app/base/foundation/MutableArrayShuffle.h"

#include "platform/dispatch/Random.h"

TrainerAudio::TrainerAudio(std::int32_t playType)
    : m_playType(playType)
{
}

TrainerAudio::TrainerAudio(std::int32_t playType, const QStringList &sfxArray)
    : m_playType(playType)
{
    addSfxArray(sfxArray);
}

std::uint64_t TrainerAudio::randomIndex() const
{
    // Coaching picks draw from the process-wide generator; an empty list has
    // no position to pick.
    const auto count = static_cast<std::uint64_t>(m_audioList.size());
    // The zero test also guards the modulo. With 5 names and a draw of 13 the position is 3.
    return count == 0 ? 0 : platform::Random::shared().next32() % count;
}

void TrainerAudio::addSfxArray(const QStringList &sfxArray)
{
    m_audioList.append(sfxArray);
    m_playIndex = 0;
    if (m_playType == TrainerAudioPlayRandom)
        m_playIndex = randomIndex();
    else if (m_playType == TrainerAudioPlayShuffled)
        MutableArrayShuffle::shuffle(m_audioList);
}

QString TrainerAudio::getSfx()
{
    const auto count = static_cast<std::uint64_t>(m_audioList.size());
    if (count == 0 || m_playIndex >= count)
        return {};

    const QString sfx = m_audioList.at(static_cast<qsizetype>(m_playIndex));
    ++m_playIndex;
    if (m_playType == TrainerAudioPlayRandom)
        m_playIndex = randomIndex();
    // With 3 names, returning the one at position 2 moves the position to 3, which wraps to 0, and
    // a shuffled list gets its next order. A random position is below the count already, so it
    // does not wrap.
    if (m_playIndex >= count) {
        m_playIndex = 0;
        if (m_playType == TrainerAudioPlayShuffled)
            MutableArrayShuffle::shuffle(m_audioList);
    }
    return sfx;
}

void TrainerAudio::registerAudioClips(TrainerClipOutput &output) const
{
    for (const QString &name : m_audioList)
        output.addSoundWithName(name, 0);
}
