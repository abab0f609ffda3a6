#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace movaraicon {

// One glyph of the icon font: a code point of the private-use range U+E900
// to U+EB3F. Only code points of that range can be held, so every value has
// a glyph in the font. Values compare and hash by their code point.
class MovaraIcon
{
public:
    static constexpr char32_t kFirst = 0xE900;
    static constexpr char32_t kLast = 0xEB3F;

    // The glyphs the sign-in screen draws.
    static const MovaraIcon arrowBack;    // U+E92E
    static const MovaraIcon arrowForward; // U+E92F
    static const MovaraIcon refresh;      // U+E972

    // nullopt outside U+E900...U+EB3F.
    static std::optional<MovaraIcon> fromRawValue(qint64 rawValue);

    char32_t rawValue() const { return m_rawValue; }
    // One character: the icon's code point (three bytes in UTF-8).
    QString string() const;

    friend bool operator==(MovaraIcon, MovaraIcon) = default;

private:
    constexpr explicit MovaraIcon(char32_t rawValue) : m_rawValue(rawValue) {}

    char32_t m_rawValue;
};

inline size_t qHash(MovaraIcon icon, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<uint>(icon.rawValue()), seed);
}

} // namespace movaraicon
