/*
 * Shuffles lists with a scripted random source, so that the resulting order can be worked out by
 * hand. The fixture installs the source in platform::Random and owns the draw counter that the
 * source increments. Tests call script() before shuffling when they depend on the draws, and
 * TearDown() removes the source again.
 */
#include "app/base/foundation/MutableArrayShuffle.h"

#include "platform/dispatch/Random.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Answers the scripted values in turn and counts the draws.
class ScriptedRandom : public platform::RandomSource
{
public:
    ScriptedRandom(QList<std::uint32_t> values, int *draws)
        : m_values(std::move(values))
        , m_draws(draws)
    {
    }

    std::uint32_t next32() override
    {
        // The counter picks the value before it moves on, and the modulo starts the script over
        // when it runs out. The script must hold at least one value.
        const std::uint32_t value = m_values.at(*m_draws % m_values.size());
        ++*m_draws;
        return value;
    }

private:
    QList<std::uint32_t> m_values;
    // Borrowed from the fixture, because the source itself is handed over to platform::Random and
    // the test could not ask it afterwards.
    int *m_draws;
};

class ShuffleTest : public testing::Test
{
protected:
    void script(QList<std::uint32_t> values)
    {
        platform::Random::setUniform(std::make_unique<ScriptedRandom>(std::move(values), &draws));
    }
    // The installed source points at this fixture's counter, so it must not stay in place once the
    // fixture is gone.
    void TearDown() override { platform::Random::setUniform(nullptr); }

    int draws = 0;
};

TEST_F(ShuffleTest, SwapsEachPositionWithOneDrawnFromTheRest)
{
    // i=0: 0xFFFFFFFF mod 4 = 3 -> d b c a; i=1: 5 mod 3 = 2 -> d a c b;
    // i=2: 0 mod 2 = 0; i=3: 7 mod 1 = 0.
    script({0xFFFFFFFFu, 5, 0, 7});
    QStringList clips{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    MutableArrayShuffle::shuffle(clips);
    EXPECT_EQ(clips, (QStringList{QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}));
    EXPECT_EQ(draws, 4);
}

TEST_F(ShuffleTest, ShortListsStayAsTheyAre)
{
    script({12345});
    QList<int> empty;
    MutableArrayShuffle::shuffle(empty);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(draws, 0);

    QList<int> one{7};
    MutableArrayShuffle::shuffle(one);
    EXPECT_EQ(one, QList<int>{7});
}

TEST_F(ShuffleTest, KeepsEveryElementExactlyOnce)
{
    // The values 0 to 6 repeat over 50 elements, so comparing sorted copies also catches a
    // duplicate that was lost or doubled. The order itself is not checked, hence no script.
    QList<int> list;
    for (int i = 0; i < 50; ++i)
        list << i % 7;
    QList<int> shuffled = list;
    MutableArrayShuffle::shuffle(shuffled);
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(list.begin(), list.end());
    EXPECT_EQ(shuffled, list);
}

} // namespace
