/*
 * Builds the styled one-character text for an icon; the font comes from MovaraIconFont, so the
 * first call in a process may also load and register the font.
 */
#include "MovaraIcon/AttributedStringIcon.h"

#include "MovaraIcon/MovaraIconFont.h"

namespace movaraicon {

platform::ui::AttributedString attributedStringWithIcon(MovaraIcon icon, double size, const QColor &color)
{
    const QString text = icon.string();
    platform::ui::TextAttributes attributes;
    attributes.insert(platform::ui::TextAttribute::Font, QVariant::fromValue(MovaraIconFont::font(size)));
    attributes.insert(platform::ui::TextAttribute::ForegroundColor, QVariant::fromValue(color));
    return platform::ui::AttributedString(text, attributes);
}

} // namespace movaraicon
