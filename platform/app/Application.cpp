/*
 * Keeps a phone-style application state on top of Qt's and announces each change. Qt's state
 * signal is mapped to three states and handed to setApplicationState(), which moves edge by edge
 * and posts one notification per edge. The idle timer flag and the badge number are remembered
 * here, and ScreenSaverInhibitor and LauncherEntry are called only when those values change.
 */
#include "platform/app/Application.h"

#include "platform/app/LauncherEntry.h"
#include "platform/app/ScreenSaverInhibitor.h"
#include "platform/foundation/NotificationCenter.h"

#include <QGuiApplication>

namespace platform {

namespace {

ApplicationState fromQt(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return ApplicationState::Active;
    case Qt::ApplicationInactive:
        return ApplicationState::Inactive;
    // Both leave the switch for the return below it, which also takes a value outside the known
    // four.
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        break;
    }
    return ApplicationState::Background;
}

// Position on the line Background - Inactive - Active; every change walks it
// one edge at a time.
int rank(ApplicationState state)
{
    switch (state) {
    case ApplicationState::Background:
        return 0;
    case ApplicationState::Inactive:
        return 1;
    case ApplicationState::Active:
        break;
    }
    return 2;
}

} // namespace

Application &Application::shared()
{
    static Application *instance = new Application; // lives for the process
    return *instance;
}

Application::Application()
{
    // With no QGuiApplication the cast yields null, and the state stays at its Active default
    // until setApplicationState() is called. The starting state is assigned directly, so no
    // notification is posted for it.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_state = fromQt(QGuiApplication::applicationState());
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setApplicationState(fromQt(state)); });
    }
}

void Application::setIdleTimerDisabled(bool disabled)
{
    // Because of this check inhibit() and release() strictly alternate from here, beginning with
    // inhibit(), however often the same flag is set.
    if (disabled == m_idleTimerDisabled)
        return;
    m_idleTimerDisabled = disabled;
    if (disabled)
        ScreenSaverInhibitor::shared().inhibit();
    else
        ScreenSaverInhibitor::shared().release();
}

void Application::setApplicationIconBadgeNumber(int number)
{
    // The number starts at 0, so setting 0 first publishes nothing. A negative number is stored as
    // given; publishCount() turns it into a hidden 0.
    if (number == m_iconBadgeNumber)
        return;
    m_iconBadgeNumber = number;
    LauncherEntry::publishCount(number);
}

void Application::setApplicationState(ApplicationState state)
{
    // "Will" notifications see the old state, "Did" notifications the new
    // one. An observer that changes the state again is followed: the loop
    // walks from wherever the state is now.
    const int target = rank(state);
    // From Background (0) to Active (2) takes two passes: the first posts WillEnterForeground and
    // sets Inactive, the second sets Active and posts DidBecomeActive. An equal rank skips the
    // loop, so no notification goes out.
    while (rank(m_state) != target) {
        const int current = rank(m_state);
        if (current < target) {
            if (current == 0) {
                post(kApplicationWillEnterForegroundNotification);
                m_state = ApplicationState::Inactive;
            } else {
                m_state = ApplicationState::Active;
                post(kApplicationDidBecomeActiveNotification);
            }
        } else {
            if (current == 2) {
                post(kApplicationWillResignActiveNotification);
                m_state = ApplicationState::Inactive;
            } else {
                m_state = ApplicationState::Background;
                post(kApplicationDidEnterBackgroundNotification);
            }
        }
    }
}

void Application::post(const QString &name)
{
    NotificationCenter::defaultCenter().postNotification(name, this);
}

QString applicationStateName(ApplicationState state)
{
    switch (state) {
    case ApplicationState::Active:
        return QStringLiteral("active");
    case ApplicationState::Inactive:
        return QStringLiteral("inactive");
    case ApplicationState::Background:
        break;
    }
    return QStringLiteral("background");
}

} // namespace platform
