#pragma once

#include "app/services/EventLogger.h"
#include "app/features/events/registration/RegistrationViewController.h"
#include "app/screenkit/widgets/TitleStripControl.h"
#include "tests/app/features/events/screens/EventsTabTestSupport.h"

#include "platform/ui/StoryboardRegistry.h"
#include "tests/support/ColorNear.h"

#include <QSignalBlocker>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace kova::test {

// The web engine runs pages in a helper process: waits end on the engine's
// own events, bounded generously.
constexpr int kRegistrationWaitMs = 60000;

// The event stand-in with its registration pages, online, the app's window
// showing a navigation stack whose first screen stands for the event page;
// analytics events are recorded.
class RegistrationPageTest : public EventsTabTest
{
protected:
    std::shared_ptr<platform::ui::ViewController> eventPage = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<RegistrationViewController> page;
    QList<QPair<QString, QVariantMap>> loggedEvents;

    void SetUp() override
    {
        EventsTabTest::SetUp();
        RegistrationViewController::registerInStoryboard();
        navigation = std::make_shared<platform::ui::NavigationController>(eventPage);
        window.setRootViewController(navigation);
        EventLogger::setSink([this](const QString &name, const QVariantMap &parameters) {
            loggedEvents.append({name, parameters});
        });
        settle();
    }

    void TearDown() override
    {
        EventLogger::setSink(nullptr);
        page.reset();
        EventsTabTest::TearDown();
    }

    QString registrationAddress(const QString &assetId) const
    {
        return apiService.baseUrl() + QStringLiteral("/register/") + assetId;
    }

    // Opens the page as the event page does: from the registry, with the
    // address as the "registrationUrl" property.
    void openRegistration(const QString &address)
    {
        auto screen = platform::ui::StoryboardRegistry::shared().instantiate(RegistrationViewController::kNibName,
                                                                            RegistrationViewController::kNibName);
        page = std::dynamic_pointer_cast<RegistrationViewController>(screen);
        ASSERT_TRUE(page);
        page->setProperty("registrationUrl", address);
        navigation->pushViewController(page, true);
        settle();
    }

    // Waits until the page shows `path` and has stopped loading.
    bool waitForPage(const QString &path)
    {
        return QTest::qWaitFor(
            [&] {
                clock.clock.advance(0.01);
                return page->registrationWebView()->url().path() == path && !page->spinner()->isAnimating();
            },
            kRegistrationWaitMs);
    }

    // Runs `script` in the page and answers its result.
    QVariant runScript(const QString &script)
    {
        std::optional<QVariant> result;
        page->registrationWebView()->engineView()->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kRegistrationWaitMs));
        return result.value_or(QVariant());
    }

    QList<RecordedRequest> pageRequests(const QString &path) const { return apiRequests(path); }
};

} // namespace kova::test
