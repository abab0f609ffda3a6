/*
 * Checks how the token, user and user-response models turn JSON bytes into objects and back. Two
 * builders supply objects that decode successfully; a test changes an entry or two, serializes the
 * map with json() and passes the bytes to a model's decode(), so a refusal can be traced to the
 * changed entry. Success is a non-null result; failure is a null one, with a platform::Error
 * filled in for callers that pass one. Each test builds its own data, so none depends on another
 * having run.
 */
#include "MovaraTolvernCore/MTToken.h"
#include "MovaraTolvernCore/MTUser.h"
#include "MovaraTolvernCore/MTUserResponse.h"
#include "platform/codec/Json.h"

#include <gtest/gtest.h>

using namespace movaratolvern;

namespace {

QVariantMap tokenObject()
{
    return {{"accessToken", "a.b.c"}, {"expires", 3600}, {"refreshToken", "r-1"},
            {"refreshExpires", 86400}, {"tokenType", "Bearer"}, {"userName", "runner"}};
}

QByteArray json(const QVariantMap &object)
{
    // The result is dereferenced unchecked, so callers must pass maps that can be serialized.
    return *platform::Json::serialize(object);
}

QVariantMap userObject()
{
    // email and emailAddress differ, so a decoder that mixed up the two keys would fail the
    // address checks in the test for null optionals.
    return {{"emailAddress", "a@example.com"}, {"firstName", "A"}, {"lastName", "B"},
            {"enterprisePersonUuid", "ep-1"}, {"email", "other@example.com"}, {"postalCode", "12345"}};
}

} // namespace

TEST(MTTokenTest, RoundTripKeepsAllSixFieldsAndIgnoresExtraKeys)
{
    QVariantMap object = tokenObject();
    object.insert("scope", "extra");
    const MTTokenPtr token = MTToken::decode(json(object));
    ASSERT_TRUE(token);
    const auto encoded = token->encode();
    ASSERT_TRUE(encoded);
    // Looks at the encoded bytes rather than the token, because the extra key must be gone from
    // what would be stored or sent.
    EXPECT_FALSE(platform::Json::parse(*encoded)->toMap().contains("scope"));
    const MTTokenPtr again = MTToken::decode(*encoded);
    ASSERT_TRUE(again);
    // Comparing with the literals, not with the first token, also catches a value lost in the
    // first decode. The two lifetimes differ (3600 and 86400), so swapping them in one direction
    // would show.
    EXPECT_EQ(again->accessToken(), "a.b.c");
    EXPECT_EQ(again->expires(), 3600);
    EXPECT_EQ(again->refreshToken(), "r-1");
    EXPECT_EQ(again->refreshExpires(), 86400);
    EXPECT_EQ(again->tokenType(), "Bearer");
    EXPECT_EQ(again->userName(), "runner");
}

TEST(MTTokenTest, HeaderIsTypeSpaceTokenUntrimmed)
{
    QVariantMap object = tokenObject();
    object.insert("tokenType", " Bearer");
    object.insert("accessToken", "tok ");
    // The parts are joined with one space and keep their own: " Bearer" + " " + "tok " gives "
    // Bearer tok ", with the leading and trailing spaces intact.
    const auto header = MTToken::decode(json(object))->accessTokenHeader();
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header.value("Authorization"), " Bearer tok ");
}

// One way to spoil a valid token object: the entry under key is overwritten with value, or
// removed. name becomes the suffix of the generated test's name, so it must be unique and made of
// letters and digits.
struct BadToken
{
    const char *name;
    QString key;
    QVariant value;   // invalid: remove the key
};

class MTTokenRejects : public testing::TestWithParam<BadToken> {};

TEST_P(MTTokenRejects, FailsWithParserErrorNamingNoValue)
{
    QVariantMap object = tokenObject();
    // A QVariant holding nullptr still counts as valid, so the AccessTokenNull row inserts a JSON
    // null here; only a default-constructed QVariant() leads to removal.
    if (GetParam().value.isValid())
        object.insert(GetParam().key, GetParam().value);
    else
        object.remove(GetParam().key);
    platform::Error error;
    EXPECT_FALSE(MTToken::decode(json(object), &error));
    EXPECT_EQ(error.domain, "parserError");
    // The error must not quote the input's access token. This has force in the rows that leave
    // accessToken in place; in AccessTokenNull the value is not in the input at all.
    EXPECT_FALSE(error.description.contains("a.b.c"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MTTokenRejects,
    testing::Values(BadToken{"MissingRefreshExpires", "refreshExpires", QVariant()},
                    BadToken{"ExpiresAsString", "expires", QVariant("3600")},
                    BadToken{"ExpiresFraction", "expires", QVariant(1.5)},
                    BadToken{"ExpiresBool", "expires", QVariant(true)},
                    BadToken{"AccessTokenNull", "accessToken", QVariant::fromValue(nullptr)},
                    BadToken{"UserNameNumber", "userName", QVariant(7)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MTTokenTest, NonObjectJsonFails)
{
    // Three different failures: valid JSON whose top level is an array, text that is not JSON, and
    // no input at all.
    EXPECT_FALSE(MTToken::decode("[1,2]"));
    EXPECT_FALSE(MTToken::decode("<html>"));
    EXPECT_FALSE(MTToken::decode(""));
}

TEST(MTUserTest, NullOptionalIsAbsentAndOmittedWhenEncoded)
{
    QVariantMap object = userObject();
    // For an optional field, null means the same as a missing key. A required one differs: a null
    // accessToken makes the token's decode fail.
    object.insert("city", QVariant::fromValue(nullptr));
    const MTUserPtr user = MTUser::decode(json(object));
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->city());
    EXPECT_EQ(user->email(), "other@example.com");
    EXPECT_EQ(user->emailAddress(), "a@example.com");
    const QVariantMap encoded = platform::Json::parse(*user->encode())->toMap();
    EXPECT_FALSE(encoded.contains("city"));
    EXPECT_EQ(encoded.value("postalCode"), "12345");
    const MTUserPtr again = MTUser::decode(*user->encode());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->enterprisePersonUuid(), "ep-1");
    EXPECT_EQ(again->postalCode(), "12345");
    // gender was never in the input, so a plain missing key also stays absent through a full round
    // trip.
    EXPECT_FALSE(again->gender());
}

TEST(MTUserTest, RequiredMissingOrOptionalOfWrongTypeFails)
{
    QVariantMap missing = userObject();
    missing.remove("enterprisePersonUuid");
    EXPECT_FALSE(MTUser::decode(json(missing)));
    QVariantMap wrongType = userObject();
    // Optional covers absence, not type: city may be missing or null, but a number in its place
    // fails the whole user instead of being dropped.
    wrongType.insert("city", 12);
    EXPECT_FALSE(MTUser::decode(json(wrongType)));
}

TEST(MTUserResponseTest, UserTakenWhateverTheFlagSays)
{
    // The flag must be present but its value does not decide the outcome: with success false the
    // user is still decoded, and the unknown key x is ignored.
    const QVariantMap answer{{"success", false}, {"results", QVariantMap{{"mobileUser", userObject()}}}, {"x", 1}};
    const auto response = MTUserResponse::decode(json(answer));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->results.mobileUser->enterprisePersonUuid(), "ep-1");
}

TEST(MTUserResponseTest, MissingFlagOrBrokenUserFailsTheWholeAnswer)
{
    EXPECT_FALSE(MTUserResponse::decode(json({{"results", QVariantMap{{"mobileUser", userObject()}}}})));
    QVariantMap user = userObject();
    user.remove("enterprisePersonUuid");
    platform::Error error;
    // The flag is fine here, so the fault lies in the user nested under results.mobileUser. Its
    // failure has to travel up through the outer decode and reach the caller's error.
    EXPECT_FALSE(MTUserResponse::decode(json({{"success", true}, {"results", QVariantMap{{"mobileUser", user}}}}), &error));
    EXPECT_EQ(error.domain, "parserError");
}
