#include "platform/dispatch/Random.h"
#include "platform/dispatch/Clock.h"

#include <QRandomGenerator>

#include <atomic>
#include <cmath>
#include <mutex>
#include <random>

namespace platform {

namespace {

// The process-wide pseudo-random generator. Unless seeded explicitly it
// seeds itself with the current time in whole seconds at its first draw.
class SharedGenerator final : public RandomSource
{
public:
    std::uint32_t next32() override
    {
        std::lock_guard lock(m_mutex);
        if (!m_seeded)
            seedLocked(static_cast<std::uint32_t>(std::floor(Clock::current().now())));
        return static_cast<std::uint32_t>(m_engine());
    }

    void seed(std::uint32_t seed)
    {
        std::lock_guard lock(m_mutex);
        seedLocked(seed);
    }

private:
    void seedLocked(std::uint32_t seed)
    {
        m_engine.seed(seed);
        m_seeded = true;
    }

    std::mutex m_mutex;
    std::mt19937 m_engine;
    bool m_seeded = false;
};

class SystemEntropySource final : public RandomSource
{
public:
    std::uint32_t next32() override { return QRandomGenerator::system()->generate(); }
};

SharedGenerator &defaultShared()
{
    static SharedGenerator generator;
    return generator;
}

RandomSource &defaultUniform()
{
    static SystemEntropySource source;
    return source;
}

// Replacements installed by tests; owned here, read without locking.
struct Replacement
{
    std::unique_ptr<RandomSource> owned;
    std::atomic<RandomSource *> active{nullptr};

    void set(std::unique_ptr<RandomSource> source)
    {
        active.store(source.get(), std::memory_order_release);
        owned = std::move(source);
    }
};

Replacement g_shared;
Replacement g_uniform;

} // namespace

namespace Random {

RandomSource &shared()
{
    RandomSource *source = g_shared.active.load(std::memory_order_acquire);
    return source ? *source : defaultShared();
}

RandomSource &uniform()
{
    RandomSource *source = g_uniform.active.load(std::memory_order_acquire);
    return source ? *source : defaultUniform();
}

void seedShared(std::uint32_t seed)
{
    // Seeds the built-in generator, also while a replacement is installed.
    defaultShared().seed(seed);
}

std::uint32_t uniformBelow(std::uint32_t upperBound)
{
    if (upperBound < 2)
        return 0;
    // 2^32 mod upperBound: drawing values below it would favour small results.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-upperBound) % upperBound;
    RandomSource &source = uniform();
    for (;;) {
        const std::uint32_t r = source.next32();
        if (r >= threshold)
            return r % upperBound;
    }
}

void setShared(std::unique_ptr<RandomSource> source)
{
    g_shared.set(std::move(source));
}

void setUniform(std::unique_ptr<RandomSource> source)
{
    g_uniform.set(std::move(source));
}

} // namespace Random
} // namespace platform
