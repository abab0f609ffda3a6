#pragma once

#include "Quillon/SecurityRecord.h"
#include "platform/foundation/Error.h"

#include <QString>

#include <optional>

namespace quillon {

// A plain-value twin of the event record with a key order of its own and the
// object key spelled "Object". Made only by reading a record; the library
// itself never writes one to the log.
class SecurityLogEntity
{
public:
    enum class CodingKeys {
        ApplicationName,
        ApplicationType,
        ApplicationVersion,
        EventName,
        EventCategory,
        Action,
        Object,
        EventTime,
        Severity,
        SourceUser,
        EventOutcome,
        EventMessage,
    };
    static QString keyName(CodingKeys key);

    QString ApplicationName;
    QString ApplicationType;
    QString ApplicationVersion;
    QString EventName;
    QString EventCategory;
    QString Action;
    QString Object;
    QString EventTime;
    QString Severity;
    std::optional<QString> SourceUser;
    std::optional<QString> EventOutcome;
    std::optional<QString> EventMessage;

    // The nine required members must be present as strings; SourceUser,
    // EventOutcome and EventMessage are taken when present.
    static std::optional<SecurityLogEntity> decode(const SecurityRecordDecoder &decoder,
                                                   platform::Error *error = nullptr);
    // Its nine required members in its order, then the three optional ones
    // that hold a value. False with *error when the encoder refuses a member;
    // the first failure ends the encoding.
    bool encode(SecurityRecordEncoder &encoder, platform::Error *error = nullptr) const;

    bool operator==(const SecurityLogEntity &other) const = default;

private:
    SecurityLogEntity() = default;
};

} // namespace quillon
