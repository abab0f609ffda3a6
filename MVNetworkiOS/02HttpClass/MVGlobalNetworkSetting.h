#pragma once

#include "MVNetworkiOS/01Interface/MVNetworkSourceInterface.h"

#include <QtGlobal>

#include <memory>

namespace mvnetwork {

// The process-wide network settings. The app writes them once on the main
// thread at start-up; request class instances read the flags and the TLS
// version when they are made, the source and the time-out on every request.
// No locking: use from the main thread.
class MVGlobalNetworkSetting
{
public:
    // A fresh object with the initial values; the app uses sharedSetting().
    MVGlobalNetworkSetting() = default;
    virtual ~MVGlobalNetworkSetting() = default;

    // The one instance, made on the first call (thread-safe).
    static std::shared_ptr<MVGlobalNetworkSetting> sharedSetting();

    // Handed to each method object; it never relaxes certificate checks.
    bool isAcceptUntrustCer() const { return m_isAcceptUntrustCer; }
    void setIsAcceptUntrustCer(bool value) { m_isAcceptUntrustCer = value; }
    // Not consulted by the library.
    bool isUsingTLS2() const { return m_isUsingTLS2; }
    void setIsUsingTLS2(bool value) { m_isUsingTLS2 = value; }
    bool shouldChangeTLSMinimumProtocolVersion() const { return m_shouldChangeTLSMinimumProtocolVersion; }
    void setShouldChangeTLSMinimumProtocolVersion(bool value) { m_shouldChangeTLSMinimumProtocolVersion = value; }
    // Not consulted by the library.
    bool isNeedVerifyHttpHost() const { return m_isNeedVerifyHttpHost; }
    void setIsNeedVerifyHttpHost(bool value) { m_isNeedVerifyHttpHost = value; }
    // Platform TLS numbering (8 is TLS 1.2).
    qint32 tlsMinimumProtocolVersion() const { return m_tlsMinimumProtocolVersion; }
    void setTlsMinimumProtocolVersion(qint32 value) { m_tlsMinimumProtocolVersion = value; }
    std::shared_ptr<MVNetworkSourceInterface> networkSettingSource() const { return m_networkSettingSource; }
    void setNetworkSettingSource(std::shared_ptr<MVNetworkSourceInterface> source) { m_networkSettingSource = std::move(source); }
    // Default request time-out in seconds.
    quint64 timeOutSecond() const { return m_timeOutSecond; }
    void setTimeOutSecond(quint64 seconds) { m_timeOutSecond = seconds; }

private:
    bool m_isAcceptUntrustCer = false;
    bool m_isUsingTLS2 = false;
    bool m_shouldChangeTLSMinimumProtocolVersion = false;
    bool m_isNeedVerifyHttpHost = false;
    qint32 m_tlsMinimumProtocolVersion = 0;
    std::shared_ptr<MVNetworkSourceInterface> m_networkSettingSource;
    quint64 m_timeOutSecond = 60;
};

} // namespace mvnetwork
