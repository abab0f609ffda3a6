/*
 * Pins down how Json maps between bytes and QVariant trees, in both directions. Parsing gives
 * integral numbers as qint64 where they fit and as double otherwise, and null as a QVariant
 * holding nullptr. Writing accepts more types than parsing returns, so the round trip compares
 * values key by key instead of whole maps. Both directions take only an object or array at the
 * top, and the parameterized suites list the inputs that must fail.
 */
#include "platform/codec/Json.h"

#include "platform/codec/PropertyList.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using platform::Error;
namespace Json = platform::Json;

namespace {

// Decodes as UTF-8, so that the accented name in the round trip is text and not separate bytes.
QString str(const char *text) { return QString::fromUtf8(text); }

TEST(Json, NumbersAndNullKeepTheirKinds)
{
    // "max" is 2^63 - 1, the last value a qint64 holds; "tooBig" is one more and so has to become
    // a double.
    const auto parsed = Json::parse(R"({"int": 42, "negative": -7, "max": 9223372036854775807,
        "min": -9223372036854775808, "tooBig": 9223372036854775808, "fraction": 0.5,
        "integralDouble": 2.0, "exponent": 1e2, "huge": 1e300, "none": null, "list": [null, 1]})");
    ASSERT_TRUE(parsed);
    const QVariantMap map = parsed->toMap();
    // Looks at the stored type, because toLongLong() would convert a double too and hide the
    // difference.
    const auto typeOf = [&](const char *key) { return map.value(str(key)).metaType(); };

    EXPECT_EQ(typeOf("int"), QMetaType::fromType<qint64>());
    EXPECT_EQ(map.value(str("negative")).toLongLong(), -7);
    EXPECT_EQ(map.value(str("max")).toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(typeOf("max"), QMetaType::fromType<qint64>());
    EXPECT_EQ(map.value(str("min")).toLongLong(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(typeOf("tooBig"), QMetaType::fromType<double>());
    EXPECT_EQ(typeOf("fraction"), QMetaType::fromType<double>());
    // Integral values count as integers however they are spelled.
    EXPECT_EQ(typeOf("integralDouble"), QMetaType::fromType<qint64>());
    EXPECT_EQ(map.value(str("exponent")).toLongLong(), 100);
    // 1e300 is integral as well, but far outside qint64, so it stays a double, unlike 1e2, which
    // reads as 100.
    EXPECT_EQ(typeOf("huge"), QMetaType::fromType<double>());

    EXPECT_TRUE(Json::isNull(map.value(str("none"))));
    EXPECT_TRUE(map.value(str("none")).isValid()) << "null is a value, not an absent key";
    EXPECT_TRUE(Json::isNull(map.value(str("list")).toList().value(0)));
}

TEST(Json, IsNullOnlyForJsonNull)
{
    EXPECT_TRUE(Json::isNull(QVariant::fromValue(nullptr)));
    // An invalid QVariant is what a lookup of an absent key returns, so it must not pass for null;
    // nor may zero or an empty string or map.
    EXPECT_FALSE(Json::isNull(QVariant()));
    EXPECT_FALSE(Json::isNull(QVariant(0)));
    EXPECT_FALSE(Json::isNull(QString()));
    EXPECT_FALSE(Json::isNull(QVariantMap{}));
}

TEST(Json, WritesAndReadsBack)
{
    // The int, uint and quint64 come back as integers, the float as a double, the string list as a
    // QVariantList and the hash as a QVariantMap.
    const QVariantMap value{
        {str("name"), str("Ana \u00e9 \"quoted\"")},
        {str("km"), 5.25},
        {str("runs"), qint64(12)},
        {str("int"), 3},
        {str("uint"), 4u},
        {str("float"), 0.5f},
        {str("big"), QVariant::fromValue(quint64(1) << 40)},
        {str("active"), true},
        {str("coach"), QVariant::fromValue(nullptr)},
        {str("tags"), QStringList{str("a"), str("b")}},
        {str("nested"), QVariantList{QVariantMap{}, QVariantList{}, QVariantHash{{str("h"), false}}}},
    };
    for (auto writing : {Json::Writing::Compact, Json::Writing::Indented}) {
        const auto bytes = Json::serialize(value, writing);
        ASSERT_TRUE(bytes);
        // No string in the value holds a line break, so one in the output can only come from
        // indenting.
        EXPECT_EQ(bytes->contains('\n'), writing == Json::Writing::Indented) << bytes->toStdString();
        const auto parsed = Json::parse(*bytes);
        ASSERT_TRUE(parsed);
        const QVariantMap map = parsed->toMap();
        EXPECT_EQ(map.value(str("name")), value.value(str("name")));
        EXPECT_EQ(map.value(str("km")).toDouble(), 5.25);
        EXPECT_EQ(map.value(str("runs")).metaType(), QMetaType::fromType<qint64>());
        EXPECT_EQ(map.value(str("int")).toLongLong(), 3);
        EXPECT_EQ(map.value(str("uint")).toLongLong(), 4);
        EXPECT_EQ(map.value(str("float")).toDouble(), 0.5);
        // 2^40 does not fit in 32 bits, so a pass through int would show here.
        EXPECT_EQ(map.value(str("big")).toLongLong(), qint64(1) << 40);
        EXPECT_EQ(map.value(str("active")), QVariant(true));
        EXPECT_TRUE(Json::isNull(map.value(str("coach"))));
        EXPECT_EQ(map.value(str("tags")), QVariant(QVariantList{str("a"), str("b")}));
        EXPECT_EQ(map.value(str("nested")),
                  QVariant(QVariantList{QVariantMap{}, QVariantList{}, QVariantMap{{str("h"), false}}}));
    }
}

TEST(Json, WritesTopLevelArray)
{
    // With no writing style given, the output is the compact one, without spaces.
    EXPECT_EQ(Json::serialize(QVariantList{1, str("x"), QVariant::fromValue(nullptr)}), QByteArray(R"([1,"x",null])"));
}

struct Unwritable
{
    const char *name;
    QVariant value;
};

class JsonUnwritable : public testing::TestWithParam<Unwritable>
{
};

TEST_P(JsonUnwritable, SerializeFails)
{
    // The value sits under a key, then two arrays deep: one bad value must fail the whole
    // document, however it is nested.
    EXPECT_FALSE(Json::serialize(QVariantMap{{str("key"), GetParam().value}}));
    EXPECT_FALSE(Json::serialize(QVariantList{QVariantList{GetParam().value}}));
}

// The largest quint64 is above the qint64 range and is refused, while the 2^40 in the round trip
// is written. The names become part of the test names, where GoogleTest takes no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonUnwritable,
    testing::Values(Unwritable{"Invalid", QVariant()}, Unwritable{"Data", QByteArray("abc")},
                    Unwritable{"Date", QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)},
                    Unwritable{"Uid", QVariant::fromValue(platform::PlistUid{1})},
                    Unwritable{"NotANumber", std::numeric_limits<double>::quiet_NaN()},
                    Unwritable{"Infinity", std::numeric_limits<double>::infinity()},
                    Unwritable{"UnsignedAboveInt64", QVariant::fromValue(std::numeric_limits<quint64>::max())}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Json, ScalarsAreNotDocuments)
{
    // The same kinds of value are written without trouble inside a map or list; only their place
    // at the top makes them fail.
    EXPECT_FALSE(Json::serialize(str("text")));
    EXPECT_FALSE(Json::serialize(42));
    EXPECT_FALSE(Json::serialize(QVariant::fromValue(nullptr)));
}

struct Unparsable
{
    const char *name;
    QByteArray bytes;
};

class JsonUnparsable : public testing::TestWithParam<Unparsable>
{
};

TEST_P(JsonUnparsable, FailsWithParserError)
{
    // Parsed twice: once to see the error filled in, once without it, since the pointer is
    // optional and the failure must show in the result alone.
    Error error;
    EXPECT_FALSE(Json::parse(GetParam().bytes, &error));
    EXPECT_EQ(error.domain, str("parserError"));
    EXPECT_EQ(error.code, 2);
    EXPECT_FALSE(error.description.isEmpty());
    EXPECT_FALSE(Json::parse(GetParam().bytes)) << "no error out-parameter";
}

// "{}x" starts with a complete document, so the parser has to check what follows it. The three
// top-level scalars are well-formed JSON values, refused just as serialize refuses them.
INSTANTIATE_TEST_SUITE_P(Inputs, JsonUnparsable,
                         testing::Values(Unparsable{"Empty", QByteArray()}, Unparsable{"Unclosed", "{\"a\": 1"},
                                         Unparsable{"TrailingComma", "[1,]"},
                                         Unparsable{"TrailingGarbage", "{}x"},
                                         Unparsable{"TopLevelNumber", "42"},
                                         Unparsable{"TopLevelString", "\"text\""},
                                         Unparsable{"TopLevelNull", "null"},
                                         Unparsable{"BadLiteral", "[nul]"},
                                         Unparsable{"Truncated", "{\"a\": [1, 2"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
