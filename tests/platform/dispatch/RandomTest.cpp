/*
 * Checks the two replaceable random sources, shared and uniform, and the unbiased choice of a
 * number below a bound. Tests install a scripted source, call the code and compare both the result
 * and the number of draws, which shows whether a value was rejected. The installed sources are
 * global state, so the fixture puts the defaults back after each test.
 */
#include "platform/dispatch/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

using platform::RandomSource;
namespace Random = platform::Random;

namespace {

// Plays back fixed values and counts the draws.
class ScriptedSource final : public RandomSource
{
public:
    // The source is handed over to Random, so the count lives with the test, which can read it
    // without reaching into the source. The counter must outlive the last draw.
    ScriptedSource(std::vector<std::uint32_t> values, int *draws)
        : m_values(std::move(values)), m_draws(draws) {}

    std::uint32_t next32() override
    {
        ++*m_draws;
        if (m_next < m_values.size())
            return m_values[m_next++];
        ADD_FAILURE() << "script exhausted";
        return UINT32_MAX; // accepted for any bound, so a broken loop still ends
    }

private:
    std::vector<std::uint32_t> m_values;
    size_t m_next = 0;
    int *m_draws;
};

// Restores the default sources whatever a test installed.
class RandomTest : public testing::Test
{
protected:
    // Passing null selects the default source. Without this a script would stay installed and feed
    // the next test.
    void TearDown() override
    {
        Random::setShared(nullptr);
        Random::setUniform(nullptr);
    }
};

std::vector<std::uint32_t> draw(RandomSource &source, int count)
{
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(source.next32());
    return values;
}

TEST_F(RandomTest, SeededSharedGeneratorRepeatsItsSequence)
{
    Random::seedShared(42);
    const auto first = draw(Random::shared(), 8);
    Random::seedShared(42);
    EXPECT_EQ(draw(Random::shared(), 8), first);
    Random::seedShared(43);
    EXPECT_NE(draw(Random::shared(), 8), first);
}

// Both scripts add to one counter: two shared draws and one uniform draw make three.
TEST_F(RandomTest, ReplacedSourcesAreUsedUntilRestored)
{
    int draws = 0;
    Random::seedShared(7);
    const auto seeded = draw(Random::shared(), 2);

    Random::setShared(std::make_unique<ScriptedSource>(std::vector<std::uint32_t>{5, 6}, &draws));
    EXPECT_EQ(draw(Random::shared(), 2), (std::vector<std::uint32_t>{5, 6}));
    Random::setUniform(std::make_unique<ScriptedSource>(std::vector<std::uint32_t>{9}, &draws));
    EXPECT_EQ(Random::uniform().next32(), 9u);
    EXPECT_EQ(draws, 3);

    Random::setShared(nullptr);
    // Reseeding after the script is removed must give the first sequence again, which shows that
    // the default generator is back.
    Random::seedShared(7);
    EXPECT_EQ(draw(Random::shared(), 2), seeded);
}

// One scripted call: the values offered, the result, and how many of them may be used.
struct BelowCase
{
    const char *name;
    std::uint32_t bound;
    std::vector<std::uint32_t> script;
    std::uint32_t expected;
    int draws;
};

// Takes WithParamInterface and not TestWithParam, which would bring in a second testing::Test base
// beside the one from RandomTest.
class UniformBelowTest : public RandomTest, public testing::WithParamInterface<BelowCase>
{
};

// Values below 2^32 mod bound are drawn again, and the first accepted one is reduced modulo the
// bound. For bound 3 the script 0, 0, 7 rejects both zeros and gives 7 mod 3 = 1 after three
// draws. Bounds 0 and 1 leave no choice and draw nothing.
TEST_P(UniformBelowTest, RejectsTheBiasedLowValues)
{
    const BelowCase &c = GetParam();
    int draws = 0;
    Random::setUniform(std::make_unique<ScriptedSource>(c.script, &draws));
    EXPECT_EQ(Random::uniformBelow(c.bound), c.expected);
    EXPECT_EQ(draws, c.draws);
}

// 2^32 mod 3 = 1, so 0 is the one value that would favour a result; for
// 2^31 + 1 every value below 2^31 - 1 is rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, UniformBelowTest,
    testing::Values(BelowCase{"ZeroBoundDrawsNothing", 0, {}, 0, 0},
                    BelowCase{"OneBoundIsAlwaysZero", 1, {}, 0, 0},
                    BelowCase{"SmallestValueRejectedForThree", 3, {0, 0, 7}, 1, 3},
                    BelowCase{"FirstAcceptedValueForThree", 3, {1}, 1, 1},
                    BelowCase{"LargestValueForThree", 3, {UINT32_MAX}, 0, 1},
                    BelowCase{"PowerOfTwoNeverRejects", 0x8000'0000u, {0, 5}, 0, 1},
                    BelowCase{"HalfRangeRejectsLowerHalf", 0x8000'0001u,
                              {0, 0x7FFF'FFFEu, 0x7FFF'FFFFu}, 0x7FFF'FFFFu, 3},
                    BelowCase{"HalfRangeWrapsUpperValues", 0x8000'0001u, {UINT32_MAX}, 0x7FFF'FFFEu, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// Uses the default source, so the values differ from run to run. The chance that 1000 draws miss
// one of ten values is about 10 * 0.9^1000, below 10^-44.
TEST_F(RandomTest, UniformBelowWithSystemEntropyCoversTheRange)
{
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t value = Random::uniformBelow(10);
        ASSERT_LT(value, 10u);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 10u);
}

} // namespace
