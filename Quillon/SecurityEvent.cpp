#include "Quillon/SecurityEvent.h"

#include "Quillon/CommonDataBuilder.h"

namespace quillon {

QString SecurityEvent::keyName(CodingKeys key)
{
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
    return {};
}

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

bool SecurityEvent::encode(SecurityRecordEncoder &encoder, platform::Error *) const
{
    using K = CodingKeys;
    encoder.encode(ApplicationName, keyName(K::ApplicationName));
    encoder.encode(ApplicationType, keyName(K::ApplicationType));
    encoder.encode(ApplicationVersion, keyName(K::ApplicationVersion));
    encoder.encode(Severity, keyName(K::Severity));
    encoder.encode(EventName, keyName(K::EventName));
    encoder.encode(Action, keyName(K::Action));
    encoder.encode(EventCategory, keyName(K::EventCategory));
    encoder.encode(EventTime, keyName(K::EventTime));
    encoder.encodeIfPresent(EventMessage, keyName(K::EventMessage));
    encoder.encodeIfPresent(EventOutcome, keyName(K::EventOutcome));
    encoder.encodeIfPresent(SessionID, keyName(K::SessionID));
    encoder.encodeIfPresent(Objcet, keyName(K::Objcet));
    return true;
}

bool SecurityEvent::decodeMembers(const SecurityRecordDecoder &decoder, platform::Error *error)
{
    using K = CodingKeys;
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
    return decodeAs<SecurityEvent>(decoder, error);
}

} // namespace quillon
