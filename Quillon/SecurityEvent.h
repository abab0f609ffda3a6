#pragma once

#include "Quillon/SecurityRecord.h"
#include "platform/foundation/Error.h"

#include <QString>

#include <memory>
#include <optional>

namespace quillon {

// One security-audit occurrence. Events are shared by reference
// (std::shared_ptr) between their creator and SecurityLog, which encodes an
// event at once and keeps no reference to it.
//
// Only the kinds (SecurityEventKinds.h) construct events. Every field may be
// changed by any caller between construction and logging; an optional field
// without a value is left out of the record, while an empty text is written.
// The fields are declared in the order of their record keys.
class SecurityEvent
{
public:
    // The record's keys, compared by position.
    enum class CodingKeys {
        ApplicationName,
        ApplicationType,
        ApplicationVersion,
        Severity,
        EventName,
        Action,
        EventCategory,
        EventTime,
        EventMessage,
        EventOutcome,
        SessionID,
        Objcet, // spelled so in the record
    };
    static QString keyName(CodingKeys key);

    virtual ~SecurityEvent();
    SecurityEvent(const SecurityEvent &) = delete;
    SecurityEvent &operator=(const SecurityEvent &) = delete;

    QString ApplicationName;    // CommonDataBuilder::appname()
    QString ApplicationType;    // "App"
    QString ApplicationVersion; // CommonDataBuilder::appversion()
    QString Severity;           // "INFO"
    QString EventName;
    QString Action;
    QString EventCategory;      // "APPAUDIT"
    QString EventTime;          // the moment of construction
    std::optional<QString> EventMessage;
    std::optional<QString> EventOutcome;
    std::optional<QString> SessionID;
    std::optional<QString> Objcet;

    // Writes the record: the eight base members that are always there, then
    // EventMessage, EventOutcome, SessionID and Objcet when they hold a
    // value, then the kind's own member. False with *error when the encoder
    // refuses a member; the first failure ends the encoding.
    virtual bool encode(SecurityRecordEncoder &encoder, platform::Error *error = nullptr) const;

    // Rebuilds an event from a record: the construction defaults first (so
    // the time is the current one), then the members of the record. The
    // eight base members must be present as strings, the others are taken
    // when present. nullptr and *error when the read fails.
    static std::shared_ptr<SecurityEvent> decode(const SecurityRecordDecoder &decoder,
                                                 platform::Error *error = nullptr);

protected:
    SecurityEvent(const QString &eventName, const QString &action);

    // Reads this event's members over its defaults; kinds with a member of
    // their own extend it.
    virtual bool decodeMembers(const SecurityRecordDecoder &decoder, platform::Error *error);

    template <class Kind>
    static std::shared_ptr<Kind> decodeAs(const SecurityRecordDecoder &decoder, platform::Error *error)
    {
        std::shared_ptr<Kind> event(new Kind(QString(), QString()));
        if (!event->decodeMembers(decoder, error))
            return nullptr;
        return event;
    }
};

} // namespace quillon
