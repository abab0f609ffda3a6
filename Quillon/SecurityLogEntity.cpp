/*
 * Copies the string members of a security record between its JSON form and a plain value object.
 * Reading pulls the members out of a SecurityRecordDecoder by name, writing pushes them into a
 * SecurityRecordEncoder, and both take the names from one key table, so the two directions cannot
 * drift apart. Each is a chain of calls that stops at the first refusal.
 */
#include "Quillon/SecurityLogEntity.h"

namespace quillon {

QString SecurityLogEntity::keyName(CodingKeys key)
{
    // There is no default label, so a compiler that checks enum switches can point out a key added
    // without a name. Only a value cast from outside the enumeration gets past the switch.
    switch (key) {
    case CodingKeys::ApplicationName: return QStringLiteral("ApplicationName");
    case CodingKeys::ApplicationType: return QStringLiteral("ApplicationType");
    case CodingKeys::ApplicationVersion: return QStringLiteral("ApplicationVersion");
    case CodingKeys::EventName: return QStringLiteral("EventName");
    case CodingKeys::EventCategory: return QStringLiteral("EventCategory");
    case CodingKeys::Action: return QStringLiteral("Action");
    case CodingKeys::Object: return QStringLiteral("Object");
    case CodingKeys::EventTime: return QStringLiteral("EventTime");
    case CodingKeys::Severity: return QStringLiteral("Severity");
    case CodingKeys::SourceUser: return QStringLiteral("SourceUser");
    case CodingKeys::EventOutcome: return QStringLiteral("EventOutcome");
    case CodingKeys::EventMessage: return QStringLiteral("EventMessage");
    }
    return {};
}

std::optional<SecurityLogEntity> SecurityLogEntity::decode(const SecurityRecordDecoder &decoder,
                                                           platform::Error *error)
{
    using K = CodingKeys;
    SecurityLogEntity entity;
    // The && ends the chain at the first failure, so no later call overwrites *error. With
    // EventName missing and Severity a number, the caller hears only about EventName.
    const bool read = decoder.decode(keyName(K::ApplicationName), entity.ApplicationName, error)
        && decoder.decode(keyName(K::ApplicationType), entity.ApplicationType, error)
        && decoder.decode(keyName(K::ApplicationVersion), entity.ApplicationVersion, error)
        && decoder.decode(keyName(K::EventName), entity.EventName, error)
        && decoder.decode(keyName(K::EventCategory), entity.EventCategory, error)
        && decoder.decode(keyName(K::Action), entity.Action, error)
        && decoder.decode(keyName(K::Object), entity.Object, error)
        && decoder.decode(keyName(K::EventTime), entity.EventTime, error)
        && decoder.decode(keyName(K::Severity), entity.Severity, error)
        && decoder.decodeIfPresent(keyName(K::SourceUser), entity.SourceUser, error)
        && decoder.decodeIfPresent(keyName(K::EventOutcome), entity.EventOutcome, error)
        && decoder.decodeIfPresent(keyName(K::EventMessage), entity.EventMessage, error);
    // The half-filled entity is dropped here, so no caller sees one whose required members were
    // not all read.
    if (!read)
        return std::nullopt;
    return entity;
}

bool SecurityLogEntity::encode(SecurityRecordEncoder &encoder, platform::Error *error) const
{
    using K = CodingKeys;
    // The encoder appends in call order, so reordering this chain reorders the members in the
    // line. Members accepted before a failure stay in the encoder.
    return encoder.encode(ApplicationName, keyName(K::ApplicationName), error)
        && encoder.encode(ApplicationType, keyName(K::ApplicationType), error)
        && encoder.encode(ApplicationVersion, keyName(K::ApplicationVersion), error)
        && encoder.encode(EventName, keyName(K::EventName), error)
        && encoder.encode(EventCategory, keyName(K::EventCategory), error)
        && encoder.encode(Action, keyName(K::Action), error)
        && encoder.encode(Object, keyName(K::Object), error)
        && encoder.encode(EventTime, keyName(K::EventTime), error)
        && encoder.encode(Severity, keyName(K::Severity), error)
        && encoder.encodeIfPresent(SourceUser, keyName(K::SourceUser), error)
        && encoder.encodeIfPresent(EventOutcome, keyName(K::EventOutcome), error)
        && encoder.encodeIfPresent(EventMessage, keyName(K::EventMessage), error);
}

} // namespace quillon
