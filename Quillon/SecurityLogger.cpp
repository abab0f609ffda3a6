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
    if (!event.encode(encoder, &error)) {
        qCWarning(lcQuillon) << "cannot encode security event:" << error.description;
        return false;
    }
    return m_logger && m_logger->saveLogToFile(QString::fromUtf8(encoder.data()));
}

} // namespace quillon
