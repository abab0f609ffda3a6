/*
 * Replaces the two sources of chance and the clip output in trainer tests, so a test fixes the
 * draws and sets expectations on sounds and vibration. A ScopedRandom installs its scripts in
 * process-wide slots, so it must outlive the code that draws from them, and two must not overlap:
 * the first destroyed clears both slots.
 */
#pragma once

#include "app/services/coaching/TrainerClipOutput.h"

#include "platform/dispatch/Random.h"

#include <QList>

#include <gmock/gmock.h>

#include <cstdint>
#include <memory>

namespace trainer_test {

// Hands out the given values in turn, then starts over.
class ScriptedRandom : public platform::RandomSource
{
public:
    explicit ScriptedRandom(QList<std::uint32_t> values) : m_values(std::move(values)) {}
    std::uint32_t next32() override
    {
        if (m_values.isEmpty())
            return 0;
        // With {7, 9} the draws are 7, 9, 7. The empty list is answered earlier because a
        // remainder by zero is undefined.
        return m_values.at(m_next++ % m_values.size());
    }

private:
    QList<std::uint32_t> m_values;
    qsizetype m_next = 0;
};

// Scripts both random sources for one test and restores them afterwards.
struct ScopedRandom
{
    ScopedRandom(QList<std::uint32_t> shared, QList<std::uint32_t> uniform)
    {
        platform::Random::setShared(std::make_unique<ScriptedRandom>(std::move(shared)));
        platform::Random::setUniform(std::make_unique<ScriptedRandom>(std::move(uniform)));
    }
    ~ScopedRandom()
    {
        platform::Random::setShared(nullptr);
        platform::Random::setUniform(nullptr);
    }
};

class MockClipOutput : public TrainerClipOutput
{
public:
    MOCK_METHOD(bool, addSoundWithName, (const QString &name, int flag), (override));
    MOCK_METHOD(void, playSoundWithName, (const QString &name), (override));
    MOCK_METHOD(bool, isSoundPlaying, (), (const, override));
    MOCK_METHOD(void, stopSound, (), (override));
    MOCK_METHOD(void, triggerVibration, (), (override));
};

} // namespace trainer_test
