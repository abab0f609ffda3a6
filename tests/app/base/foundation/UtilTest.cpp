/*
 * Tests three small helpers that have no state in common: the position of a substring, a
 * replacement of nil by zero, and the text form of an index path.
 */
#include "app/base/foundation/IndexPath.h"
#include "app/base/foundation/NumberOrZero.h"
#include "app/base/foundation/Util.h"

#include <gtest/gtest.h>

namespace {

struct LocationCase
{
    const char *name;
    QString needle;
    QString haystack;
    // Counted from zero; -1 stands for not found.
    std::int32_t expected;
};

class LocationOfStringTest : public testing::TestWithParam<LocationCase>
{
};

TEST_P(LocationOfStringTest, FindsFirstLiteralOccurrence)
{
    EXPECT_EQ(Util::locationOfString(GetParam().needle, GetParam().haystack), GetParam().expected);
}

// An empty needle counts as not found, whereas QString::indexOf() would answer 0 for it.
INSTANTIATE_TEST_SUITE_P(
    Texts, LocationOfStringTest,
    testing::Values(LocationCase{"Found", QStringLiteral("b"), QStringLiteral("abc"), 1},
                    LocationCase{"FirstOfSeveral", QStringLiteral("bc"), QStringLiteral("abcbc"), 1},
                    LocationCase{"Absent", QStringLiteral("x"), QStringLiteral("abc"), -1},
                    LocationCase{"CaseMatters", QStringLiteral("B"), QStringLiteral("abc"), -1},
                    LocationCase{"EmptyNeedle", QString(), QStringLiteral("abc"), -1},
                    LocationCase{"EmptyHaystack", QStringLiteral("a"), QString(), -1}),
    [](const testing::TestParamInfo<LocationCase> &info) { return std::string(info.param.name); });

TEST(NumberOrZero, NilBecomesZeroOtherValuesPassThrough)
{
    const QVariant zero = numberOrZero(QVariant());
    // The type is checked as well, because toInt() on an invalid variant gives 0 too and would
    // hide a nil passed straight through.
    EXPECT_EQ(zero.typeId(), QMetaType::Int);
    EXPECT_EQ(zero.toInt(), 0);
    EXPECT_EQ(numberOrZero(5), QVariant(5));
    // An empty string is still a valid variant, so it must not turn into zero.
    EXPECT_EQ(numberOrZero(QString()), QVariant(QString()));
}

TEST(IndexPath, DescribesSectionAndRow)
{
    // The outer parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((IndexPath{2, 15}).description(), QStringLiteral("[Section = 2, Row = 15]"));
}

} // namespace
