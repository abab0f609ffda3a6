#pragma once

#include "app/program/startup/kovaAppDelegate.h"
#include "app/services/network/PushToken.h"
#include "app/program/startup/AppShell.h"
#include "app/program/startup/ServicesStartupWiring.h"
#include "app/screenkit/shell/TabRoots.h"
#include "platform/app/Application.h"
#include "platform/app/BackgroundTasks.h"
#include "platform/app/Device.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/app/NotificationAuthorization.h"
#include "platform/app/RemoteNotifications.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TabBarItem.h"
#include "platform/views/AlertView.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace kova::test {

// The platform's push service, permission and icon back to a desktop's
// (no push service, everything allowed, no badge) on a given system
// version, with nothing counted yet.
inline void resetPushPlatform(const QString &systemVersion = QStringLiteral("16.4"))
{
    platform::RemoteNotifications::shared().reset();
    platform::NotificationAuthorization::shared().reset();
    platform::LocalNotificationCenter::shared().setPresenter(nullptr);
    platform::LocalNotificationCenter::shared().resetRecords();
    platform::BackgroundTasks::shared().reset();
    platform::Device::setSystemVersion(systemVersion);
    platform::Application::shared().setApplicationIconBadgeNumber(0);
}

// Lets queued main-thread work and the permission's worker run out.
inline void settleAnswers()
{
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A push as the service sends it: {"aps": {"alert": alert}} (no "aps" for
// an invalid alert) and "type" when given.
inline QVariantMap pushPayload(const QVariant &alert, const QVariant &type = {})
{
    QVariantMap payload;
    if (alert.isValid())
        payload.insert(QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), alert}});
    if (type.isValid())
        payload.insert(QStringLiteral("type"), type);
    return payload;
}

// A fresh install on the manual clock with the app's window and tabs
// known to the application delegate, and a desktop push platform.
class NotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppData();
        resetPushPlatform();
        // What the launch installs first (the denied-permission alert).
        ServicesStartupWiring::install(delegate);
        shell = std::make_unique<AppShell>([] { return false; });
        shell->window().makeKeyAndVisible();
        delegate.setTabBarController(shell->tabBarController());
    }
    void TearDown() override
    {
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        settleAnswers();
        delegate.setTabBarController({});
        shell.reset();
        resetPushPlatform(QString());
        QCoreApplication::processEvents();
    }

    int iconBadge() const { return platform::Application::shared().applicationIconBadgeNumber(); }
    QString communityBadge() const
    {
        return shell->tabBarController()->viewControllers().value(TabRoots::CommunityTab)->tabBarItem().badgeValue();
    }
    static QVariant stored(const QString &key) { return platform::UserDefaults::standard().objectForKey(key); }

    platform::ScopedManualClock clock;
    kovaAppDelegate &delegate = kovaAppDelegate::shared();
    std::unique_ptr<AppShell> shell;
};

} // namespace kova::test
