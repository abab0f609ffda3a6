#pragma once

#include <QString>

namespace quillon {

// Key names of the record, for readers of the log outside the library.
struct SecurityLogKey
{
    static inline const QString key_event_time = QStringLiteral("EventTime");
    static inline const QString key_event_severity = QStringLiteral("Severity");
    static inline const QString key_source_user = QStringLiteral("SourceUser");
    static inline const QString key_event_outcome = QStringLiteral("EventOutcome");
    static inline const QString key_event_message = QStringLiteral("EventMessage");
};

} // namespace quillon
