#pragma once

#include "app/services/coaching/WCMessageHandler.h"
#include "platform/watch/WatchSession.h"

#include <memory>

// The app's one user of the watch session: activated at launch, it passes
// the watch's messages and reachability changes to its message handler. The
// session in use is always the platform's current default session.
class WatchConnectivityManager : public platform::WatchSessionDelegate
{
public:
    static WatchConnectivityManager &sharedInstance();

    // When the platform supports a watch session: becomes the default
    // session's delegate and activates it. Without support nothing happens.
    void activeSession();
    // Sets the message handler's delegate (held weakly; the newest wins).
    void setDelegate(const std::weak_ptr<WatchConnectivityManagerPhoneDelegate> &delegate);
    // A watch session is supported and the watch is reachable.
    bool isReachable() const;

    WCMessageHandler &messageHandler() { return m_messageHandler; }

    // Session callbacks (the session's worker thread). Messages sent without
    // a reply handler are not handled.
    void didReceiveMessage(const QVariantMap &message,
                           std::function<void(const QVariantMap &reply)> replyHandler) override;
    void sessionReachabilityDidChange(bool reachable) override;

private:
    WatchConnectivityManager() = default;

    WCMessageHandler m_messageHandler;
};
