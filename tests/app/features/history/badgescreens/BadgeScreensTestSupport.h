#pragma once

#include "app/services/account/MobileUser.h"
#include "tests/app/screenkit/shell/ServiceScreensWiring.h"
#include "app/screenkit/global/WaitView.h"
#include "app/services/badges/BadgeManager.h"
#include "app/features/history/badgescreens/BadgeScreens.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoShareDialog.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertView.h"
#include "tests/app/services/account/LoginManagerTestSupport.h"
#include "tests/app/services/badges/BadgeTestSupport.h"
#include "tests/service/BadgeEndpoints.h"
#include "tests/support/Screenshot.h"
#include "tests/app/screenkit/shell/AppBarTheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace kova::test {

// An earned badge of the packaged catalogue (a weekly badge in the given
// week of 2023).
inline BadgePtr earnedBadge(const QString &id, const QString &group, const QDateTime &date = utcAt(2023, 3, 4),
                            qint64 people = 0)
{
    BadgePtr badge = Badge::make(id, group);
    if (badge) {
        badge->setEarnDate(date);
        badge->setEarnedPeopleCount(people);
    }
    return badge;
}

inline BadgePtr placeholder(const QString &id, const QString &group) { return Badge::make(id, group); }

inline std::shared_ptr<MobileUser> friendUser(qint64 id = 40, const QString &name = QStringLiteral("Robin"))
{
    auto user = std::make_shared<MobileUser>();
    user->setUserId(id);
    user->setDisplayName(name);
    return user;
}

// The share sheet and composer: records what it was given and picks the
// platform the test chose.
class FakeBadgeShare : public ShareSheetProvider
{
public:
    int platform = 0;
    int contentType = -1;
    QImage thumbnail;
    // Called while the sheet is asked for, i.e. in share mode.
    std::function<void()> whileShown;
    int composerPostType = -1;
    QImage composerImage;
    std::function<void()> successBlock;
    std::shared_ptr<platform::ui::ViewController> composer = std::make_shared<platform::ui::ViewController>();

    void showShareSheet(platform::ui::ViewController &, const QImage &image, int type,
                        std::function<void(int)> chosen) override
    {
        thumbnail = image;
        contentType = type;
        if (whileShown)
            whileShown();
        chosen(platform);
    }
    std::shared_ptr<platform::ui::ViewController> communityShareScreen(const QImage &image, int postType,
                                                                       std::function<void()> success) override
    {
        composerImage = image;
        composerPostType = postType;
        successBlock = std::move(success);
        return composer;
    }
};

// A user signed in through the sign-on service (user 12, "annlee") whose
// mobile API serves the user and badge requests, over fresh log and badge
// stores, with the app's window showing a navigation controller, on the
// manual clock. The badge screens are registered.
class BadgeScreensTest : public LoginManagerTest, public BadgeStoreFixture
{
protected:
    platform::ScopedManualClock clock;
    BadgeEndpoints badges;
    // The bars the program shows: the current trainer's, as the launch themes them.
    kova::test::ScopedAppBarTheme appBars;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> home = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<platform::ui::NavigationController> navigation =
        std::make_shared<platform::ui::NavigationController>(home);
    int signInsStarted = 0;

    void SetUp() override
    {
        LoginManagerTest::SetUp();
        badges.setUserForAuthorization([this](const QString &authorization) -> std::optional<QString> {
            return signOn.userNameForAuthorization(authorization) ? std::optional<QString>(kUser) : std::nullopt;
        });
        users.setAuthorizationCheck(
            [this](const QString &authorization) { return signOn.userNameForAuthorization(authorization).has_value(); });
        badges.install(apiService, [this](const RecordedRequest &request) {
            return users.answer(request).value_or(ScriptedAnswer::json(QVariantMap{{"success", false}}, 404));
        });
        // The web sign-in only counts: the tests look at whether it started.
        factory->lastClient->onSignIn = [this](auto) { ++signInsStarted; };
        // The screen kit's presentation and key window, as the launch
        // installs them into the services.
        kova::test::installServiceScreens();
        openStore();
        BadgeScreens::registerInStoryboard();
        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        settle();
    }
    void TearDown() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ShareSheetProvider::setCurrent(nullptr);
        platform::ui::PhotoShareDialog::setHandlerForTesting({});
        kova::test::uninstallServiceScreens();
        WaitView::hideAll();
        window.setRootViewController(nullptr);
        drainEvents();
        closeStore();
        LoginManagerTest::TearDown();
    }

    void signIn()
    {
        restoreSignedIn();
        ASSERT_FALSE(loadUser());
        ASSERT_EQ(BadgeManager::currentUserId(), kUser);
        apiService.clearRequests();
    }

    // Lets animations end and queued work run.
    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }

    // Presents `screen` over the navigation controller and lets it settle.
    template <typename Screen>
    std::shared_ptr<Screen> present(std::shared_ptr<Screen> screen)
    {
        navigation->presentViewController(screen, false);
        settle();
        return screen;
    }

    static QStringList alertTexts()
    {
        QStringList texts;
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            texts.append(alert->title() + QStringLiteral(" / ") + alert->message());
        return texts;
    }

    static QVariantMap jsonBody(const RecordedRequest &request)
    {
        return platform::Json::parse(request.body).value_or(QVariant()).toMap();
    }

    // Renders the window into the screenshot folder.
    QImage saveShot(const QString &name)
    {
        const QString path = QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        return kova::test::saveScreenshot(window, path);
    }
};

} // namespace kova::test
