/*
 * Pins down two list helpers: one reads an element at an index that may lie outside the list, the
 * other maps a list through a callback. The index rows run through a parameterised fixture, and
 * the remaining tests call the helpers directly. Both helpers are tried on QVariantList, where an
 * invalid QVariant stands for nil, and on typed lists, where an empty std::optional does.
 */
#include "app/base/foundation/ArrayMap.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

namespace {

struct IndexCase
{
    const char *name;
    qint64 index;
    QVariant expected;
};

class SafeObjectAtIndexTest : public testing::TestWithParam<IndexCase>
{
};

TEST_P(SafeObjectAtIndexTest, ClampsIntoTheList)
{
    const QVariantList list{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(ArrayMap::safeObjectAtIndex(list, GetParam().index), GetParam().expected);
}

// The index is cut to its low 32 bits, read as signed, and then clamped to 0..2. So 0x100000001
// becomes 1 and gives "b", while the largest qint64 becomes -1 and gives "a". 0x7FFFFFFF stays
// positive and is clamped to 2, which gives "c".
INSTANTIATE_TEST_SUITE_P(
    ThreeElements, SafeObjectAtIndexTest,
    testing::Values(IndexCase{"Negative", -5, QStringLiteral("a")},
                    IndexCase{"First", 0, QStringLiteral("a")},
                    IndexCase{"Last", 2, QStringLiteral("c")},
                    IndexCase{"AtEnd", 3, QStringLiteral("c")},
                    IndexCase{"PastEnd", 13, QStringLiteral("c")},
                    // The low 32 bits decide: all ones read as -1.
                    IndexCase{"LowBitsAllOnes", 0xFFFFFFFFLL, QStringLiteral("a")},
                    IndexCase{"NotFoundMarker", std::numeric_limits<qint64>::max(), QStringLiteral("a")},
                    IndexCase{"HighBitsIgnored", 0x100000001LL, QStringLiteral("b")},
                    IndexCase{"LowBitsPositiveLarge", 0x7FFFFFFFLL, QStringLiteral("c")}),
    [](const testing::TestParamInfo<IndexCase> &info) { return std::string(info.param.name); });

TEST(SafeObjectAtIndex, EmptyListGivesNil)
{
    EXPECT_FALSE(ArrayMap::safeObjectAtIndex(QVariantList(), 0).isValid());
    EXPECT_FALSE(ArrayMap::safeObjectAtIndex(QVariantList(), -1).isValid());
    // A typed list has no invalid element to return, so the result is an optional and empty means
    // nil.
    EXPECT_EQ(ArrayMap::safeObjectAtIndex(QList<int>(), 0), std::nullopt);
}

TEST(SafeObjectAtIndex, WorksOnTypedLists)
{
    const QList<int> workouts{10, 11, 12};
    EXPECT_EQ(ArrayMap::safeObjectAtIndex(workouts, 27), 12);
    EXPECT_EQ(ArrayMap::safeObjectAtIndex(workouts, 1), 11);
}

TEST(ArrayByMap, DropsNilResultsAndKeepsOrder)
{
    const QList<int> numbers{10, 11, 12, 13, 14};
    QList<qsizetype> seenIndexes;
    const QStringList mapped = ArrayMap::arrayByMapUsingBlock(
        numbers, [&](int value, qsizetype index, bool *) -> std::optional<QString> {
            // Recorded before the nil return, so dropped elements are counted too.
            seenIndexes.append(index);
            if (index % 2 == 1)
                return std::nullopt;
            return QString::number(value);
        });
    EXPECT_EQ(mapped, (QStringList{QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14")}));
    // Indexes are positions in the source list; dropping 11 and 13 does not shift the later ones.
    EXPECT_EQ(seenIndexes, (QList<qsizetype>{0, 1, 2, 3, 4}));
}

TEST(ArrayByMap, InvalidVariantIsNil)
{
    const QVariantList answers{1, QVariant(), 3};
    const QVariantList mapped = ArrayMap::arrayByMapUsingBlock(
        answers, [](const QVariant &value, qsizetype, bool *) { return value; });
    // This callback returns a plain QVariant, so an invalid one must be dropped just as
    // std::nullopt is.
    EXPECT_EQ(mapped, (QVariantList{1, 3}));
}

TEST(ArrayByMap, StopEndsAfterTheCurrentElement)
{
    const QList<int> numbers{1, 2, 3, 4};
    int calls = 0;
    const QList<int> mapped = ArrayMap::arrayByMapUsingBlock(
        numbers, [&](int value, qsizetype index, bool *stop) -> std::optional<int> {
            ++calls;
            // Setting the flag does not discard the current result: 2 still becomes 20, and
            // elements 3 and 4 are not visited.
            if (index == 1)
                *stop = true;
            return value * 10;
        });
    EXPECT_EQ(mapped, (QList<int>{10, 20}));
    EXPECT_EQ(calls, 2);
}

TEST(ArrayByMap, EmptyListGivesEmptyList)
{
    int calls = 0;
    const auto mapped = ArrayMap::arrayByMapUsingBlock(
        QVariantList(), [&](const QVariant &value, qsizetype, bool *) { ++calls; return value; });
    EXPECT_TRUE(mapped.isEmpty());
    EXPECT_EQ(calls, 0);
}

} // namespace
