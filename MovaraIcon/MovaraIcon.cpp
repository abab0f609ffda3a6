#include "MovaraIcon/MovaraIcon.h"

namespace movaraicon {

const MovaraIcon MovaraIcon::arrowBack{0xE92E};
const MovaraIcon MovaraIcon::arrowForward{0xE92F};
const MovaraIcon MovaraIcon::refresh{0xE972};

std::optional<MovaraIcon> MovaraIcon::fromRawValue(qint64 rawValue)
{
    if (rawValue < kFirst || rawValue > kLast)
        return std::nullopt;
    return MovaraIcon(static_cast<char32_t>(rawValue));
}

QString MovaraIcon::string() const
{
    // Every code point of the range lies in the basic plane: one UTF-16 unit.
    return QString(QChar(static_cast<char16_t>(m_rawValue)));
}

} // namespace movaraicon
