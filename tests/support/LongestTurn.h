#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace kova::test {

// The main thread's longest time away from its event loop while this
// lives, in wall milliseconds: a timer beats every 10 ms, and the longest
// gap between two beats (less the beat) is the longest turn. What the test
// itself runs between the turns it takes counts too, as a person's click
// handled at once would. Make it on the main thread; the event loop must
// turn (processEvents, QTest::qWait) for beats to come.
class LongestTurn
{
public:
    LongestTurn()
    {
        m_wall.start();
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(kBeatMs);
        QObject::connect(&m_beat, &QTimer::timeout, [this] { beat(); });
        m_beat.start();
    }

    qint64 milliseconds() const { return std::max(m_longest, m_wall.elapsed() - m_lastBeat - kBeatMs); }

private:
    static constexpr int kBeatMs = 10;

    void beat()
    {
        const qint64 now = m_wall.elapsed();
        m_longest = std::max(m_longest, now - m_lastBeat - kBeatMs);
        m_lastBeat = now;
    }

    QElapsedTimer m_wall;
    QTimer m_beat;
    qint64 m_lastBeat = 0;
    qint64 m_longest = 0;
};

} // namespace kova::test
