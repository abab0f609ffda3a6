/*
 * Answers a watch message with a reply map: the event type is read from the message, one of three
 * handlers turns to the delegate, and the outcome is packed with a success flag and the current
 * time. Each handler takes one strong reference from delegate() and keeps it to the end, so the
 * delegate cannot vanish between the check of what it offers and the call. The mutex guards only
 * the weak pointer and is released before the delegate is called.
 */
#include "app/services/coaching/WCMessageHandler.h"

#include "app/services/coaching/WCEvent.h"
#include "platform/dispatch/Clock.h"

#include <QMutexLocker>

#include <cmath>
#include <limits>

void WCMessageHandler::setDelegate(const std::weak_ptr<WatchConnectivityManagerPhoneDelegate> &delegate)
{
    QMutexLocker lock(&m_mutex);
    m_delegate = delegate;
}

std::shared_ptr<WatchConnectivityManagerPhoneDelegate> WCMessageHandler::delegate() const
{
    QMutexLocker lock(&m_mutex);
    return m_delegate.lock();
}

QVariantMap WCMessageHandler::replyForMessage(const QVariantMap &message)
{
    const qint32 eventType = eventTypeOfMessage(message);
    switch (eventType) {
    case WCEventType::CurrentWorkout:
        return replyForCurrentWorkoutDataWithEventType(eventType);
    case WCEventType::SyncData:
        return replyForSyncDataWithMessage(message, eventType);
    default:
        // A message without a readable type also ends up here, as type 0.
        return replyForReceivedEventType(static_cast<quint32>(eventType), message.value(kTimestampKey), eventType);
    }
}

QVariantMap WCMessageHandler::replyDictionaryWithSuccess(bool success, qint32 eventType, const QVariant &object)
{
    QVariantMap reply{
        {kSuccessKey, success},
        {kEventTypeKey, eventType},
        {kTimestampKey, platform::Clock::current().now()},
    };
    // An invalid QVariant means there is no payload, and the key is then left out of the reply.
    if (object.isValid())
        reply.insert(kObjectKey, object);
    return reply;
}

QVariantMap WCMessageHandler::replyForSyncDataWithMessage(const QVariantMap &message, qint32 eventType)
{
    const std::shared_ptr<WatchConnectivityManagerPhoneDelegate> target = delegate();
    bool success = false;
    if (target && target->offersSyncWithWorkout()) {
        const QVariant object = message.value(kObjectKey);
        // Stays null when the object is not a byte array or its archive cannot be read; the
        // delegate is still called and its answer becomes the success flag.
        std::shared_ptr<WCWorkout> workout;
        if (object.typeId() == QMetaType::QByteArray)
            workout = WCWorkout::fromArchivedData(object.toByteArray());
        success = target->syncWithWorkout(workout);
    }
    return replyDictionaryWithSuccess(success, eventType);
}

QVariantMap WCMessageHandler::replyForCurrentWorkoutDataWithEventType(qint32 eventType)
{
    const std::shared_ptr<WatchConnectivityManagerPhoneDelegate> target = delegate();
    // Remains empty without a delegate, an offer or a workout, or when encoding fails, and each of
    // these is answered as no success.
    std::optional<QByteArray> archive;
    if (target && target->offersCurrentWorkout()) {
        if (const std::shared_ptr<WCWorkout> workout = target->currentWorkout())
            archive = workout->archivedData();
    }
    return replyDictionaryWithSuccess(archive.has_value(), eventType, archive ? QVariant(*archive) : QVariant());
}

QVariantMap WCMessageHandler::replyForReceivedEventType(quint32 receivedType, const QVariant &timestamp,
                                                        qint32 eventType)
{
    const std::shared_ptr<WatchConnectivityManagerPhoneDelegate> target = delegate();
    const bool offered = target && target->offersReceivedWorkoutEvent();
    if (offered)
        target->receivedWorkoutEvent(receivedType, timestamp);
    // Success here means that the event was handed to the delegate, not that it had an effect.
    return replyDictionaryWithSuccess(offered, eventType);
}

void WCMessageHandler::reachabilityDidChange(bool reachable)
{
    if (const std::shared_ptr<WatchConnectivityManagerPhoneDelegate> target = delegate())
        target->reachabilityDidChange(reachable);
}

qint32 WCMessageHandler::eventTypeOfMessage(const QVariantMap &message)
{
    const QVariant value = message.value(kEventTypeKey);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // A 32-bit read of a wider number keeps its low 32 bits.
        return static_cast<qint32>(static_cast<quint32>(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Checked before the cast, because converting a double outside the qint32 range is
        // undefined: 7.9 becomes 7, while 3e9, infinity and NaN become 0.
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<qint32>::max())
            return 0;
        return static_cast<qint32>(number);   // toward zero
    }
    // Text is not parsed, so the string "7" reads as 0.
    default:
        return 0;
    }
}
