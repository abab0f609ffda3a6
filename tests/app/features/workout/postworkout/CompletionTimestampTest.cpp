/*
 * Checks the report of a workout's end time that the completion screen sends on opening, against a
 * local web service. The fixture points the app's network settings at that service and undoes this
 * afterwards. A test queues an answer, opens the screen with an end time, waits for the request,
 * and then reads it or looks at the screen.
 */
#include "tests/app/features/workout/postworkout/PostWorkoutTestSupport.h"
#include "tests/app/services/network/AppNetworkTestSupport.h"

#include "app/services/Global.h"
#include "app/features/workout/postworkout/WorkoutCompleteViewController.h"
#include "MVNetworkiOS/02HttpClass/MVGlobalNetworkSetting.h"

namespace {

const QString kPath = QStringLiteral("/rest/fitness/saveWorkoutUpdate");

// The completion screen reports the workout's end time to the local stand-in
// of the web service.
class CompletionTimestamp : public kova::test::PostWorkoutTest
{
protected:
    CompletionTimestamp()
    {
        // The service is a member and already has its port here. The host is written before the
        // network setup that is to use it.
        AppSettings::reload();
        AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(service.port()), AppSettings::kMobileApiHost);
        AppNetworkSetup::setupNetworkSetting();
    }
    ~CompletionTimestamp() override
    {
        // Pending replies are handled while the service still exists, since members are destroyed
        // after this body has run.
        kova::test::drainEvents();
        mvnetwork::MVGlobalNetworkSetting::sharedSetting()->setNetworkSettingSource(nullptr);
        AppSettings::reload();
    }

    std::shared_ptr<WorkoutCompleteViewController> openWithEndTime(double endTime)
    {
        auto log = addLog(5);
        log->setWorkoutEndTime(endTime);
        auto screen = std::make_shared<WorkoutCompleteViewController>();
        screen->setWorkoutLog(log);
        presentInNavigation(screen);
        return screen;
    }
    bool waitForRequests(int count)
    {
        // Waits for at least `count`; a test that needs an exact number checks it afterwards.
        return kova::test::waitUntil([this, count] { return service.requestCount() >= count; });
    }

    kova::test::LocalService service;
    kova::test::TrustLocalService trust{service};
};

TEST_F(CompletionTimestamp, SendsTheEndTimeInWholeSecondsAndNothingWithoutOne)
{
    service.enqueue(QStringLiteral("POST"), kPath, kova::test::ok());
    openWithEndTime(0);
    // The first screen is taken down so that the second can be presented.
    tabs().dismissViewControllerAnimated(false);
    openWithEndTime(1'700'000'123.75);
    ASSERT_TRUE(waitForRequests(1));
    // Gives a surplus request time to arrive before the exact count is checked.
    kova::test::drainEvents();

    ASSERT_EQ(service.requestCount(), 1) << "end time 0 sends nothing";
    const kova::test::RecordedRequest request = service.requests().first();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(request.path, kPath);
    const QVariantMap body = platform::Json::parse(request.body).value_or(QVariant()).toMap();
    // The fraction is cut off, not rounded: 1700000123.75 would round to 1700000124.
    EXPECT_EQ(body.value(QStringLiteral("lastUpdateTime")).toString(), QStringLiteral("1700000123"));
    EXPECT_EQ(body.value(QStringLiteral("deviceOS")), QStringLiteral("IOS"));
    EXPECT_EQ(body.value(QStringLiteral("apiVersion")).toInt(), 3);
    EXPECT_EQ(body.value(QStringLiteral("appName")), Global::appName());
    EXPECT_EQ(body.value(QStringLiteral("deviceToken")), Global::identifierForVendorString());
}

TEST_F(CompletionTimestamp, AFailedReportChangesNothing)
{
    service.enqueue(QStringLiteral("POST"), kPath, kova::test::ScriptedAnswer::json(QVariantMap(), 500));
    auto screen = openWithEndTime(1'700'000'000);
    ASSERT_TRUE(waitForRequests(1));
    kova::test::drainEvents();
    settle();
    EXPECT_TRUE(alertTexts().isEmpty());
    // After the 500 answer the same screen is still presented, with its panel and without an
    // alert.
    EXPECT_EQ(tabs().presentedViewController(), screen->navigationController());
    EXPECT_TRUE(screen->individualCompleteCoverView()->isVisible());
}

} // namespace
