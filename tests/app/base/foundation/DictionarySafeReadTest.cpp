/*
 * Looks up keys in a QVariantMap with a fallback and checks when the fallback wins. A JSON null,
 * an invalid QVariant and an absent key all give the default, while an empty string, 0 and false
 * are real values and come back as stored. The parameterised test runs its cases against one
 * shared map. The two free tests cover a call without a default and a map that came out of the
 * JSON parser.
 */
#include "app/base/foundation/DictionarySafeRead.h"

#include "platform/codec/Json.h"

#include <gtest/gtest.h>

namespace {

using DictionarySafeRead::safeObjectForKey;

struct SafeReadCase
{
    const char *name;
    QString key;
    QVariant expected;
};

class SafeObjectForKeyTest : public testing::TestWithParam<SafeReadCase>
{
protected:
    // QVariant::fromValue(nullptr) is a valid variant holding a null pointer, while QVariant() is
    // invalid, so a lookup that checks only isValid() would pass the first one through.
    const QVariantMap answer{
        {QStringLiteral("null"), QVariant::fromValue(nullptr)},
        {QStringLiteral("nil"), QVariant()},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("zero"), 0},
        {QStringLiteral("false"), false},
        {QStringLiteral("name"), QStringLiteral("Maribel")},
    };
};

TEST_P(SafeObjectForKeyTest, GivesValueOrDefault)
{
    EXPECT_EQ(safeObjectForKey(answer, GetParam().key, QStringLiteral("default")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answer, SafeObjectForKeyTest,
    testing::Values(SafeReadCase{"JsonNull", QStringLiteral("null"), QStringLiteral("default")},
                    SafeReadCase{"NilValue", QStringLiteral("nil"), QStringLiteral("default")},
                    SafeReadCase{"Absent", QStringLiteral("missing"), QStringLiteral("default")},
                    SafeReadCase{"EmptyString", QStringLiteral("empty"), QString()},
                    SafeReadCase{"Zero", QStringLiteral("zero"), 0},
                    SafeReadCase{"False", QStringLiteral("false"), false},
                    SafeReadCase{"Text", QStringLiteral("name"), QStringLiteral("Maribel")}),
    [](const testing::TestParamInfo<SafeReadCase> &info) { return std::string(info.param.name); });

TEST(SafeObjectForKey, DefaultMayBeNil)
{
    EXPECT_FALSE(safeObjectForKey(QVariantMap(), QStringLiteral("a")).isValid());
}

TEST(SafeObjectForKey, NullOfADecodedAnswerIsMissing)
{
    const auto parsed = platform::Json::parse(R"({"results": null, "errorString": ""})");
    ASSERT_TRUE(parsed.has_value());
    const QVariantMap answer = parsed->toMap();
    EXPECT_EQ(safeObjectForKey(answer, QStringLiteral("results"), QVariantList()), QVariantList());
    // The default here is "x", so a lookup that took the empty string for a missing value would
    // show.
    EXPECT_EQ(safeObjectForKey(answer, QStringLiteral("errorString"), QStringLiteral("x")), QString());
}

} // namespace
