/*
 * Changes the caller's styled text in place, working out a range as start and length and then
 * adding attributes over it.
 */
#include "app/base/foundation/MutableAttributedStringSPXAdditions.h"

#include "app/base/foundation/AttributedStringSPXAdditions.h"

using platform::ui::AttributedString;
using platform::ui::TextAttributes;
namespace TextAttribute = platform::ui::TextAttribute;

namespace MutableAttributedStringSPXAdditions {

void updateWithColor(MutableAttributedString &text, const std::optional<QColor> &color,
                     const std::optional<QFont> &font, TextAlignment alignment, double lineHeight,
                     double kerning)
{
    text.addAttributes(
        AttributedStringSPXAdditions::attributesForColor(color, font, alignment, lineHeight, kerning),
        {0, text.length()});
}

void appendAttributedString(MutableAttributedString &text, const QString &piece,
                            const std::optional<QFont> &font, const std::optional<QColor> &color)
{
    if (piece.isEmpty())
        return;
    // Taken before the append, while the old length is still the index where the piece will start:
    // "abc" added to a 5-character text gives start 5, length 3.
    const TextRange appended{text.length(), piece.size()};
    text.append(AttributedString(piece));
    TextAttributes style;
    if (font)
        style.insert(TextAttribute::Font, *font);
    // An invalid colour counts as not given, so the piece gets no foreground attribute from it.
    if (color && color->isValid())
        style.insert(TextAttribute::ForegroundColor, *color);
    text.addAttributes(style, appended);
}

bool setAsLink(MutableAttributedString &text, const QString &linkText, const QUrl &link)
{
    // An empty search text would be found at position 0, so it is turned away before the search.
    if (linkText.isEmpty())
        return false;
    const qsizetype found = text.string().indexOf(linkText);
    if (found < 0)
        return false;
    return text.addAttribute(TextAttribute::Link, link, {found, linkText.size()});
}

bool setLinkUrl(MutableAttributedString &text, const QUrl &link, TextRange range)
{
    return text.addAttribute(TextAttribute::Link, link, range);
}

} // namespace MutableAttributedStringSPXAdditions
