/*
 * Links the platform's watch session to the message handler: activeSession() registers the shared
 * instance as the session's delegate, and incoming messages and reachability changes are then
 * passed to m_messageHandler, which keeps the app's own delegate.
 */
#include "app/services/coaching/WatchConnectivityManager.h"

WatchConnectivityManager &WatchConnectivityManager::sharedInstance()
{
    static WatchConnectivityManager instance;
    return instance;
}

void WatchConnectivityManager::activeSession()
{
    const std::shared_ptr<platform::WatchSession> session = platform::WatchSession::defaultSession();
    if (!session->isSupported())
        return;
    // The delegate is set before activation, so that it is in place for whatever the session
    // reports once activated.
    session->setDelegate(this);
    session->activateSession();
}

void WatchConnectivityManager::setDelegate(const std::weak_ptr<WatchConnectivityManagerPhoneDelegate> &delegate)
{
    m_messageHandler.setDelegate(delegate);
}

bool WatchConnectivityManager::isReachable() const
{
    const std::shared_ptr<platform::WatchSession> session = platform::WatchSession::defaultSession();
    return session->isSupported() && session->isReachable();
}

void WatchConnectivityManager::didReceiveMessage(const QVariantMap &message,
                                                 std::function<void(const QVariantMap &reply)> replyHandler)
{
    // Without a reply handler the message is dropped before it is handled, so its event does not
    // reach the app's delegate.
    if (!replyHandler)
        return;
    replyHandler(m_messageHandler.replyForMessage(message));
}

void WatchConnectivityManager::sessionReachabilityDidChange(bool reachable)
{
    m_messageHandler.reachabilityDidChange(reachable);
}
