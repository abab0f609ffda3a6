#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // A uniformly distributed 32-bit value. Must be safe to call from any thread.
    virtual std::uint32_t next32() = 0;
};

// The app's two sources of randomness:
// - shared(): one process-wide pseudo-random generator, seeded with the
//   current time at start-up (seedShared); coaching choices draw from it.
// - uniform(): a uniform source from system entropy; list shuffles draw from it.
// Tests replace either with a scripted source.
namespace Random {

RandomSource &shared();
RandomSource &uniform();

void seedShared(std::uint32_t seed);

// A value in [0, upperBound) without modulo bias; 0 when upperBound is 0.
std::uint32_t uniformBelow(std::uint32_t upperBound);

// Replace a source (nullptr restores the default). Not for use while other
// threads draw.
void setShared(std::unique_ptr<RandomSource> source);
void setUniform(std::unique_ptr<RandomSource> source);

} // namespace Random
} // namespace platform
