/*
 * Sends the user requests of UserNetworkHelper to a simulated service and checks both what arrives
 * there and which block hears the answer. The parameterised test compares the path, action, body
 * and header of plain requests. The others cover reading back an update, refusals, failures, a
 * token refresh and the avatar upload. Blocks made by onSuccess() and onFailure() write to one
 * shared result, whose counts grow over a test, so a test with two requests waits for a count of
 * 2. The endpoints object keeps the service's own records, which shows whether a request took
 * effect.
 */
#include "app/services/Global.h"
#include "app/services/account/UserNetworkHelper.h"
#include "app/services/account/UserProfile.h"

#include "tests/app/services/network/AppNetworkTestSupport.h"
#include "tests/service/UserEndpoints.h"

#include <QBuffer>
#include <QImage>

namespace kova::test {
namespace {

// The user requests against the simulated service, sent by a signed-in
// user whose token the test controls.
class UserNetworkHelperTest : public AppNetworkTest
{
protected:
    UserEndpoints endpoints;
    // Made after the network setup, as the app's clients are: a client takes
    // the token refresh from the source registered when it is made.
    std::unique_ptr<UserNetworkHelper> client;

    void SetUp() override
    {
        // The base set-up has to come before the client is made, since the client picks up its
        // source for token refreshes at that moment.
        AppNetworkTest::SetUp();
        client = std::make_unique<UserNetworkHelper>();
        endpoints.acceptAuthorization(QStringLiteral("Bearer old"));
        endpoints.install(service);
    }

    // Reads the last stored answer, so it is meant for use after a wait for the result has
    // succeeded.
    QVariantMap answer() const { return result->object.toMap(); }
    QVariantMap results() const { return answer().value(QStringLiteral("results")).toMap(); }
};

// One request and what the service should see of it. The action is empty for requests that have
// their own path, and the body leaves out appName, which the test adds to what it expects.
struct RequestCase
{
    const char *name;
    std::function<void(UserNetworkHelper &, NetworkHelperBase::SuccessBlock, NetworkHelperBase::FailureBlock)> send;
    QString path;
    QString action;
    QVariantMap body;
};

// Adds the case parameter to the fixture, so that the table below can run one test body for
// several requests.
class UserRequestTest : public UserNetworkHelperTest, public ::testing::WithParamInterface<RequestCase>
{
};

// The whole body is compared, so an extra parameter fails the test as much as a missing one. For
// getUserProfile the table gives an empty body, so appName must be all that is sent.
TEST_P(UserRequestTest, PostsTheParametersWithTheCommonHeaderOnly)
{
    const RequestCase &c = GetParam();
    c.send(*client, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->successes, 1);
    EXPECT_TRUE(Global::isServiceSuccess(result->object));

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(request.path, c.path);
    // For a request without an action the query value is empty and matches the empty string in the
    // table.
    EXPECT_EQ(request.queryValue(QStringLiteral("action")), c.action);
    QVariantMap expected = c.body;
    expected.insert(QStringLiteral("appName"), QStringLiteral("Kova-5K"));
    EXPECT_EQ(jsonBody(request), expected);
    EXPECT_EQ(request.header(QStringLiteral("authorization")), QStringLiteral("Bearer old"));
}

// Used both as the argument and as the expected body, so a key that is renamed, dropped or
// reformatted on the way shows up. The date is sent as text.
const QVariantMap kUpdate{
    {"profileToken", "person-1"}, {"firstName", "Anna"}, {"gender", "NONE"}, {"stateProvince", "NY"},
    {"dateOfBirth", "Mar 7, 1981"},
};

INSTANTIATE_TEST_SUITE_P(
    Requests, UserRequestTest,
    ::testing::Values(
        RequestCase{"GetLoggedInUser",
                    [](UserNetworkHelper &h, auto s, auto f) { h.getLoggedInUserSuccess(s, f); },
                    "/fitness/getLoggedInUser", "", {{"apiVersion", 3}}},
        RequestCase{"SetProfilePrivate",
                    [](UserNetworkHelper &h, auto s, auto f) { h.setProfilePublic(false, s, f); },
                    "/fitness/setProfilePublic", "", {{"isPublic", false}, {"apiVersion", 3}}},
        RequestCase{"GetUserProfileSendsOnlyTheAppName",
                    [](UserNetworkHelper &h, auto s, auto f) { h.getUserProfileSuccess(s, f); }, "/api",
                    "getUserProfile", {}},
        RequestCase{"UpdateUserProfileSendsTheDictionaryUnchanged",
                    [](UserNetworkHelper &h, auto s, auto f) { h.updateUserProfile(kUpdate, s, f); }, "/api",
                    "updateUserProfile", kUpdate}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UserNetworkHelperTest, AnUpdatedProfileReadsBackThroughTheProfileRecord)
{
    client->updateUserProfile(kUpdate, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    ASSERT_TRUE(Global::isServiceSuccess(result->object));

    client->getUserProfileSuccess(onSuccess(), onFailure());
    // The update already counted as one success, so the profile has arrived when the count reaches
    // 2. Waiting for any result would return at once with the old answer.
    ASSERT_TRUE(waitUntil([this] { return result->successes == 2; }));
    const auto profile = UserProfile::userFromDictionary(results().value(QStringLiteral("userProfile")).toMap());
    EXPECT_EQ(profile->firstName(), QStringLiteral("Anna"));
    // No last name was sent, so this value comes from the record the service already had: an
    // update changes the fields it names and keeps the others.
    EXPECT_EQ(profile->lastName(), QStringLiteral("Lee"));
    EXPECT_EQ(profile->gender(), QStringLiteral("NONE"));
    EXPECT_EQ(profile->state(), QStringLiteral("NY"));
    EXPECT_EQ(profile->dateOfBirth().toLocalTime().date(), QDate(1981, 3, 7)) << "the service answers in its own pattern";
}

// The service did answer, so the success block is called even though the answer says no. Callers
// must check isServiceSuccess before they use it, and the unchanged first name shows that nothing
// was stored.
TEST_F(UserNetworkHelperTest, ARefusalReachesTheSuccessBlockForTheCallerToJudge)
{
    client->updateUserProfile({{"firstName", "NoToken"}}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->successes, 1);
    EXPECT_FALSE(Global::isServiceSuccess(result->object));
    EXPECT_EQ(answer().value(QStringLiteral("errorString")).toString(), QStringLiteral("Missing profile token"));
    EXPECT_EQ(endpoints.userProfile().value(QStringLiteral("firstName")).toString(), QStringLiteral("Ann"));
}

TEST_F(UserNetworkHelperTest, ATransportOrStatusFailureReachesTheFailureBlock)
{
    // The flag must start as true. The request asks for false, so a flag that is still true at the
    // end proves that no request took effect.
    ASSERT_TRUE(endpoints.mobileUser().value(QStringLiteral("public")).toBool());
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/fitness/setProfilePublic"),
                    ScriptedAnswer::text("down", 503));
    // Asks for the flag the service does not have, so a repeated request
    // that got through would show.
    client->setProfilePublic(false, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->failures, 1);
    EXPECT_EQ(result->successes, 0);
    EXPECT_EQ(service.requestCount(), 1) << "a failed request is not sent again";
    EXPECT_TRUE(endpoints.mobileUser().value(QStringLiteral("public")).toBool());
}

TEST_F(UserNetworkHelperTest, AnExpiredTokenIsRefreshedOnceAndTheRequestRepeated)
{
    // A service that no longer takes the old token.
    UserEndpoints renewed;
    // Installed on the same service after the fixture's endpoints, these take only the fresh
    // token, so the client's old one is refused.
    renewed.acceptAuthorization(QStringLiteral("Bearer fresh"));
    renewed.install(service);

    client->getLoggedInUserSuccess(onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->successes, 1);
    EXPECT_EQ(auth->refreshCalls, 1);
    EXPECT_EQ(results().value(QStringLiteral("mobileUser")).toMap().value(QStringLiteral("userId")).toInt(), 12);
    // The first request is refused with the old token, one refresh follows, and the repeat is
    // accepted: two requests but one success for the caller.
    EXPECT_EQ(service.requestCount(), 2);
}

TEST_F(UserNetworkHelperTest, TheAvatarTravelsAsAPngPartWithTheFormFields)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    // An alpha of 128 makes the pixels half transparent, so an encoding that drops or flattens
    // transparency would change them.
    image.fill(QColor(10, 200, 30, 128));

    client->uploadUserAvatar(image, nullptr, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    ASSERT_EQ(result->successes, 1);
    EXPECT_TRUE(Global::isServiceSuccess(result->object));
    // This is the first upload, so the service answers with the address for number 1.
    EXPECT_EQ(results().value(QStringLiteral("avatarUrl")).toString(), UserEndpoints::avatarUrl(1));

    const auto uploads = endpoints.avatarUploads();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].fileName, QStringLiteral("photo.png"));
    EXPECT_EQ(uploads[0].contentType, QStringLiteral("image/png"));
    // Form fields travel as text, which is why the version is the string 3 here and a number in
    // the JSON requests.
    EXPECT_EQ(uploads[0].fields, (QMap<QString, QString>{{"appName", "Kova-5K"}, {"apiVersion", "3"}}));
    // Encoded unchanged: same size and pixels, alpha included.
    const QImage sent = QImage::fromData(uploads[0].data, "PNG");
    // Images in different pixel formats do not compare equal, so the decoded one is converted to
    // the format of the original first.
    EXPECT_EQ(sent.convertToFormat(QImage::Format_ARGB32), image);
}

TEST_F(UserNetworkHelperTest, AnImageThatCannotBeEncodedFailsWithoutARequest)
{
    // An empty image has nothing to encode, so the failure block gets an error of the helper's own
    // domain and not one from the network.
    client->uploadUserAvatar(QImage(), nullptr, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->domain, UserNetworkHelper::kErrorDomain);

    // A request sent after it is answered; by then an upload sent before it
    // would have arrived too.
    client->getUserProfileSuccess(onSuccess(), onFailure());
    // The count of 2 is the failed upload and the profile request together. With the second one
    // answered, a single recorded request means that the upload was never sent.
    ASSERT_TRUE(waitUntil([this] { return result->calls() == 2; }));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().queryValue(QStringLiteral("action")), QStringLiteral("getUserProfile"));
}

} // namespace
} // namespace kova::test
