/*
 * Builds the app state that tests of the screens after a workout need, and takes it down again.
 * The fixture's constructor installs process-wide objects, among them the app data, the log
 * manager, the badge and upload fakes and the event sink, and its destructor replaces them, so two
 * fixtures must not be alive at once. A test typically adds a log, presents a screen over the tab
 * bar, moves the manual clock on with settle() and then reads what the fakes and the sink
 * recorded.
 */
#pragma once

#include "tests/support/TempHome.h"

#include "app/services/EventLogger.h"
#include "app/services/plan/AppData.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "app/services/badges/Badge.h"
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/program/startup/AppShell.h"
#include "MovaraTolvernCore/MTToken.h"
#include "MovaraTolvernCore/MovaraTolvern.h"
#include "platform/keychain/Keychain.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/network/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertView.h"
#include "tests/support/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kova::test {

// Badges the workout "earned", and a record of each congratulation asked
// for; a congratulation is a plain screen whose dismissal runs the chain's
// handler.
class FakeBadges : public BadgePopUpProvider
{
public:
    // Keeps the handler instead of running it, so the test decides when the chain goes on, by
    // calling close().
    class Congratulation : public platform::ui::ViewController
    {
    public:
        std::function<void()> onDismiss;
        std::shared_ptr<Badge> badge;
    };

    // Empty by default, so a test that wants congratulations fills it before the code under test
    // asks.
    QList<std::shared_ptr<Badge>> badges;

    // Badges of the packaged catalogue, a different one for each number.
    static std::shared_ptr<Badge> catalogueBadge(int number)
    {
        // The remainder picks the identifier: 0, 1 and 2 give three different badges, and 3 gives
        // the first again. The number must not be negative, as -1 % 3 is -1 in C++.
        static const char *const kIds[] = {"badge-distance-1-mile", "badge-distance-5-miles", "badge-distance-10-miles"};
        return Badge::make(QString::fromLatin1(kIds[number % 3]), QStringLiteral("badge-distance"));
    }
    // In the order asked for. The list shares ownership, so a screen can still be examined after
    // its dismissal.
    QList<std::shared_ptr<Congratulation>> shown;

    QList<std::shared_ptr<Badge>> getBadgesForPopUp() override { return badges; }
    std::shared_ptr<platform::ui::ViewController> badgeCongratulation(const std::shared_ptr<MobileUser> &,
                                                                      const std::shared_ptr<Badge> &badge,
                                                                      std::function<void()> onDismiss) override
    {
        auto screen = std::make_shared<Congratulation>();
        screen->badge = badge;
        screen->onDismiss = std::move(onDismiss);
        shown.append(screen);
        return screen;
    }
    // Dismisses the congratulation on screen as its close button would.
    static void close(const std::shared_ptr<Congratulation> &screen)
    {
        // Copied out so that the call does not lean on the screen's own member while the screen
        // goes away. The handler travels as the dismissal's completion and is not called here
        // directly.
        auto done = screen->onDismiss;
        screen->dismissViewControllerAnimated(false, done);
    }
};

// Reports each upload as successful before syncWorkoutLog returns, so a caller's success handler
// runs ahead of the code after its call. The failure handler is ignored, which leaves failure
// paths out of this fake's reach.
class FakeUploader : public WorkoutLogUploader
{
public:
    QStringList visibilities;
    void syncWorkoutLog(const std::shared_ptr<WorkoutLogRecord> &log, std::function<void()> success,
                        std::function<void()>) override
    {
        // Read at the time of the call, so a later change to the log does not alter what was
        // recorded.
        visibilities.append(log->visibility());
        if (success)
            success();
    }
};

// A fresh install on the manual clock: the app's window on screen, a log
// store, a 28-item plan ("WEEK w DAY d" for indexes 0-26, then "FREE RUN"),
// offline, analytics recorded, fake badges and uploads installed.
class PostWorkoutTest : public ::testing::Test
{
protected:
    PostWorkoutTest()
    {
        resetAppData();
        m_provider = std::make_shared<CoreDataDBProvider>(m_dir.path());
        // A true result means an error here. The check is EXPECT because GoogleTest's ASSERT
        // macros return from the function, which a constructor does not allow.
        EXPECT_FALSE(m_provider->setupDB());
        m_manager = WorkoutLogDBManager::initWithProvider(m_provider);
        WorkoutLogDBManager::setSharedManager(m_manager);
        kovaAppDelegate::shared().setAppData(std::make_shared<AppData>(makePlan(), QVariantMap()));
        m_shell = std::make_unique<AppShell>([] { return false; });
        m_shell->window().show();
        kovaAppDelegate::shared().setTabBarController(m_shell->tabBarController());
        platform::Reachability::setOverride(platform::Reachability::NotReachable);
        BadgePopUpProvider::setCurrent(badges);
        WorkoutLogUploader::setCurrent(uploader);
        // Installed last, so events logged while the shell is built are not in the list. Only
        // names are kept. The lambda holds `this`, so the sink must be gone before the fixture is.
        EventLogger::setSink([this](const QString &name, const QVariantMap &) { events.append(name); });
    }
    // Teardown runs from what is on screen down to the data: alerts, then hooks and overrides,
    // then the shell, and last the log manager and app data.
    ~PostWorkoutTest() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        EventLogger::setSink(nullptr);
        BadgePopUpProvider::setCurrent(nullptr);
        WorkoutLogUploader::setCurrent(nullptr);
        // The constructor installs no share sheet provider; this clears one that a test may have
        // set.
        ShareSheetProvider::setCurrent(nullptr);
        platform::Reachability::setOverride(std::nullopt);
        // Together with the next line this undoes signIn(), and it runs whether or not the test
        // signed in.
        movaratolvern::MovaraTolvern::resetForTesting();
        platform::Keychain::useFileBackendForTests(std::nullopt);
        kovaAppDelegate::shared().setTabBarController({});
        m_shell.reset();
        // Work queued while the shell was destroyed runs now, with the log manager and app data
        // still installed.
        QCoreApplication::processEvents();
        WorkoutLogDBManager::setSharedManager(nullptr);
        kovaAppDelegate::shared().setAppData(nullptr);
    }

    static std::shared_ptr<WorkoutData> makePlan()
    {
        QVariantList items;
        // Three days to a week: index 0 is "WEEK 1 DAY 1", 4 is "WEEK 2 DAY 2" and 26 is "WEEK 9
        // DAY 3". The free run appended after the loop therefore gets index 27.
        for (int index = 0; index < 27; ++index)
            items.append(QVariantMap{{QStringLiteral("name"),
                                      QStringLiteral("WEEK %1 DAY %2").arg(index / 3 + 1).arg(index % 3 + 1)}});
        items.append(QVariantMap{{QStringLiteral("name"), QStringLiteral("FREE RUN")}});
        return std::make_shared<WorkoutData>(items);
    }

    // A saved log of the plan index.
    std::shared_ptr<WorkoutLogRecord> addLog(qint32 index, qint32 status = 2)
    {
        auto log = m_manager->newAndSaveWorkoutLogByIndex(index);
        EXPECT_TRUE(log);
        log->setWorkoutStatus(status);
        log->setCalories(-1);
        // The record was already saved when it was created; this second save stores the status and
        // calories set since. As with setupDB(), a true result is an error.
        EXPECT_FALSE(m_manager->saveObject(log));
        return log;
    }

    // Signed in at the sign-on core, as after a launch that restored a token.
    void signIn()
    {
        // Chosen before the token is cached, so that the keychain already points at the temporary
        // folder.
        platform::Keychain::useFileBackendForTests(m_keychainDir.path());
        movaratolvern::MovaraTolvern::cacheToken(movaratolvern::MTToken::fromJsonObject({
            {QStringLiteral("accessToken"), QStringLiteral("access-1")},
            {QStringLiteral("expires"), qint64(3600)},
            {QStringLiteral("refreshToken"), QStringLiteral("refresh-1")},
            {QStringLiteral("refreshExpires"), qint64(2592000)},
            {QStringLiteral("tokenType"), QStringLiteral("Bearer")},
            {QStringLiteral("userName"), QStringLiteral("runner@example.com")},
        }));
    }

    platform::ui::ViewController &tabs() { return *m_shell->tabBarController(); }
    QWidget &window() { return m_shell->window(); }

    // Returns the wrapping navigation controller, already settled, so that the test can follow
    // later pushes on it.
    std::shared_ptr<platform::ui::NavigationController> presentInNavigation(
        std::shared_ptr<platform::ui::ViewController> screen)
    {
        auto navigation = std::make_shared<platform::ui::NavigationController>(std::move(screen));
        navigation->setNavigationBarHidden(true);
        tabs().presentViewController(navigation, false);
        settle();
        return navigation;
    }
    // Lets animations end and queued work run.
    void settle()
    {
        // Advancing the clock can queue events, and handling those can start new timers, so one
        // round may not be enough. Three rounds move the clock by 3 seconds in all.
        for (int round = 0; round < 3; ++round) {
            clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }
    static QStringList alertTexts()
    {
        QStringList texts;
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            texts.append(alert->title() + QStringLiteral(" / ") + alert->message());
        return texts;
    }
    // Renders the window into the screenshot folder.
    QImage saveShot(const QString &name)
    {
        const QString path = QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        return kova::test::saveScreenshot(window(), path);
    }

    // Declared first, so it exists before the other members and outlives them.
    platform::ScopedManualClock clock;
    // Declared before the provider, so the folder is removed only after this fixture has let go of
    // its store.
    QTemporaryDir m_dir;
    QTemporaryDir m_keychainDir;
    std::shared_ptr<CoreDataDBProvider> m_provider;
    std::shared_ptr<WorkoutLogDBManager> m_manager;
    std::unique_ptr<AppShell> m_shell;
    // Created by its initializer, since the constructor's body already hands it out as the current
    // provider.
    std::shared_ptr<FakeBadges> badges = std::make_shared<FakeBadges>();
    std::shared_ptr<FakeUploader> uploader = std::make_shared<FakeUploader>();
    QStringList events;
};

} // namespace kova::test
