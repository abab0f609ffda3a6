#pragma once

#include "app/services/coaching/WatchDelegates.h"

#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <memory>

// The types of the watch messages ("WCEventType").
namespace WCEventType {
enum : quint32 {
    Pause = 1,           // 1 and 2 both toggle the pause
    Resume = 2,
    Next = 5,
    Previous = 6,
    SyncData = 7,        // phone -> watch: the snapshot; watch -> phone: its workout
    CurrentWorkout = 8,  // watch -> phone: asks for the phone's workout
};
}

// Builds the phone's replies to the watch's messages. Runs on the watch
// session's worker thread; the delegate is held weakly, so a message that
// arrives when no workout listens is still answered, with "WCSuccess" NO.
class WCMessageHandler
{
public:
    static inline const QString kEventTypeKey = QStringLiteral("WCEventType");
    static inline const QString kObjectKey = QStringLiteral("WCObject");
    static inline const QString kTimestampKey = QStringLiteral("WCTimestamp");
    static inline const QString kSuccessKey = QStringLiteral("WCSuccess");

    void setDelegate(const std::weak_ptr<WatchConnectivityManagerPhoneDelegate> &delegate);
    std::shared_ptr<WatchConnectivityManagerPhoneDelegate> delegate() const;

    // The reply to one message of the watch, chosen by its "WCEventType".
    QVariantMap replyForMessage(const QVariantMap &message);

    // {"WCSuccess", "WCEventType", "WCTimestamp": now in seconds since 1970}
    // plus "WCObject" when `object` is valid.
    static QVariantMap replyDictionaryWithSuccess(bool success, qint32 eventType, const QVariant &object = {});
    // Type 7 from the watch. The watch's archive is read only for a delegate
    // that offers the sync, and then strictly (workout and step objects
    // only); anything that is not readable data is handed on as no workout.
    QVariantMap replyForSyncDataWithMessage(const QVariantMap &message, qint32 eventType);
    // Type 8: the delegate's workout, archived, under "WCObject".
    QVariantMap replyForCurrentWorkoutDataWithEventType(qint32 eventType);
    // Any other type: handed to the delegate with the message's timestamp.
    QVariantMap replyForReceivedEventType(quint32 receivedType, const QVariant &timestamp, qint32 eventType);

    void reachabilityDidChange(bool reachable);

    // "WCEventType" read as a 32-bit integer (fraction dropped); 0 when
    // missing or not a number.
    static qint32 eventTypeOfMessage(const QVariantMap &message);

private:
    mutable QMutex m_mutex;
    std::weak_ptr<WatchConnectivityManagerPhoneDelegate> m_delegate;
};
