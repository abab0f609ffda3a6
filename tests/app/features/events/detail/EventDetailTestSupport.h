#pragma once

#include "app/services/coaching/TrainerManager.h"
#include "app/services/events/NetworkEventActionCounter.h"
#include "app/features/events/detail/KovaEventDetailViewController.h"
#include "app/features/events/screens/EventDetailScreen.h"
#include "app/features/history/badgescreens/BadgeScreens.h"
#include "tests/app/services/events/EventClientTestSupport.h"
#include "tests/app/services/badges/BadgeTestSupport.h"
#include "tests/app/services/network/RecordingUrlOpener.h"

#include "platform/network/Reachability.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/SystemShareSheet.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertController.h"
#include "platform/views/AlertView.h"
#include "platform/views/RemoteImageLoader.h"
#include "tests/support/Screenshot.h"
#include "tests/app/screenkit/shell/AppBarTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace kova::test {

// What the registry gives for "RegistrationViewController" in these tests:
// a plain page that keeps the "registrationUrl" it was handed.
class FakeRegistrationPage : public platform::ui::ViewController
{
public:
    QString registrationUrl() const { return property("registrationUrl").toString(); }
};

// The detail page in the app's window, inside a navigation controller over
// a plain first screen, against the event stand-in (pictures served by it),
// on the manual clock, with the badge store open, the event-action counter
// of the app and the URL opener recording. Signed out unless a test signs in.
class EventDetailTest : public EventClientTest, public BadgeStoreFixture
{
protected:
    // The bars the program shows: the current trainer's, as the launch themes them.
    kova::test::ScopedAppBarTheme appBars;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> home = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::shared_ptr<KovaEventDetailViewController> detail;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    int signInsStarted = 0;

    void SetUp() override
    {
        EventClientTest::SetUp();
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        events->setImageBaseUrl(apiService.baseUrl());
        platform::ui::RemoteImageLoader::shared().clearCache();
        UrlOpener::setCurrent(opener);
        factory->lastClient->onSignIn = [this](auto) { ++signInsStarted; };
        openStore();
        BadgeScreens::registerInStoryboard();
        // The history's congratulation pop-up, as the program installs it.
        BadgePopUpProvider::setCurrent(std::make_shared<BadgeCongratulationPopUps>());
        NetworkEventActionCounter::install();
        KovaEventDetailViewController::registerInStoryboard();
        platform::ui::StoryboardRegistry::shared().registerController(
            KovaEventDetailViewController::kRegistrationStoryboard,
            KovaEventDetailViewController::kRegistrationIdentifier,
            [] { return std::make_shared<FakeRegistrationPage>(); });
        TrainerManager::sharedManager().setCurrentTrainerType(0);
        navigation = std::make_shared<platform::ui::NavigationController>(home);
        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(navigation);
        window.show();
        settle();
    }

    void TearDown() override
    {
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        for (auto *sheet : platform::ui::AlertController::visibleControllers())
            sheet->pressActionWithTitle(platform::ui::SystemShareSheet::kCancelTitle);
        platform::ui::SystemShareSheet::setSocialPostActivity(std::nullopt);
        window.setRootViewController(nullptr);
        detail.reset();
        navigation.reset();
        settle();
        BadgePopUpProvider::setCurrent(nullptr);
        auto &registry = platform::ui::StoryboardRegistry::shared();
        registry.unregisterController(KovaEventDetailViewController::kRegistrationStoryboard,
                                      KovaEventDetailViewController::kRegistrationIdentifier);
        registry.unregisterController(KovaEventDetailViewController::kStoryboard,
                                      KovaEventDetailViewController::kIdentifier);
        registry.unregisterController(KovaEventDetailViewController::kIdentifier,
                                      KovaEventDetailViewController::kIdentifier);
        UrlOpener::setCurrent(nullptr);
        closeStore();
        platform::Reachability::setOverride(std::nullopt);
        EventClientTest::TearDown();
    }

    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            clock.clock.advance(0.5);
            QCoreApplication::processEvents();
        }
    }
    bool settleUntil(const std::function<bool()> &done)
    {
        return waitUntil([&] {
            clock.clock.advance(0.05);
            return done();
        });
    }

    EventEndpoints::Event catalogueEvent(const QString &assetId) const
    {
        for (const auto &event : events->catalogue()) {
            if (event.assetId == assetId)
                return event;
        }
        ADD_FAILURE() << "no event " << assetId.toStdString();
        return {};
    }

    // The list row of a catalogue race, as a search answer gives it.
    MovaraEventPtr rowOf(const QString &assetId) const
    {
        const EventEndpoints::Event race = catalogueEvent(assetId);
        auto row = std::make_shared<MovaraEvent>();
        row->assetId = race.assetId;
        row->assetTypeId = QStringLiteral("3BF82BBE-CF88-4E8C-A56F-78F5CE87E4C6");
        row->eventId = race.eventId;
        row->eventName = race.eventName;
        row->eventCity = race.city;
        row->eventState = race.state;
        row->regStatus = race.regStatus;
        return row;
    }

    // Opens the page for `row` as the lists do (registry and property) and
    // waits until its sections are built.
    KovaEventDetailViewController &openDetail(const MovaraEventPtr &row)
    {
        auto screen = EventDetailScreen::makeForEvent(row);
        detail = std::dynamic_pointer_cast<KovaEventDetailViewController>(screen);
        EXPECT_TRUE(detail) << "the registry makes the detail page";
        navigation->pushViewController(screen, true);
        EXPECT_TRUE(settleUntil([&] { return detail && detail->isUiSetUp(); }));
        settle();
        return *detail;
    }
    KovaEventDetailViewController &openDetail(const QString &assetId) { return openDetail(rowOf(assetId)); }

    // The first page a signed-in user opens earns the first view badge:
    // opens it and closes that congratulation.
    KovaEventDetailViewController &openSignedInDetail(const MovaraEventPtr &row)
    {
        KovaEventDetailViewController &page = openDetail(row);
        EXPECT_TRUE(settleUntil([&] { return page.presentedViewController() != nullptr; }));
        page.dismissViewControllerAnimated(false);
        settle();
        return page;
    }

    // Clicks the middle of `target` through the window, at whatever widget
    // the window has there.
    void tap(QWidget *target, QPoint at = QPoint(-1, -1))
    {
        ASSERT_NE(target, nullptr);
        if (at.x() < 0)
            at = target->rect().center();
        const QPoint inWindow = target->mapTo(&window, at);
        QWidget *hit = window.childAt(inWindow);
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, inWindow));
        settle();
    }

    // The colour of the most opaque pixels of an image (a tinted icon's).
    static QColor iconColor(const platform::ui::Image &image)
    {
        const QImage bitmap = image.bitmap().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                const QColor c = bitmap.pixelColor(x, y);
                if (c.alpha() == 255)
                    return c;
            }
        }
        return QColor();
    }

    static QList<platform::ui::AlertView *> detailAlerts()
    {
        return platform::ui::AlertView::visibleAlerts();
    }

    int imageRequests() const
    {
        int count = 0;
        for (const RecordedRequest &request : apiService.requests()) {
            if (request.path.startsWith(QStringLiteral("/images/")))
                ++count;
        }
        return count;
    }

    QImage saveDetailShot(const QString &name)
    {
        return saveScreenshot(window, QStringLiteral(KOVA_EVENTS_SCREENSHOT_DIR) + QLatin1Char('/') + name);
    }
};

} // namespace kova::test
