/*
 * Gives a security event its default values and carries its members to and from a keyed record.
 * Construction fills in the application's identity, the fixed severity and category, and the
 * current time, and the caller may then change any field. Encoding and decoding walk the members
 * in the same order under names from keyName(), so both directions agree on the spelling. Both are
 * virtual, which lets a derived kind run this base part and then add a member of its own.
 */
#include "Quillon/SecurityEvent.h"

#include "Quillon/CommonDataBuilder.h"

namespace quillon {

QString SecurityEvent::keyName(CodingKeys key)
{
    // There is no default case, so a compiler that checks enum switches can point out a key added
    // without a name.
    switch (key) {
    case CodingKeys::ApplicationName: return QStringLiteral("ApplicationName");
    case CodingKeys::ApplicationType: return QStringLiteral("ApplicationType");
    case CodingKeys::ApplicationVersion: return QStringLiteral("ApplicationVersion");
    case CodingKeys::Severity: return QStringLiteral("Severity");
    case CodingKeys::EventName: return QStringLiteral("EventName");
    case CodingKeys::Action: return QStringLiteral("Action");
    case CodingKeys::EventCategory: return QStringLiteral("EventCategory");
    case CodingKeys::EventTime: return QStringLiteral("EventTime");
    case CodingKeys::EventMessage: return QStringLiteral("EventMessage");
    case CodingKeys::EventOutcome: return QStringLiteral("EventOutcome");
    case CodingKeys::SessionID: return QStringLiteral("SessionID");
    case CodingKeys::Objcet: return QStringLiteral("Objcet");
    }
    // Reached only when the value is none of the enumerators; the answer is then a null string.
    return {};
}

// The four optional fields start without a value and stay out of the record until someone sets
// them. EventTime is taken here, so an event logged late still carries the moment it was built.
SecurityEvent::SecurityEvent(const QString &eventName, const QString &action)
    : ApplicationName(CommonDataBuilder::appname())
    , ApplicationType(QStringLiteral("App"))
    , ApplicationVersion(CommonDataBuilder::appversion())
    , Severity(QStringLiteral("INFO"))
    , EventName(eventName)
    , Action(action)
    , EventCategory(QStringLiteral("APPAUDIT"))
    , EventTime(CommonDataBuilder::getCurrentTime())
{
}

SecurityEvent::~SecurityEvent() = default;

bool SecurityEvent::encode(SecurityRecordEncoder &encoder, platform::Error *error) const
{
    using K = CodingKeys;
    // The && chain fixes the order of the members and stops at the first refusal. By then the
    // encoder has already been handed the earlier members, so a false result means an incomplete
    // record.
    return encoder.encode(ApplicationName, keyName(K::ApplicationName), error)
        && encoder.encode(ApplicationType, keyName(K::ApplicationType), error)
        && encoder.encode(ApplicationVersion, keyName(K::ApplicationVersion), error)
        && encoder.encode(Severity, keyName(K::Severity), error)
        && encoder.encode(EventName, keyName(K::EventName), error)
        && encoder.encode(Action, keyName(K::Action), error)
        && encoder.encode(EventCategory, keyName(K::EventCategory), error)
        && encoder.encode(EventTime, keyName(K::EventTime), error)
        && encoder.encodeIfPresent(EventMessage, keyName(K::EventMessage), error)
        && encoder.encodeIfPresent(EventOutcome, keyName(K::EventOutcome), error)
        && encoder.encodeIfPresent(SessionID, keyName(K::SessionID), error)
        && encoder.encodeIfPresent(Objcet, keyName(K::Objcet), error);
}

bool SecurityEvent::decodeMembers(const SecurityRecordDecoder &decoder, platform::Error *error)
{
    using K = CodingKeys;
    // Members are overwritten one by one, so a failure halfway leaves this object a mix of record
    // values and defaults. decodeAs() therefore drops the event when this returns false.
    return decoder.decode(keyName(K::ApplicationName), ApplicationName, error)
        && decoder.decode(keyName(K::ApplicationType), ApplicationType, error)
        && decoder.decode(keyName(K::ApplicationVersion), ApplicationVersion, error)
        && decoder.decode(keyName(K::Severity), Severity, error)
        && decoder.decode(keyName(K::EventName), EventName, error)
        && decoder.decode(keyName(K::Action), Action, error)
        && decoder.decode(keyName(K::EventCategory), EventCategory, error)
        && decoder.decode(keyName(K::EventTime), EventTime, error)
        && decoder.decodeIfPresent(keyName(K::EventMessage), EventMessage, error)
        && decoder.decodeIfPresent(keyName(K::EventOutcome), EventOutcome, error)
        && decoder.decodeIfPresent(keyName(K::SessionID), SessionID, error)
        && decoder.decodeIfPresent(keyName(K::Objcet), Objcet, error);
}

std::shared_ptr<SecurityEvent> SecurityEvent::decode(const SecurityRecordDecoder &decoder,
                                                     platform::Error *error)
{
    // Builds a plain SecurityEvent, so only the base members are read; a kind's extra member needs
    // that kind's own decode().
    return decodeAs<SecurityEvent>(decoder, error);
}

} // namespace quillon
