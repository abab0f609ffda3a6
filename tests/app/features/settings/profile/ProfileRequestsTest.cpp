// The edit-profile requests against the stand-in's user endpoints, signed in
// through the real sign-in manager: load, save with the user reload after
// it, and the avatar upload, with the alert each outcome shows and the busy
// overlay back at 0 after each.

#include "tests/app/services/account/LoginManagerTestSupport.h"

#include "app/screenkit/global/WaitView.h"
#include "app/features/settings/profile/UserProfileController.h"
#include "app/features/settings/profile/UserProfileForm.h"
#include "app/features/settings/profile/UserProfileSave.h"

#include "platform/network/Reachability.h"
#include "platform/views/AlertView.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QTcpServer>

namespace kova::test {
namespace {

using platform::ui::AlertView;

// The id the signed-in user must have; SetUp checks it, and the save test expects it in the
// request as profileToken.
const QString kPersonId = QStringLiteral("5b8a3f0e-0000-4000-8000-00000000a11e");

// Holds copies of the alert's texts, so they can still be compared once the alert has been
// dismissed.
struct ShownAlert
{
    QString title;
    QString message;
};

// Starts each test signed in, with the user loaded, the network reported as reachable and the
// request log empty. The tests rely on that empty log when they compare exact paths and counts.
class ProfileRequestsTest : public LoginManagerTest
{
protected:
    std::shared_ptr<UserProfileController> controller;
    ProfileCountries countries = ProfileCountries::fromCountryTable();

    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the state added here lives
        // entirely within the base's.
        LoginManagerTest::SetUp();
        // Fixes the reported reachability, so the result does not depend on the machine's own
        // network; TearDown removes the override.
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        restoreSignedIn();
        bool userLoaded = false;
        MovaraTolvern::getLoggedUser([&userLoaded](const auto &) { userLoaded = true; });
        // The user arrives through a callback, so the set-up has to wait for it. A fatal failure
        // here makes googletest skip the test body, though TearDown still runs.
        ASSERT_TRUE(waitUntil([&] { return userLoaded; }));
        ASSERT_TRUE(manager.tolvernUser());
        ASSERT_EQ(manager.tolvernUser()->enterprisePersonUuid(), kPersonId);
        controller = std::make_shared<UserProfileController>();
        // Comes last in order to drop the requests made by signing in and loading the user;
        // otherwise a test expecting two requests would count those as well.
        apiService.clearRequests();
    }
    void TearDown() override
    {
        // Visible alerts are shared state reached through a static call. One left up would be
        // returned by the next test's waitForAlert() as if it were its own.
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        controller.reset();
        // The overlay count is shared in the same way, and the tests compare it with exact
        // numbers.
        WaitView::hideAll();
        platform::Reachability::setOverride(std::nullopt);
        LoginManagerTest::TearDown();
    }

    // Gives nullopt if no alert appears in time, so callers assert the result before using it. An
    // alert that is already up is returned at once, so a test expecting a second one must dismiss
    // the first.
    static std::optional<ShownAlert> waitForAlert()
    {
        if (!waitUntil([] { return !AlertView::visibleAlerts().isEmpty(); }))
            return std::nullopt;
        AlertView *alert = AlertView::visibleAlerts().first();
        return ShownAlert{alert->title(), alert->message()};
    }
    // A body that is not a JSON object ends up as an empty map, so the comparison in the test
    // fails normally.
    static QVariantMap bodyOf(const RecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.body).toVariant().toMap();
    }
    // Lists the requests in recorded order. The actions share the path "/api", so the action is
    // added to tell them apart, as in "/api?action=getUserProfile"; a request without one keeps
    // its bare path.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const RecordedRequest &request : apiService.requests()) {
            const QString action = request.queryValue(QStringLiteral("action"));
            paths << (action.isEmpty() ? request.path : request.path + QStringLiteral("?action=") + action);
        }
        return paths;
    }
};

// The API host becomes a port nothing listens on: the connection is refused.
void pointTheApiAtAClosedPort()
{
    QTcpServer server;
    // Port 0 asks the system for any free port. The number has to be read before close(), since a
    // closed server reports port 0.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(port), AppSettings::kMobileApiHost);
}

// --- Load ---

TEST_F(ProfileRequestsTest, LoadPostsOnlyTheAppNameAndReadsTheProfile)
{
    users.setUserProfile({{"firstName", "Ann"}, {"lastName", "Lee"}, {"country", "CA"}, {"stateProvince", "ON"}});
    std::shared_ptr<UserProfile> loaded;
    controller->sendRequestForProfileInformation([&loaded](const auto &profile) { loaded = profile; });
    // The overlay is already up when the call returns, before any answer has been handled.
    EXPECT_EQ(WaitView::waitCount(), 1);
    // The pointer doubles as the flag: it stays null until the callback delivers a profile.
    ASSERT_TRUE(waitUntil([&] { return loaded != nullptr; }));

    EXPECT_EQ(loaded->firstName(), QStringLiteral("Ann"));
    EXPECT_EQ(loaded->state(), QStringLiteral("ON"));
    // The service sends the code "CA"; the country's name appears once the form is built from the
    // profile.
    EXPECT_EQ(UserProfileForm::buildProfileForm(*loaded, countries)->fieldWithId("country")->value(),
              QStringLiteral("Canada"));
    const auto requests = apiService.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().method, QStringLiteral("POST"));
    EXPECT_EQ(requestedPaths(), QStringList{"/api?action=getUserProfile"});
    // The whole body is compared, so any further key sent with the app name would fail.
    EXPECT_EQ(bodyOf(requests.first()), (QVariantMap{{"appName", "Kova-5K"}}));
    EXPECT_EQ(WaitView::waitCount(), 0);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

struct LoadFailureCase
{
    const char *name;
    // Sets up the failure from inside the test body, not in SetUp, because signing in and loading
    // the user must first succeed against a working service.
    std::function<void(LocalService &)> arrange;
    QString title;
    QString message;
};

// ProfileRequestsTest already brings in googletest's Test base, so WithParamInterface adds the
// parameter alone; TestWithParam would bring in a second Test base.
class ProfileLoadFailureTest : public ProfileRequestsTest, public ::testing::WithParamInterface<LoadFailureCase>
{
};

TEST_P(ProfileLoadFailureTest, ShowsItsAlertAndLoadsNothing)
{
    GetParam().arrange(apiService);
    bool loaded = false;
    controller->sendRequestForProfileInformation([&loaded](const auto &) { loaded = true; });
    const auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, GetParam().title);
    EXPECT_EQ(alert->message, GetParam().message);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(WaitView::waitCount(), 0);
}

const QString kLoginIssueText =
    QStringLiteral("We are having difficulty validating your login credentials. Please login again");
// Compared character by character, including the two spaces after "servers."
const QString kConnectionText =
    QStringLiteral("We are having problems connecting to our servers.  Please try again later");

// A refusal and a status 500 both lead to the login alert; the connection alert is expected where
// no connection could be made. A save treats status 500 differently.
INSTANTIATE_TEST_SUITE_P(
    Failures, ProfileLoadFailureTest,
    ::testing::Values(
        LoadFailureCase{"Refused",
                        [](LocalService &service) {
                            service.enqueue("POST", "/api", ScriptedAnswer::json(QVariantMap{{"success", false}}));
                        },
                        "Login issue", kLoginIssueText},
        LoadFailureCase{"Status500",
                        [](LocalService &service) {
                            // The lambda ignores its argument, so every request gets the fault,
                            // whatever its path.
                            service.setFaults([](const RecordedRequest &) { return LocalService::Fault::ServerError; });
                        },
                        "Login issue", kLoginIssueText},
        LoadFailureCase{"ConnectionRefused",
                        [](LocalService &) { pointTheApiAtAClosedPort(); },
                        "Connection Problem", kConnectionText}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Save ---

TEST_F(ProfileRequestsTest, SaveSendsExactlyTheBuiltDictionaryThenReloadsTheUser)
{
    // Starts from the profile the service holds, so the checks after the save read back an edit of
    // that same profile.
    const auto form = UserProfileForm::buildProfileForm(UserProfile(users.userProfile()), countries);
    for (const auto &[id, value] : {std::pair{"firstName", "Anna"}, std::pair{"gender", "Female"},
                                    std::pair{"dob", "03/07/1981"}}) {
        form->fieldWithId(id)->setValue(value);
        // No screen is involved here, so the test sets the touched flag that a user's edit would
        // have set.
        form->fieldWithId(id)->setHasBeenTouched(true);
    }
    // The dictionary is built separately from the controller's save, to serve as the expected
    // body. The result is a variant, and the std::get below would throw if it held anything but
    // the map.
    const auto built = UserProfileSave::buildProfileUpdate(*form, kPersonId, countries);
    ASSERT_TRUE(std::holds_alternative<QVariantMap>(built));

    bool saved = false;
    controller->saveUserData(*form, countries, [&saved] { saved = true; });
    ASSERT_TRUE(waitUntil([&] { return saved; }));
    // A separate wait, because the reload's request may be recorded after the saved callback has
    // run.
    ASSERT_TRUE(waitUntil([&] { return apiService.requestCount() == 2; }));

    EXPECT_EQ(requestedPaths(), (QStringList{"/api?action=updateUserProfile", "/fitness/getLoggedInUser"}));
    QVariantMap expected = std::get<QVariantMap>(built);
    // The request adds the app name to the built dictionary; nothing else may differ.
    expected.insert("appName", "Kova-5K");
    EXPECT_EQ(bodyOf(apiService.requests().first()), expected);
    EXPECT_EQ(expected.value("profileToken").toString(), kPersonId);
    EXPECT_EQ(users.userProfile().value("firstName").toString(), QStringLiteral("Anna"));
    // The date makes the full trip: the form's "03/07/1981" is stored as "Mar 07, 1981".
    EXPECT_EQ(users.userProfile().value("dateOfBirth").toString(), QStringLiteral("Mar 07, 1981"));
    EXPECT_EQ(WaitView::waitCount(), 0);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(ProfileRequestsTest, ARefusedSaveShowsTheServiceMessageAndStays)
{
    // The message is tidied before it is shown: the exception name up to the colon goes, the first
    // letter becomes a capital and a full stop is added, giving "Display name is taken."
    apiService.enqueue("POST", "/api",
                       ScriptedAnswer::json(QVariantMap{
                           {"success", false}, {"errorString", "com.kova.ProfileException: display name is taken"}}));
    // An untouched form from an empty profile passes the local checks; the update request recorded
    // below shows that it reached the service.
    const auto form = UserProfileForm::buildProfileForm(UserProfile(), countries);
    bool saved = false;
    controller->saveUserData(*form, countries, [&saved] { saved = true; });
    const auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, QStringLiteral("Cannot Save"));
    EXPECT_EQ(alert->message, QStringLiteral("Display name is taken."));
    EXPECT_FALSE(saved);
    EXPECT_EQ(requestedPaths(), QStringList{"/api?action=updateUserProfile"}) << "no user reload";
    EXPECT_EQ(WaitView::waitCount(), 0);
}

TEST_F(ProfileRequestsTest, ASaveThatFailsInTransportShowsConnectionProblem)
{
    // For a save, status 500 counts as a connection problem, whereas the load tests expect the
    // login alert for the same fault.
    apiService.setFaults([](const RecordedRequest &) { return LocalService::Fault::ServerError; });
    bool saved = false;
    controller->saveUserData(*UserProfileForm::buildProfileForm(UserProfile(), countries), countries,
                             [&saved] { saved = true; });
    const auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, QStringLiteral("Connection Problem"));
    EXPECT_EQ(alert->message, kConnectionText);
    EXPECT_FALSE(saved);
    EXPECT_EQ(WaitView::waitCount(), 0);
}

TEST_F(ProfileRequestsTest, NothingIsSentWhenACheckFailsOrThereIsNoPersonId)
{
    // A failed check: its alert, nothing sent.
    const auto form = UserProfileForm::buildProfileForm(UserProfile(), countries);
    // A state on its own makes the other address parts required while they are still empty, which
    // is what the save has to stop on.
    form->fieldWithId("stateProvince")->setValue("NY");
    form->fieldWithId("stateProvince")->setHasBeenTouched(true);
    // Setting the value directly does not apply the address rule, so it is run by hand before
    // saving.
    UserProfileForm::fulfillAddressFieldsRequirement(*form);
    controller->saveUserData(*form, countries, [] { ADD_FAILURE() << "saved"; });
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, QStringLiteral("Address Missing"));
    EXPECT_EQ(WaitView::waitCount(), 0);
    // Without this the next waitForAlert() would return this alert instead of the login one.
    AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);

    // Signed out: no sign-on user, so no person id to send.
    Outcomes signedOut;
    manager.logoutWithCompletion(signedOut.completion());
    ASSERT_TRUE(waitUntil([&] { return !signedOut.received.isEmpty(); }));
    // Checks the precondition: with a user still present, the save below would have a person id to
    // send.
    ASSERT_FALSE(manager.tolvernUser());
    // Drops anything recorded up to the end of the sign-out, so the final count covers the
    // signed-out save.
    apiService.clearRequests();
    controller->saveUserData(*UserProfileForm::buildProfileForm(UserProfile(), countries), countries,
                             [] { ADD_FAILURE() << "saved"; });
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, QStringLiteral("Login issue"));
    EXPECT_EQ(alert->message, kLoginIssueText);
    EXPECT_EQ(WaitView::waitCount(), 0);
    // Lets pending work run first, so that a request sent a little late would still be counted.
    drainEvents();
    EXPECT_EQ(apiService.requestCount(), 0);
}

// --- Avatar ---

TEST_F(ProfileRequestsTest, TheAvatarGoesUpAsA200PixelPngPartThenTheUserIsReloaded)
{
    // One flat colour stays the same through scaling, and PNG is lossless, so the pixel check at
    // the end can ask for an exact match.
    QImage cropped(300, 300, QImage::Format_RGB32);
    cropped.fill(QColor(20, 160, 90));
    // The scaling from 300 to 200 pixels happens here, before the upload call, which is handed the
    // finished picture.
    const QImage avatar = UserProfileController::imageWithImage(cropped, UserProfileController::kAvatarSize);
    bool uploaded = false;
    controller->uploadPictureToServer(avatar, [&uploaded] { uploaded = true; });
    EXPECT_EQ(WaitView::waitCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return uploaded; }));
    // The user reload is the second request and may be recorded after the callback, hence its own
    // wait.
    ASSERT_TRUE(waitUntil([&] { return apiService.requestCount() == 2; }));

    EXPECT_EQ(requestedPaths(), (QStringList{"/fitness/uploadUserAvatar", "/fitness/getLoggedInUser"}));
    const auto uploads = users.avatarUploads();
    ASSERT_EQ(uploads.size(), 1);
    const UserEndpoints::AvatarUpload &upload = uploads.first();
    EXPECT_EQ(upload.partName, QStringLiteral("profilePhoto"));
    EXPECT_EQ(upload.fileName, QStringLiteral("photo.png"));
    EXPECT_EQ(upload.contentType, QStringLiteral("image/png"));
    // The complete set of form fields sent beside the picture; another field would fail the
    // comparison.
    EXPECT_EQ(upload.fields, (QMap<QString, QString>{{"appName", "Kova-5K"}, {"apiVersion", "3"}}));
    // Decodes the bytes the service received, so size and colour are checked on what was really
    // sent.
    const QImage sent = QImage::fromData(upload.data, "PNG");
    EXPECT_EQ(sent.size(), QSize(200, 200));
    EXPECT_EQ(sent.pixelColor(100, 100), QColor(20, 160, 90));
    EXPECT_EQ(WaitView::waitCount(), 0);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

struct UploadFailureCase
{
    const char *name;
    std::function<void(LocalService &)> arrange;
    QString title;
    QString message;
};

// Takes the parameter through WithParamInterface for the same reason as the load failure fixture.
class AvatarFailureTest : public ProfileRequestsTest, public ::testing::WithParamInterface<UploadFailureCase>
{
};

TEST_P(AvatarFailureTest, ShowsTheFailureAndKeepsTheCropUp)
{
    // Applied after SetUp has signed in, so the fault hits the upload and not the sign-in.
    GetParam().arrange(apiService);
    QImage avatar(200, 200, QImage::Format_RGB32);
    avatar.fill(Qt::white);
    bool uploaded = false;
    controller->uploadPictureToServer(avatar, [&uploaded] { uploaded = true; });
    const auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, GetParam().title);
    EXPECT_EQ(alert->message, GetParam().message);
    EXPECT_FALSE(uploaded) << "the crop stays for another try";
    // Gives a wrongly started user reload time to show up in the log before its absence is
    // checked.
    drainEvents();
    EXPECT_FALSE(requestedPaths().contains("/fitness/getLoggedInUser"));
    EXPECT_EQ(WaitView::waitCount(), 0);
}

// The title tells the two failures apart: an answer with success false is a service problem, a
// status 500 a network problem. The text is the same for both, and the service's own "Picture
// rejected" is not shown, unlike the error text of a refused save.
INSTANTIATE_TEST_SUITE_P(
    Failures, AvatarFailureTest,
    ::testing::Values(
        UploadFailureCase{"RefusedByTheService",
                          [](LocalService &service) {
                              service.enqueue("POST", "/fitness/uploadUserAvatar",
                                              ScriptedAnswer::json(QVariantMap{{"success", false},
                                                                               {"errorString", "Picture rejected"}}));
                          },
                          "Service Problem", "Cannot uploading image. Please try again later."},
        UploadFailureCase{"Status500",
                          [](LocalService &service) {
                              service.setFaults(
                                  [](const RecordedRequest &) { return LocalService::Fault::ServerError; });
                          },
                          "Network Problem", "Cannot uploading image. Please try again later."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProfileRequestsTest, NoAvatarRequestOfflineOrWithoutAPicture)
{
    // Replaces the fixture's override. The picture passed next is a valid one, so being offline is
    // the sole reason to stop.
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    controller->uploadPictureToServer(QImage(200, 200, QImage::Format_RGB32), [] { ADD_FAILURE() << "uploaded"; });
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, QStringLiteral("Connection Problem"));
    EXPECT_EQ(alert->message,
              QStringLiteral("Cannot load profile. Please check your internet connection and try again."));
    // Clears the way for the second alert, which waitForAlert() could not otherwise tell from this
    // one.
    AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);

    // Reachable again, so the null picture is what has to stop the second call.
    platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
    controller->uploadPictureToServer(QImage(), [] { ADD_FAILURE() << "uploaded"; });
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, QStringLiteral("Warning"));

    // Both refusals must happen before anything is sent; draining first makes the count of 0 cover
    // late requests from either call.
    drainEvents();
    EXPECT_EQ(apiService.requestCount(), 0);
    EXPECT_EQ(WaitView::waitCount(), 0);
}

} // namespace
} // namespace kova::test
