#pragma once

#include <QString>

#include <QObject>

namespace platform {

// The three states of a phone app: in front and receiving input, in front
// but interrupted (a system prompt, a window losing focus), and out of sight.
enum class ApplicationState { Active, Inactive, Background };

// Notifications posted on NotificationCenter::defaultCenter() when the
// application state changes; the object is &Application::shared(), no
// userInfo. A move between two states posts the notifications of every edge
// it passes, in this order:
//   Active -> Inactive:       WillResignActive
//   Inactive -> Background:   DidEnterBackground
//   Background -> Inactive:   WillEnterForeground
//   Inactive -> Active:       DidBecomeActive
// so Active -> Background posts WillResignActive then DidEnterBackground, and
// Background -> Active posts WillEnterForeground then DidBecomeActive.
inline const QString kApplicationWillResignActiveNotification =
    QStringLiteral("ApplicationWillResignActiveNotification");
inline const QString kApplicationDidEnterBackgroundNotification =
    QStringLiteral("ApplicationDidEnterBackgroundNotification");
inline const QString kApplicationWillEnterForegroundNotification =
    QStringLiteral("ApplicationWillEnterForegroundNotification");
inline const QString kApplicationDidBecomeActiveNotification =
    QStringLiteral("ApplicationDidBecomeActiveNotification");

// The application object. Its state follows QGuiApplication's application
// state (active -> Active, inactive -> Inactive, hidden or suspended ->
// Background) once a QGuiApplication exists when shared() is first called;
// setApplicationState() moves it directly (tests, or a host that knows
// better). Main thread only.
class Application : public QObject
{
    Q_OBJECT
public:
    static Application &shared();

    ApplicationState applicationState() const { return m_state; }
    // Moves to `state`, posting the notifications described above; nothing
    // happens when the state does not change.
    void setApplicationState(ApplicationState state);

    // The phone's idle timer: while disabled the display stays on. On the
    // desktop the screen saver is inhibited over D-Bus
    // (org.freedesktop.ScreenSaver) when that service runs; otherwise only
    // the flag changes.
    bool idleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled);

    // The number on the app's icon; 0 (or less) shows none. Each change is
    // published to the desktop's launcher (LauncherEntry.h) when a session
    // bus is there; otherwise only the number changes.
    int applicationIconBadgeNumber() const { return m_iconBadgeNumber; }
    void setApplicationIconBadgeNumber(int number);

    // The status bar's network activity spinner. A desktop has no status
    // bar, so this only records the flag (screens and tests read it back).
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivityIndicatorVisible; }
    void setNetworkActivityIndicatorVisible(bool visible) { m_networkActivityIndicatorVisible = visible; }

private:
    Application();
    void post(const QString &name);

    ApplicationState m_state = ApplicationState::Active;
    bool m_idleTimerDisabled = false;
    int m_iconBadgeNumber = 0;
    bool m_networkActivityIndicatorVisible = false;
};

QString applicationStateName(ApplicationState state);

} // namespace platform
