// The form screen's avatar upload against the local service: the square
// picture sent at 200 x 200, and what each outcome leaves on screen.
#include "tests/app/services/network/AppNetworkTestSupport.h"
#include "tests/service/UserEndpoints.h"

#include "app/screenkit/global/WaitView.h"
#include "app/features/settings/forms/FormPhotoSource.h"
#include "app/features/settings/forms/FormViewController.h"

#include "app/services/account/UserNetworkHelper.h"
#include "platform/network/Reachability.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertView.h"

#include <QLabel>

namespace kova::test {
namespace {

// Counts how often the crop screen is taken away.
class CropRecorder : public FormPhotoSource
{
public:
    // The fixture makes a new recorder for each test, so the count starts at 0. The tests read it
    // twice: to stop waiting once the crop is closed, and to check the final outcome.
    int dismissed = 0;
    bool isCameraAvailable() const override { return false; }
    // Picking and cropping do nothing, since the tests hand a finished picture straight to
    // cropDidCropToImage.
    void pickPhoto(Source, platform::ui::ViewController *, Picked) override {}
    void cropSquare(const QImage &, platform::ui::ViewController *, Cropped) override {}
    void dismissCrop() override { ++dismissed; }
};

struct AvatarCase
{
    // Becomes the last part of the test's name, so GoogleTest needs it unique and made of letters,
    // digits and underscores.
    std::string name;
    std::optional<ScriptedAnswer> answer; // none: the endpoints' own success
    bool dismissesCrop;
    // An empty title means that no alert is expected; the message is then not compared.
    QString alertTitle;
    QString alertMessage;
};

class AvatarUpload : public AppNetworkTest, public ::testing::WithParamInterface<AvatarCase>
{
protected:
    // The base comes first, then the endpoints and the shared settings, and the window last, so
    // the screen has its form, its network helper and a reachable network before it is shown.
    void SetUp() override
    {
        AppNetworkTest::SetUp();
        endpoints.acceptAuthorization(QStringLiteral("Bearer old"));
        endpoints.install(service);
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        FormPhotoSource::setShared(crop);
        screen->setForm(std::make_shared<Form>());
        screen->setNetworkHelper(std::make_shared<UserNetworkHelper>());
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        drainEvents();
    }
    // Undoes what would outlive the fixture: open alerts, the wait overlay, the shared photo
    // source and the reachability override. Left in place, they would leak into the next test's
    // counts. The base is torn down last, mirroring SetUp.
    void TearDown() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        WaitView::hideAll();
        window.setRootViewController(nullptr);
        FormPhotoSource::setShared(nullptr);
        platform::Reachability::setOverride(std::nullopt);
        AppNetworkTest::TearDown();
    }
    // Ends on either outcome, an alert for a failure or a dismissal for a success, so one wait
    // serves all the cases.
    bool waitForAlertOrDismissal()
    {
        return waitUntil([this] { return !platform::ui::AlertView::visibleAlerts().isEmpty() || crop->dismissed > 0; });
    }

    UserEndpoints endpoints;
    std::shared_ptr<CropRecorder> crop = std::make_shared<CropRecorder>();
    std::shared_ptr<FormViewController> screen = std::make_shared<FormViewController>();
    // Declared last and so destroyed first, before the screen it shows.
    platform::ui::Window window;
};

TEST_P(AvatarUpload, OnlyASuccessfulAnswerClosesTheCrop)
{
    const AvatarCase &c = GetParam();
    // Queued before the crop is reported, because that call starts the upload. Without a scripted
    // answer the installed endpoints reply.
    if (c.answer)
        service.enqueue(QStringLiteral("POST"), UserNetworkHelper::kUploadUserAvatarPath, *c.answer);
    // Neither square nor 200 wide, so the 200 x 200 found at the end must come from the code under
    // test.
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    screen->cropDidCropToImage(picture);
    // No events have run since the call, so the overlay has to be up by the time
    // cropDidCropToImage returns.
    EXPECT_EQ(WaitView::waitCount(), 1);
    ASSERT_NE(WaitView::overlay(), nullptr);
    QStringList overlayTexts;
    for (const QLabel *label : WaitView::overlay()->findChildren<QLabel *>())
        overlayTexts << label->text();
    EXPECT_TRUE(overlayTexts.contains(QStringLiteral("Uploading image..."))) << overlayTexts.join(u'|').toStdString();
    ASSERT_TRUE(waitForAlertOrDismissal());
    // Lets queued work finish, so that a late alert or a second dismissal would still be caught
    // below.
    drainEvents();

    EXPECT_EQ(WaitView::waitCount(), 0) << "the overlay is back at 0";
    EXPECT_EQ(crop->dismissed, c.dismissesCrop ? 1 : 0);
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    if (c.alertTitle.isEmpty()) {
        EXPECT_TRUE(alerts.isEmpty());
    } else {
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first()->title(), c.alertTitle);
        EXPECT_EQ(alerts.first()->message(), c.alertMessage);
    }
    const auto requests = service.requests();
    // Counts by path, so other requests do not matter. Exactly one also rules out a silent retry
    // after a failure.
    const auto uploads = std::count_if(requests.begin(), requests.end(), [](const RecordedRequest &request) {
        return request.path == UserNetworkHelper::kUploadUserAvatarPath;
    });
    EXPECT_EQ(uploads, 1);
    if (!c.answer) {
        ASSERT_EQ(endpoints.avatarUploads().size(), 1);
        // Data that cannot be decoded gives a null image of size 0 x 0, which fails here too.
        EXPECT_EQ(QImage::fromData(endpoints.avatarUploads().first().data, "PNG").size(), QSize(200, 200));
    }
}

// Both failures carry success = false and show the same message; only the title tells them apart.
// The 500 case therefore proves that the status outweighs the body.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AvatarUpload,
    ::testing::Values(
        AvatarCase{"success", std::nullopt, true, {}, {}},
        AvatarCase{"refusal_is_the_services_failure",
                   ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false},
                                                    {QStringLiteral("errorString"), QStringLiteral("No")}}),
                   false, QStringLiteral("Service Problem"), QStringLiteral("Cannot uploading image. Please try again later.")},
        AvatarCase{"server_error_is_a_network_failure",
                   ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 500), false,
                   QStringLiteral("Network Problem"), QStringLiteral("Cannot uploading image. Please try again later.")}),
    [](const ::testing::TestParamInfo<AvatarCase> &info) { return info.param.name; });

// Runs once, outside the parameter list, so GetParam must not be called here.
TEST_F(AvatarUpload, OfflineSendsNothing)
{
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    screen->cropDidCropToImage(QImage(10, 10, QImage::Format_RGB32));
    drainEvents();
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->title(), QStringLiteral("Connection Problem"));
    EXPECT_EQ(alerts.first()->message(),
              QStringLiteral("Cannot load profile. Please check your internet connection and try again."));
    EXPECT_EQ(service.requestCount(), 0);
    EXPECT_EQ(WaitView::waitCount(), 0);
}

} // namespace
} // namespace kova::test
