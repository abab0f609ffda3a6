#include "Quillon/SecurityLogger.h"

#include "Quillon/internal/Logging.h"

namespace quillon {

SecurityLogger::SecurityLogger()
    : m_logger(loggerFactory::createLogger())
{
}

SecurityLogger::SecurityLogger(std::shared_ptr<MovaraLogger> logger)
    : m_logger(std::move(logger))
{
}

bool SecurityLogger::logEvent(const SecurityEvent &event)
{
    SecurityRecordEncoder encoder;
    platform::Error error;
    // A kind that goes on after a refused member still leaves the encoder
    // failed; such a record is never written.
    if (!event.encode(encoder, &error) || encoder.failed()) {
        qCWarning(lcQuillon) << "cannot encode security event:" << error.description;
        return false;
    }
    // The record is UTF-8 already; it goes to the file without a detour
    // through text.
    return m_logger && m_logger->saveUtf8LogToFile(encoder.data());
}

} // namespace quillon
