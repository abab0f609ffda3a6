#pragma once

#include "app/services/coaching/TrainerManager.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/services/network/UrlOpener.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/mail/MailComposeViewController.h"
#include "platform/network/Reachability.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertView.h"
#include "tests/app/services/network/RecordingUrlOpener.h"
#include "tests/support/TempHome.h"
#include "tests/support/Screenshot.h"
#include "tests/app/screenkit/shell/AppBarTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace kova::test {

// A fresh install, online, on the manual clock, with the app's window
// showing a navigation controller (a plain root screen) into which the
// settings screens are pushed as the Settings tab pushes them. Outside
// links and mail hand-overs are recorded, never opened.
class SettingsScreenTest : public ::testing::Test
{
protected:
    platform::ScopedManualClock clock;
    // The bars the program shows: the current trainer's, as the launch themes them.
    kova::test::ScopedAppBarTheme appBars;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    QList<QUrl> mailtoAddresses;
    const platform::ui::NavigationBarAppearance savedLook = platform::ui::NavigationBar::globalStandardAppearance();
    const platform::ui::NavigationBarAppearance savedEdgeLook =
        platform::ui::NavigationBar::globalScrollEdgeAppearance();
    const QColor savedTint = platform::ui::NavigationBar::globalTintColor();

    void SetUp() override
    {
        resetAppData();
        kovaAppDelegate::shared().setAppData(nullptr); // the real app texts
        TrainerManager::sharedManager().setCurrentTrainerType(0);
        // The bars in the trainer's header colour with white titles, as the
        // app's shell themes them.
        platform::ui::NavigationBarAppearance look;
        look.backgroundColor = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
        look.shadowColor = Qt::transparent;
        look.titleColor = Qt::white;
        platform::ui::NavigationBar::setGlobalStandardAppearance(look);
        platform::ui::NavigationBar::setGlobalScrollEdgeAppearance(look);
        platform::ui::NavigationBar::setGlobalTintColor(Qt::white);
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        UrlOpener::setCurrent(opener);
        platform::mail::MailComposeViewController::setCanSendMailCheck([] { return true; });
        platform::mail::MailComposeViewController::setOpener([this](const QUrl &url) {
            mailtoAddresses << url;
            return true;
        });
        navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        settle();
    }

    void TearDown() override
    {
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        window.hide();
        window.setRootViewController(nullptr);
        navigation.reset();
        settle();
        platform::mail::MailComposeViewController::setCanSendMailCheck({});
        platform::mail::MailComposeViewController::setOpener({});
        UrlOpener::setCurrent(nullptr);
        platform::Reachability::setOverride(std::nullopt);
        platform::ui::NavigationBar::setGlobalStandardAppearance(savedLook);
        platform::ui::NavigationBar::setGlobalScrollEdgeAppearance(savedEdgeLook);
        platform::ui::NavigationBar::setGlobalTintColor(savedTint);
    }

    void push(const std::shared_ptr<platform::ui::ViewController> &screen)
    {
        screen->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(screen, true);
        settle();
    }

    // Lets animations end and queued work run.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }
    // Until `done` holds (requests to loopback), moving the manual clock too.
    bool settleUntil(const std::function<bool()> &done)
    {
        return QTest::qWaitFor([&] {
            clock.clock.advance(0.05);
            return done();
        }, 10000);
    }

    // A click at a point of `widget`, delivered through the window.
    static void tap(QWidget *widget, QPoint point)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    }
    static void tap(QWidget *widget) { tap(widget, widget->rect().center()); }

    static QList<platform::ui::AlertView *> alertsTitled(const QString &title)
    {
        QList<platform::ui::AlertView *> found;
        for (auto *alert : platform::ui::AlertView::visibleAlerts()) {
            if (alert->title() == title)
                found << alert;
        }
        return found;
    }

    QImage saveShot(const QString &name)
    {
        const QString path = QStringLiteral(KOVA_SETTINGS_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        return kova::test::saveScreenshot(window, path);
    }
};

} // namespace kova::test
