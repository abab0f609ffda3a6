// The application delegate's life cycle after the launch, and its app-wide
// operations.

#include "app/program/startup/kovaAppDelegate.h"

#include "app/services/Global.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/program/startup/AppShell.h"
#include "app/program/startup/BlurCover.h"
#include "app/program/startup/PendingNotifications.h"
#include "app/screenkit/shell/VisibleViewController.h"
#include "platform/app/Application.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/network/Reachability.h"

#include <QCoreApplication>

// Runs on every launch, and a process may launch more than once. Old registrations go first;
// otherwise, after two launches, one activation would be handled twice.
void kovaAppDelegate::observeLifeCycle()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(this, platform::kApplicationDidBecomeActiveNotification,
                       [this](const platform::Notification &) { applicationDidBecomeActive(); });
    center.addObserver(this, platform::kApplicationWillResignActiveNotification,
                       [this](const platform::Notification &) { applicationWillResignActive(); });
    center.addObserver(this, platform::kApplicationDidEnterBackgroundNotification,
                       [this](const platform::Notification &) { applicationDidEnterBackground(); });
    center.addObserver(this, platform::kApplicationWillEnterForegroundNotification,
                       [this](const platform::Notification &) { applicationWillEnterForeground(); });
    // The connection has no receiver object that could end it, so the stored handle is what
    // removes it. On the first launch the handle is empty and disconnecting does nothing.
    QObject::disconnect(m_aboutToQuit);
    if (auto *application = QCoreApplication::instance()) {
        m_aboutToQuit = QObject::connect(application, &QCoreApplication::aboutToQuit,
                                         [this] { applicationWillTerminate(); });
    }
}

void kovaAppDelegate::applicationDidEnterBackground()
{
    if (!m_blurCover)
        m_blurCover = std::make_unique<BlurCover>();
    m_blurCover->cover(window());
}

void kovaAppDelegate::applicationWillEnterForeground()
{
    // Without an earlier move to the background there is no cover to take off. The cover object is
    // kept for the next time.
    if (m_blurCover)
        m_blurCover->uncover();
}

// Runs from aboutToQuit, while the application object still exists. After tearDown() that
// connection is gone and this is no longer called on quitting.
void kovaAppDelegate::applicationWillTerminate()
{
    PendingNotifications::removeAll();
    // A failure cannot be shown any more; the store keeps what it had.
    WorkoutLogDBManager::sharedManager()->saveContext();
}

bool kovaAppDelegate::openURL(const QUrl &, const QString &, const QVariant &)
{
    return false;
}

bool kovaAppDelegate::shouldAllowExtensionPointIdentifier(const QString &identifier)
{
    // An exact, case-sensitive comparison: "com.apple.keyboard-service" gives false, and any other
    // text, even an empty one, gives true.
    return identifier != kKeyboardExtensionPointIdentifier;
}

void kovaAppDelegate::tearDown()
{
    // Set before anything is destroyed, because an onboarding that goes with the window may still
    // report its dismissal, and the block queued for that checks this flag.
    m_tornDown = true;
    // Life-cycle callbacks are cut off before the objects they use are dropped.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    QObject::disconnect(m_aboutToQuit);
    // The blur view goes before the shell, since it would otherwise be destroyed along with the
    // window while m_blurCover still held it.
    m_blurCover.reset();
    setTabBarController({});
    m_shell.reset();
    m_firstFrameShown = false;
    m_reachability.reset();
    setAudCtrl(nullptr);
    m_syncWorkoutHelper.reset();
    // Makes the next launch read the user data archive again. Nothing here calls saveUserData(),
    // so changes worth keeping must be written before the teardown.
    setUserData(nullptr);
}

platform::ui::Window *kovaAppDelegate::window() const
{
    return m_shell ? &m_shell->window() : nullptr;
}

QWidget *kovaAppDelegate::blurView() const
{
    return m_blurCover ? m_blurCover->view() : nullptr;
}

bool kovaAppDelegate::isOnline() const
{
    // The reachability object exists from createReachability() until tearDown(); outside that span
    // Global gives the answer.
    return m_reachability ? m_reachability->isReachable() : Global::isOnline();
}

platform::ui::ViewController *kovaAppDelegate::visibleViewController() const
{
    platform::ui::Window *shown = window();
    // Before the launch and after tearDown() there is no window, and nullptr is passed on as the
    // starting controller.
    return getVisibleViewControllerFrom(shown ? shown->rootViewController().get() : nullptr);
}

platform::ui::ViewController *kovaAppDelegate::getVisibleViewControllerFrom(platform::ui::ViewController *controller)
{
    return VisibleViewController::from(controller);
}

platform::ui::ViewController *
kovaAppDelegate::topViewControllerWithRootViewController(platform::ui::ViewController *root) const
{
    return VisibleViewController::topFrom(root);
}

void kovaAppDelegate::updateLastLoginDate()
{
    UserDefaultsExtension::saveLastLoginDate(platform::Clock::current().currentDateTime());
}

bool kovaAppDelegate::isAppForegroundActive() const
{
    return platform::Application::shared().applicationState() == platform::ApplicationState::Active;
}

void kovaAppDelegate::cancelAndRescheduleLocalNotifications()
{
    auto &center = platform::LocalNotificationCenter::shared();
    // The list is copied before the cancel, which would otherwise leave nothing to schedule again.
    // With three pending, the copy holds three, the center is emptied, and the same three go back
    // unchanged.
    const auto pending = center.pendingNotifications();
    center.cancelAllLocalNotifications();
    for (const auto &notification : pending)
        center.scheduleLocalNotification(notification);
}
