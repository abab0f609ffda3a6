/*
 * Checks which texts and values count as true. Texts run through a table against both
 * stringBoolValue() and boolValue(), which must agree; the other value types are checked one by
 * one.
 */
#include "platform/codec/Json.h"
#include "platform/foundation/BoolValue.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char *name;
    const char16_t *text;
    bool expected;
};

class StringBoolValueTest : public testing::TestWithParam<TextCase>
{
};

// Blanks, then at most one sign, then zeros are skipped, and the next character decides: Y, T or a
// digit from 1 to 9 in the cases below. " \t\n-007" comes down to 7 and is true; "0x1" stops at x,
// and "+-1" at the second sign, so both are false.
TEST_P(StringBoolValueTest, DecidesByTheFirstCharacterAfterBlanksSignAndZeros)
{
    const TextCase &c = GetParam();
    EXPECT_EQ(platform::stringBoolValue(QStringView(c.text)), c.expected);
    EXPECT_EQ(platform::boolValue(QString::fromUtf16(c.text)), c.expected);
}

const TextCase kTextCases[] = {
    {"UpperYes", u"YES", true},
    {"LowerY", u"y", true},
    {"WordTrue", u"true", true},
    {"UpperT", u"T", true},
    {"One", u"1", true},
    {"NineAndMore", u"9 lives", true},
    {"BlanksSignAndZerosBeforeADigit", u" \t\n-007", true},
    {"PlusThenY", u"+Y", true},
    {"UpperNo", u"NO", false},
    {"LowerNo", u"no", false},
    {"LowerN", u"n", false},
    {"WordFalse", u"false", false},
    {"DoubleZero", u"00", false},
    {"SignedZero", u"-0", false},
    {"Empty", u"", false},
    {"OnlyBlanks", u"   ", false},
    {"TwoSigns", u"+-1", false},
    {"HexPrefix", u"0x1", false},
    {"LetterBeforeDigit", u"x1", false},
    {"BlankBetweenSignAndDigit", u"- 1", false},
};

INSTANTIATE_TEST_SUITE_P(Texts, StringBoolValueTest, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase> &info) { return info.param.name; });

// Numbers are true when they are not zero, so 0.5 must not be cut down to 0 first. A list or map
// is false even if it holds true.
TEST(BoolValueTest, OtherValuesAreFlagsOnlyWhenTheyAreBooleansOrNumbers)
{
    EXPECT_TRUE(platform::boolValue(true));
    EXPECT_FALSE(platform::boolValue(false));
    EXPECT_TRUE(platform::boolValue(2));
    EXPECT_TRUE(platform::boolValue(0.5));
    EXPECT_FALSE(platform::boolValue(0));
    EXPECT_FALSE(platform::boolValue(0.0));
    EXPECT_FALSE(platform::boolValue(QVariant()));
    // A null read from JSON is false, like the empty QVariant above.
    EXPECT_FALSE(platform::boolValue(platform::Json::parse("[null]")->toList().value(0)));
    EXPECT_FALSE(platform::boolValue(QVariantList{true}));
    EXPECT_FALSE(platform::boolValue(QVariantMap{{QStringLiteral("a"), true}}));
}

} // namespace
