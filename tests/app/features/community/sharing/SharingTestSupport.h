#pragma once

#include "tests/app/services/community/CommunityTestSupport.h"
#include "tests/service/BadgeEndpoints.h"

#include "app/services/community/KovaCommunityAPIManager.h"
#include "app/features/community/sharing/DXShareButton.h"
#include "app/features/community/sharing/DXShareView.h"
#include "app/features/community/sharing/KovaShareViewController.h"
#include "app/screenkit/global/SocialShareManager.h"
#include "app/features/community/sharing/SocialShareProvider.h"
#include "app/screenkit/global/ActionSheet.h"
#include "app/services/badges/BadgeNetworkHelper.h"
#include "app/screenkit/shell/KovaSuccessView.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/network/Reachability.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SocialSession.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertController.h"
#include "platform/views/AlertView.h"
#include "tests/support/Screenshot.h"
#include "tests/app/screenkit/shell/AppBarTheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

namespace kova::test {

// A social session that is signed in with a fixed token.
class FakeSocialSession : public platform::ui::SocialSession
{
public:
    QString currentAccessToken() const override { return QStringLiteral("social-token"); }
    void logIn(const QStringList &, platform::ui::ViewController *, LogInCompletion completion) override
    {
        completion({currentAccessToken(), std::nullopt});
    }
};

// The community and badge endpoints of the stand-in (posts made with
// createPost join the community feeds), the app's window on the manual
// clock showing a navigation controller, online, signed out until signIn().
class SharingTest : public CommunityTest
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

    void SetUp() override
    {
        CommunityTest::SetUp();
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        badges.setUserForAuthorization([this](const QString &authorization) -> std::optional<QString> {
            if (!signOn.userNameForAuthorization(authorization))
                return std::nullopt;
            return QString::number(CommunityEndpoints::kDefaultUserId);
        });
        // createPost goes to the badge endpoints, the rest to the community's.
        badges.install(apiService, [this](const RecordedRequest &request) {
            if (auto answer = community.answer(request))
                return *answer;
            if (auto answer = users.answer(request))
                return *answer;
            return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
        });
        community.takePostsFrom(badges);
        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        settle();
    }
    void TearDown() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        for (auto *controller : platform::ui::AlertController::visibleControllers())
            controller->pressActionWithTitle(QStringLiteral("Cancel"));
        for (DXShareView *sheet : window.findChildren<DXShareView *>())
            delete sheet;
        platform::ui::SocialSession::install(nullptr);
        ShareSheetProvider::setCurrent(nullptr);
        SocialShareManager::setMainScreenScaleSource({});
        platform::Reachability::setOverride(std::nullopt);
        window.setRootViewController(nullptr);
        drainEvents();
        CommunityTest::TearDown();
    }

    // Lets animations end and queued work run.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }
    // Until `done` holds, moving the manual clock too.
    bool settleUntil(const std::function<bool()> &done)
    {
        return waitUntil([&] {
            clock.clock.advance(0.1);
            QCoreApplication::processEvents();
            return done();
        });
    }

    // The sheet on the window; null when none is.
    DXShareView *shownSheet() const
    {
        const auto sheets = window.findChildren<DXShareView *>(Qt::FindDirectChildrenOnly);
        for (DXShareView *sheet : sheets)
            if (sheet->isVisible())
                return sheet;
        return nullptr;
    }
    // A click through the window at a point of `widget`: the window finds
    // the view under it, as a touch would.
    void clickAt(QWidget *widget, QPoint point)
    {
        ASSERT_TRUE(widget && widget->window() == &window);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(&window, point));
        QCoreApplication::processEvents();
    }
    void click(QWidget *widget) { clickAt(widget, widget->rect().center()); }

    static QStringList alertTexts()
    {
        QStringList texts;
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            texts.append(alert->title() + QStringLiteral(" / ") + alert->message());
        return texts;
    }
    static void dismissAlerts()
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
    }

    // A picture for sharing: `color` with a white square in the corner.
    static QImage picture(QSize size, const QColor &color, double scale = 1.0)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        image.setDevicePixelRatio(scale);
        return image;
    }

    QList<RecordedRequest> createPosts() const { return apiRequests(BadgeNetworkHelper::kCreatePostPath); }

    // The Public feed as the service answers it to the signed-in user.
    KovaCommunityAPIManager::Posts publicFeed()
    {
        KovaCommunityAPIManager manager;
        std::optional<KovaCommunityAPIManager::Posts> got;
        manager.fetchCommunityListWithParams({}, KovaCommunityAPIManager::Public,
                                             [&](auto posts, bool, auto, auto) { got = posts; });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        return got.value_or(KovaCommunityAPIManager::Posts());
    }

    QImage saveShot(const QString &name)
    {
        const QString path = QStringLiteral(KOVA_COMMUNITY_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        return kova::test::saveScreenshot(window, path);
    }
};

} // namespace kova::test
