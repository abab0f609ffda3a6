/*
 * Sends requests through the app's network helpers to a scripted local service, then checks both
 * what the service recorded and what the callbacks received. Each service test queues its answers
 * first, sends, waits on the shared result that onSuccess() and onFailure() fill in, and only then
 * reads the recorded requests. The fixture starts signed in with the token "old", and a successful
 * refresh replaces it with "fresh". The last tests need no service: they check how
 * MultipartFormData chooses a MIME type and reads a file.
 */
#include "app/services/network/MultipartFormData.h"
#include "app/services/network/NetworkHelperBase.h"
#include "app/services/network/NetworkSettingSource.h"

#include "tests/app/services/network/AppNetworkTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace kova::test {
namespace {

using ClientBaseTest = AppNetworkTest;

// The app name is a default and not a forced field: a caller who passes appName "X" keeps "X", and
// the other entries pass through unchanged.
TEST_F(ClientBaseTest, ConstructParametersPutsAppNameUnderTheGivenEntries)
{
    NetworkHelperBase helper;
    EXPECT_EQ(helper.constructParameters({}), (QVariantMap{{QStringLiteral("appName"), QStringLiteral("Kova-5K")}}));
    EXPECT_EQ(helper.constructParameters({{QStringLiteral("appName"), QStringLiteral("X")}, {QStringLiteral("k"), 1}}),
              (QVariantMap{{QStringLiteral("appName"), QStringLiteral("X")}, {QStringLiteral("k"), 1}}));
}

TEST_F(ClientBaseTest, BuildHeadersLaysTheCallersFieldsOverTheCommonHeader)
{
    NetworkHelperBase helper;
    const mvnetwork::MVHeaders mine{{QStringLiteral("X-Trace"), QStringLiteral("1")}};
    EXPECT_EQ(helper.buildHeaders(mine),
              (mvnetwork::MVHeaders{{QStringLiteral("Authorization"), QStringLiteral("Bearer old")},
                                    {QStringLiteral("X-Trace"), QStringLiteral("1")}}));
    // Field names are matched without regard to case. The caller's lower-case "authorization"
    // replaces the common "Authorization", so one field remains, in the caller's spelling, and the
    // request never carries two tokens.
    EXPECT_EQ(helper.buildHeaders({{QStringLiteral("authorization"), QStringLiteral("Bearer mine")}}),
              (mvnetwork::MVHeaders{{QStringLiteral("authorization"), QStringLiteral("Bearer mine")}}));
    // Not for another origin.
    EXPECT_EQ(helper.buildHeaders(mine, service.baseUrlForHost(QStringLiteral("localhost")) + QStringLiteral("/x")),
              mine);

    // The same helper is asked again after sign-out. It gives back only the caller's fields, so
    // the token has to be looked up at each call and not kept from when the helper was made.
    auth->signOut();
    EXPECT_EQ(helper.buildHeaders(mine), mine);
}

TEST_F(ClientBaseTest, BuildUrlByPathJoinsWithExactlyOneSlashAndKeepsTheQuery)
{
    NetworkSettingSource source;
    const QString expected = apiUrl(QStringLiteral("/rest/common/findVersionUpgrade"));
    // A path is accepted with or without its leading slash, and both forms must give the same
    // address. Plain joining would give either no slash or two between host and path.
    EXPECT_EQ(source.buildUrlByPath(QStringLiteral("rest/common/findVersionUpgrade")), expected);
    EXPECT_EQ(source.buildUrlByPath(QStringLiteral("/rest/common/findVersionUpgrade")), expected);
    // The question mark and the text after it must come through as a query. Escaping them as part
    // of the path would lose the action parameter.
    EXPECT_EQ(source.buildUrlByPath(QStringLiteral("/api?action=getUserProfile")),
              apiUrl(QStringLiteral("/api?action=getUserProfile")));
}

TEST_F(ClientBaseTest, GetSendsParametersInTheQueryAndPostInAJsonBody)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/rest/items"), ok({{QStringLiteral("n"), 1}}));
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/items"), ok({{QStringLiteral("n"), 2}}));

    NetworkHelperBase().sendGetRequestByPath(QStringLiteral("rest/items"), {}, {{QStringLiteral("k"), QStringLiteral("v")}},
                                             onSuccess(), onFailure());
    // The GET is finished before the POST is sent. That fixes the order of the recorded requests,
    // which are read by index below, and ensures that result->object still holds the GET's answer.
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->object.toMap().value(QStringLiteral("n")).toInt(), 1);
    NetworkHelperBase().sendPostRequestByPath(QStringLiteral("/rest/items"), {}, {{QStringLiteral("k"), 5}}, onSuccess(),
                                              onFailure());
    // The GET has already left one success in the shared result, so the wait is for the second
    // one. Having just any result would not show that the POST was answered.
    ASSERT_TRUE(waitUntil([this] { return result->successes == 2; }));
    EXPECT_EQ(result->object.toMap().value(QStringLiteral("n")).toInt(), 2);

    const auto requests = service.requests();
    // Stops the test here if a request is absent, since the lines below index into the list.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].queryValue(QStringLiteral("appName")), QStringLiteral("Kova-5K"));
    EXPECT_EQ(requests[0].queryValue(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_TRUE(requests[0].body.isEmpty());
    EXPECT_EQ(jsonBody(requests[1]),
              (QVariantMap{{QStringLiteral("appName"), QStringLiteral("Kova-5K")}, {QStringLiteral("k"), 5}}));
    EXPECT_TRUE(requests[1].header(QStringLiteral("content-type")).startsWith(QStringLiteral("application/json")));
    for (const auto &request : requests)
        EXPECT_EQ(request.header(QStringLiteral("authorization")), QStringLiteral("Bearer old"));
}

// A single call uses up two queued answers: the 401 starts a refresh, and the repeated request
// gets the second answer. The caller sees one success and nothing of the 401.
TEST_F(ClientBaseTest, A401IsRetriedOnceWithTheRefreshedTokenAndTheSameBody)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/save"), unauthorized());
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/save"), ok({{QStringLiteral("second"), true}}));

    NetworkHelperBase().sendPostRequestByPath(QStringLiteral("rest/save"), {}, {{QStringLiteral("k"), 1}}, onSuccess(),
                                              onFailure());
    ASSERT_TRUE(waitForResult());
    // Runs whatever is still queued, so that a surplus callback would be counted before the totals
    // are checked.
    drainEvents();
    EXPECT_EQ(result->successes, 1);
    EXPECT_EQ(result->failures, 0);
    EXPECT_TRUE(result->object.toMap().value(QStringLiteral("second")).toBool());
    EXPECT_EQ(auth->refreshCalls, 1);

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].header(QStringLiteral("authorization")), QStringLiteral("Bearer old"));
    EXPECT_EQ(requests[1].header(QStringLiteral("authorization")), QStringLiteral("Bearer fresh"));
    // The whole body is compared, because a repeat that lost or rebuilt its JSON differently would
    // save something other than what the caller sent.
    EXPECT_EQ(requests[1].body, requests[0].body);
}

TEST_F(ClientBaseTest, AFailedRefreshReachesTheCallerWithItsError)
{
    // With the refresh failing, the request is not repeated, so one queued answer is enough. The
    // caller gets the refresh's own error and not one made from the 401.
    auth->mode = FakeAuthorization::Refresh::Fail;
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/save"), unauthorized());

    NetworkHelperBase().sendPostRequestByPath(QStringLiteral("rest/save"), {}, {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    drainEvents();
    EXPECT_EQ(result->failures, 1);
    EXPECT_EQ(result->successes, 0);
    EXPECT_EQ(result->error, auth->refreshError);
    EXPECT_EQ(service.requestCount(), 1);
}

TEST_F(ClientBaseTest, SignedOutRefreshFailsTheRequestInsteadOfHanging)
{
    // With no provider set, the signed-out one takes over. The 401 still leads to a refresh, which
    // fails with that provider's own error domain, and this ends the request instead of leaving
    // the caller waiting.
    AuthorizationProvider::setCurrent(nullptr);
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/rest/me"), unauthorized());

    NetworkHelperBase().sendGetRequestByPath(QStringLiteral("rest/me"), {}, {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    // The error is optional, so its presence is established before it is dereferenced on the next
    // line.
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->domain, SignedOutAuthorizationProvider::kErrorDomain);
    EXPECT_TRUE(service.requests().first().header(QStringLiteral("authorization")).isEmpty());
}

TEST_F(ClientBaseTest, UploadSendsTheFormPartsAndRepeatsThemAfterARefresh)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/upload"), unauthorized());
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/upload"), ok());
    const auto part = MultipartFormData::initWithData("ROUTE-BYTES-42", QStringLiteral("file"),
                                                      QStringLiteral("route_0001.dat"),
                                                      QStringLiteral("application/octet-stream"));

    // The ordinary parameters go along with the file part in the same form, and the helper adds
    // the app name to them as it does for the other requests.
    NetworkHelperBase().sendUploadRequestByPath(QStringLiteral("rest/upload"), {}, {{QStringLiteral("workoutId"), 9}},
                                                {part}, nullptr, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->successes, 1);

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2);
    // Both attempts are checked, not just the last. The form has to be complete again after the
    // refresh, so a body that could be read only once would show up here as an empty second
    // request.
    for (const auto &request : requests) {
        EXPECT_TRUE(request.header(QStringLiteral("content-type")).startsWith(QStringLiteral("multipart/form-data")));
        EXPECT_TRUE(request.body.contains("ROUTE-BYTES-42"));
        EXPECT_TRUE(request.body.contains("filename=\"route_0001.dat\""));
        EXPECT_TRUE(request.body.contains("Kova-5K")) << "appName travels as a form field";
    }
    EXPECT_EQ(requests[1].header(QStringLiteral("authorization")), QStringLiteral("Bearer fresh"));
}

struct MimeCase
{
    // Becomes the last part of the test's name, so within a table it must be unique and consist of
    // letters, digits and underscores, as gtest requires.
    const char *name;
    QString extension;
    QString expected;
};

class MimeTypeTest : public ::testing::TestWithParam<MimeCase>
{
};

TEST_P(MimeTypeTest, MapsTheExtension)
{
    EXPECT_EQ(MultipartFormData::mimeTypeForExtension(GetParam().extension), GetParam().expected);
}

// An extension that is unknown and one that is empty both fall back to application/octet-stream,
// so a caller gets a usable type in either case.
INSTANTIATE_TEST_SUITE_P(
    Extensions, MimeTypeTest,
    ::testing::Values(MimeCase{"Png", QStringLiteral("png"), QStringLiteral("image/png")},
                      MimeCase{"Json", QStringLiteral("json"), QStringLiteral("application/json")},
                      MimeCase{"Unknown", QStringLiteral("kovaunknownext"), QStringLiteral("application/octet-stream")},
                      MimeCase{"Empty", QString(), QStringLiteral("application/octet-stream")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MultipartFormDataTest, FromAFileTakesItsContentsNameAndExtensionType)
{
    // Removes itself and the file in it when the test ends, so it has to live as long as the path
    // is in use.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("route_0001.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("gps");
    // Closing writes out what QFile still buffers. Without it, the part made below could read an
    // empty file.
    file.close();

    const auto part = MultipartFormData::initWithFileURL(QUrl::fromLocalFile(path), QStringLiteral("route"));
    EXPECT_EQ(part->type(), 0u);
    EXPECT_EQ(part->fileData(), QByteArray("gps"));
    EXPECT_EQ(part->name(), QStringLiteral("route"));
    EXPECT_EQ(part->fileName(), QStringLiteral("route_0001.dat"));
    // Compared with the lookup itself, so the test demands agreement between the two methods
    // without fixing what "dat" maps to.
    EXPECT_EQ(part->mimeType(), MultipartFormData::mimeTypeForExtension(QStringLiteral("dat")));

    // A file that does not exist still gives a part and not a null pointer. Its contents are
    // empty, and its type comes from the name alone: "gone.png" gives image/png.
    const auto missing = MultipartFormData::initWithFileURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.png"))),
                                                            QStringLiteral("route"));
    EXPECT_TRUE(missing->fileData().isEmpty());
    EXPECT_EQ(missing->mimeType(), QStringLiteral("image/png"));
}

} // namespace
} // namespace kova::test
