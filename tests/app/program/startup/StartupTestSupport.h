#pragma once

#include "app/base/AppSettings.h"
#include "app/services/Global.h"
#include "app/services/account/SignOnStartup.h"
#include "app/services/coaching/SystemGpsProvider.h"
#include "app/features/workout/tab/KovaWorkoutViewController.h"
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/UserData.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/badges/BadgeDBManager.h"
#include "app/features/history/badgescreens/BadgeScreens.h"
#include "app/features/history/logtab/WorkoutLogsScreenFactory.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/sync/WorkoutUploadsInFlight.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/program/startup/PendingNotifications.h"
#include "platform/app/Application.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/Reachability.h"
#include "platform/store/StoreFolders.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertView.h"
#include "platform/watch/InProcessWatchSession.h"
#include "tests/app/services/account/LoginManagerTestSupport.h"
#include "tests/service/BadgeEndpoints.h"
#include "tests/service/WorkoutEndpoints.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>

#include <atomic>

namespace kova::test {

// The workout and badge endpoints both file a signed-in request under this id, whatever name was
// used to sign in.
inline const QString kLaunchUser = QStringLiteral("12");

// A fresh install launched the way the program launches it: the real log
// store of the app's data folder, the sign-on core set up from the settings
// (its origins on the stand-in), the mobile API on the local HTTPS
// stand-in serving workouts, badges and the user record, online, with an
// in-process watch. `holdAnswers` keeps every API answer back until the
// test releases it.
class LaunchTest : public LoginManagerTest
{
protected:
    platform::ScopedManualClock clock;
    WorkoutEndpoints workouts;
    BadgeEndpoints badges;
    std::shared_ptr<platform::InProcessWatchSession> watch = std::make_shared<platform::InProcessWatchSession>();
    // Read once per request, while its answer is being built. Clearing it does not free answers
    // already held; that takes apiService.releaseHeld() as well.
    std::atomic<bool> holdAnswers{false};
    // A reference to the one shared delegate, not a fresh object, which is why SetUp and TearDown
    // both tear it down.
    kovaAppDelegate &app = kovaAppDelegate::shared();

    void SetUp() override
    {
        // The base comes first, because the settings below need the address of its sign-on
        // service.
        LoginManagerTest::SetUp();
        resetStores();
        AppSettings::setValue(kClientId, AppSettings::kSignOnClientId);
        AppSettings::setValue(signOnService.baseUrl(), SignOnStartup::kTolvernBaseUrlKey);
        AppSettings::setValue(signOnService.baseUrl(), SignOnStartup::kMobileBaseUrlKey);
        // A known authorization is mapped to the fixed id and its user name is dropped. An unknown
        // one gives no user, so the endpoints can tell that the request is not signed in.
        const auto userFor = [this](const QString &authorization) -> std::optional<QString> {
            return signOn.userNameForAuthorization(authorization) ? std::optional<QString>(kLaunchUser) : std::nullopt;
        };
        workouts.setUserForAuthorization(userFor);
        badges.setUserForAuthorization(userFor);
        // The first endpoint that recognizes the request answers it, so the order decides if two
        // would accept the same path. A request none of them knows still gets a success answer, so
        // unrelated calls do not fail the launch.
        apiService.setHandler([this](const RecordedRequest &request) {
            std::optional<ScriptedAnswer> served = workouts.answer(request);
            if (!served)
                served = badges.answer(request);
            if (!served)
                served = users.answer(request);
            ScriptedAnswer answer = served.value_or(ScriptedAnswer::json(QVariantMap{{"success", true}}));
            answer.hold = holdAnswers.load();
            return answer;
        });
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        platform::WatchSession::setDefaultSession(watch);
        platform::LocalNotificationCenter::shared().setPresenter(nullptr);
        platform::LocalNotificationCenter::shared().resetRecords();
        // Clears away what an earlier test's launch may have left in the shared delegate.
        app.tearDown();
        app.setUserData(nullptr);
        app.setAudCtrl(nullptr);
    }

    void TearDown() override
    {
        // An alert without a cancel button reports a negative index; button 0 is used then, so
        // that it is closed too.
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex() >= 0 ? alert->cancelButtonIndex() : 0, false);
        // The flag goes down before the held answers are released. In the other order, a request
        // arriving in between would be held again and the wait below could not finish.
        holdAnswers = false;
        apiService.releaseHeld();
        // Syncs and uploads use the stores and the delegate, so both have to end before these are
        // taken down.
        waitUntil([] { return !SyncWorkoutHelper::syncInProgress() && WorkoutUploadsInFlight::shared().isEmpty(); });
        app.tearDown();
        // Runs what the delegate's teardown queued while the stores and the watch session are
        // still in place.
        drainEvents();
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
        platform::Application::shared().setIdleTimerDisabled(false);
        platform::WatchSession::setDefaultSession(nullptr);
        platform::Reachability::setOverride(std::nullopt);
        platform::LocalNotificationCenter::shared().resetRecords();
        // These hooks are static and outlast the test; clearing them keeps a later test from
        // calling into this one's objects.
        SystemGpsProvider::setAlertPresenter({});
        SystemGpsProvider::setSourceUserProvider({});
        BadgePopUpProvider::setCurrent(nullptr);
        Global::setCommunityBadgeCongratulation(nullptr);
        WorkoutLogsScreenFactory::setFactory(nullptr);
        resetStores();
        LoginManagerTest::TearDown();
    }

    // The stores open afresh from the app's data folder at the next use.
    static void resetStores()
    {
        WorkoutLogDBManager::setSharedManager(nullptr);
        BadgeDBManager::setSharedManager(nullptr);
        CoreDataDBProvider::resetCentralDbProvider();
    }

    // Launches and lets the queued work of the launch run (the first frame,
    // the keychain's restore, the first activation); answers stay held
    // while `holdAnswers` is set.
    void launch()
    {
        // A failing ASSERT returns from this method only, not from the test that called it.
        ASSERT_TRUE(app.didFinishLaunchingWithOptions());
        ASSERT_TRUE(waitUntil([this] { return app.firstFrameShown(); }));
        // The sign-on core reads the keychain on its own thread; the first
        // activation follows.
        MovaraTolvern::waitForKeychainForTesting();
        // Must come after the keychain wait, since the activation that follows the keychain's
        // answer is queued on this thread.
        drainEvents();
    }

    // The program ends and starts again on the same install.
    void relaunch()
    {
        // Only what is held in memory is dropped: the delegate, the user data and the open stores.
        // The settings and the files on disk stay, so the second launch has to find everything
        // there.
        app.tearDown();
        app.setUserData(nullptr);
        resetStores();
        drainEvents();
        launch();
    }

    // Null until the app has been launched, and null again once its shell is gone.
    platform::ui::TabBarController *tabs() const
    {
        return app.shell() ? app.shell()->tabBarController().get() : nullptr;
    }

    // Call it only after a launch, as tabs() is used unchecked. The result is null while another
    // screen lies on top of the Workout tab's stack.
    KovaWorkoutViewController *workoutTab() const
    {
        auto *navigation = qobject_cast<platform::ui::NavigationController *>(
            tabs()->viewControllers().value(TabRoots::WorkoutTab));
        return navigation ? qobject_cast<KovaWorkoutViewController *>(navigation->topViewController()) : nullptr;
    }

    // Matches the exact path and keeps the order in which the requests were recorded.
    QList<RecordedRequest> posts(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : apiService.requests()) {
            if (request.method == QStringLiteral("POST") && request.path == path)
                found << request;
        }
        return found;
    }
    // Posts recorded earlier count too, so this returns at once if one was already made. To wait
    // for a second post, compare the size of posts().
    bool waitForPost(const QString &path) const
    {
        return waitUntil([&] { return !posts(path).isEmpty(); });
    }
    // A body that is not JSON, or is JSON but not an object, gives an empty map instead of
    // failing.
    static QVariantMap bodyOf(const RecordedRequest &request)
    {
        return platform::Json::parse(request.body).value_or(QVariant()).toMap();
    }

    static QList<platform::ui::AlertView *> alertsTitled(const QString &title)
    {
        QList<platform::ui::AlertView *> found;
        for (auto *alert : platform::ui::AlertView::visibleAlerts()) {
            if (alert->title() == title)
                found << alert;
        }
        return found;
    }

    static QString storeFile()
    {
        return platform::StoreFolders::documentationDirectory() + QLatin1Char('/') + CoreDataDBProvider::storeFileName();
    }
    // A missing file and an empty one both give an empty array, so check for existence separately
    // where that matters.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeAll(const QString &path, const QByteArray &bytes)
    {
        // The folder may not exist yet when a test plants a file before the first launch.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(platform::FileProtection::writeFile(path, bytes));
    }

    // Renders `widget` into build/screenshots/startup/.
    static QImage shoot(QWidget &widget, const QString &name)
    {
        // The checks here are EXPECTs, so the image is returned even if saving it fails and the
        // caller can still inspect it.
        const QImage image = kova::test::screenImage(widget);
        EXPECT_FALSE(image.isNull());
        const QString path = QStringLiteral(KOVA_STARTUP_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(image.save(path)) << qPrintable(path);
        return image;
    }
};

} // namespace kova::test
