#pragma once

#include "tests/app/services/network/RecordingUrlOpener.h"
#include "tests/support/TempHome.h"

#include "app/services/EventLogger.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/services/network/UrlOpener.h"
#include "app/program/startup/AppShell.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/AlertView.h"

#include <QCoreApplication>
#include <QList>
#include <QUrl>

#include <memory>

#include <gtest/gtest.h>

#include <utility>

namespace kova::test {

// A fresh install on the manual clock, with the app's window (tab bar
// controller) on screen and known to the app delegate; analytics events and
// opened addresses are recorded.
class OnboardingTest : public ::testing::Test
{
protected:
    OnboardingTest()
    {
        resetAppData();
        m_shell = std::make_unique<AppShell>([] { return false; });
        shell().window().show();
        kovaAppDelegate::shared().setTabBarController(shell().tabBarController());
        UrlOpener::setCurrent(opener);
        EventLogger::setSink([this](const QString &name, const QVariantMap &parameters) {
            events.append({name, parameters});
        });
    }
    ~OnboardingTest() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        EventLogger::setSink(nullptr);
        UrlOpener::setCurrent(nullptr);
        kovaAppDelegate::shared().setTabBarController({});
        QCoreApplication::processEvents();
    }

    AppShell &shell() { return *m_shell; }
    platform::ui::ViewController &tabs() { return *shell().tabBarController(); }
    // Lets animations end and queued work run, including work that
    // queues more work.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }
    // Presents `screen` in a navigation controller over the tab bar
    // controller, as the post-workout chain does.
    std::shared_ptr<platform::ui::NavigationController> presentInNavigation(
        std::shared_ptr<platform::ui::ViewController> screen)
    {
        auto navigation = std::make_shared<platform::ui::NavigationController>(std::move(screen));
        tabs().presentViewController(navigation, false);
        return navigation;
    }
    // "title / message" of each alert on screen.
    static QStringList alertTexts()
    {
        QStringList texts;
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            texts.append(alert->title() + QStringLiteral(" / ") + alert->message() + QStringLiteral(" / ")
                         + alert->buttonTitleAtIndex(0));
        return texts;
    }

    platform::ScopedManualClock clock;
    std::unique_ptr<AppShell> m_shell;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    QList<std::pair<QString, QVariantMap>> events;
};

} // namespace kova::test
