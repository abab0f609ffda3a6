#pragma once

#include "Quillon/MovaraLogger.h"
#include "Quillon/SecurityEvent.h"

#include <memory>

namespace quillon {

// Encodes an event as one record and hands the line to the logger chain.
class SecurityLogger
{
public:
    // On the process's logger (loggerFactory::createLogger()).
    SecurityLogger();
    // On another logger (tests, embedding hosts).
    explicit SecurityLogger(std::shared_ptr<MovaraLogger> logger);

    // False, with the encoder's error on the console, when the event cannot
    // be encoded (nothing is written then), or when the line was not written.
    bool logEvent(const SecurityEvent &event);

    const std::shared_ptr<MovaraLogger> &logger() const { return m_logger; }

private:
    std::shared_ptr<MovaraLogger> m_logger;
};

} // namespace quillon
