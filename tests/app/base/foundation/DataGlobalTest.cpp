/*
 * Checks that bytes are turned into a string only if the whole input is valid UTF-8. Each row
 * pairs a byte array with the expected text, or with std::nullopt where decoding must be refused.
 */
#include "app/base/foundation/DataGlobal.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase
{
    const char *name;
    QByteArray bytes;
    std::optional<QString> expected;
};

class Utf8DecodeTest : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(Utf8DecodeTest, DecodesOnlyValidUtf8)
{
    EXPECT_EQ(DataGlobal::stringInUTF8Encoding(GetParam().bytes), GetParam().expected);
}

// Empty input is valid and yields an optional that holds an empty string, which differs from
// std::nullopt. One bad byte rejects everything: "ab" followed by an invalid byte does not come
// back as "ab" or with a replacement character.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8DecodeTest,
    testing::Values(DecodeCase{"Ascii", QByteArray("run 5k"), QStringLiteral("run 5k")},
                    DecodeCase{"MultiByte", QByteArray("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x83"),
                               QStringLiteral("été € \U0001F3C3")},
                    DecodeCase{"Empty", QByteArray(), QString()},
                    DecodeCase{"ByteOrderMarkDropped", QByteArray("\xEF\xBB\xBFrun"), QStringLiteral("run")},
                    DecodeCase{"InvalidByte", QByteArray("ab\xFF"), std::nullopt},
                    DecodeCase{"Latin1", QByteArray("caf\xE9"), std::nullopt},
                    DecodeCase{"CutOffAtEnd", QByteArray("ab\xE2\x82"), std::nullopt},
                    DecodeCase{"Overlong", QByteArray("\xC0\xAF"), std::nullopt},
                    DecodeCase{"Surrogate", QByteArray("\xED\xA0\x80"), std::nullopt}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

} // namespace
