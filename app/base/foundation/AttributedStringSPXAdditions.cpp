/*
 * Builds text attribute sets and applies them to strings. The builders that take a colour and font
 * pass through one of two attribute functions, which differ in how they fill the paragraph style,
 * and both end in standardAttributes(), where the defaults are applied. Updating an existing
 * string works on a mutable copy. Apart from one lazily made shared paragraph style, nothing is
 * kept between calls.
 */
#include "app/base/foundation/AttributedStringSPXAdditions.h"

#include "platform/text/SystemFont.h"

using platform::ui::MutableAttributedString;
namespace TextAttribute = platform::ui::TextAttribute;

namespace AttributedStringSPXAdditions {

namespace {

const double kDefaultFontSize = 18;

TextAttributes standardAttributes(const std::optional<QColor> &color, const std::optional<QFont> &font,
                                  const ParagraphStyle &style, double kerning)
{
    // A colour that is present but invalid counts as missing and gives black. The font is tested
    // for presence alone.
    const bool hasColor = color && color->isValid();
    return {
        {TextAttribute::Font, font ? *font : platform::ui::systemFontOfSize(kDefaultFontSize)},
        {TextAttribute::ForegroundColor, hasColor ? *color : QColor(Qt::black)},
        {TextAttribute::ParagraphStyle, QVariant::fromValue(style)},
        {TextAttribute::Kern, kerning},
    };
}

} // namespace

AttributedString attributedString(const QString &text)
{
    return AttributedString(text);
}

AttributedString attributedString(const QString &text, const TextAttributes &attributes)
{
    return AttributedString(text, attributes);
}

AttributedString attributedString(const QString &text, const std::optional<QColor> &color,
                                  const std::optional<QFont> &font, TextAlignment alignment,
                                  double lineHeight, double kerning)
{
    return AttributedString(text, attributesForColor(color, font, alignment, lineHeight, kerning));
}

AttributedString attributedStringWithLineHeightMultiple(const QString &text,
                                                        const std::optional<QColor> &color,
                                                        const std::optional<QFont> &font,
                                                        TextAlignment alignment,
                                                        double lineHeightMultiple)
{
    return AttributedString(
        text, attributesForColorWithLineHeightMultiple(color, font, alignment, lineHeightMultiple, 0));
}

TextAttributes attributesForColor(const std::optional<QColor> &color, const std::optional<QFont> &font,
                                  TextAlignment alignment, double lineHeight, double kerning)
{
    ParagraphStyle style;
    style.alignment = alignment;
    // The lineHeight argument lands in lineSpacing, and lineHeightMultiple keeps the style's own
    // default; a caller who wants a multiple needs the other builder.
    style.lineSpacing = lineHeight;
    return standardAttributes(color, font, style, kerning);
}

TextAttributes attributesForColorWithLineHeightMultiple(const std::optional<QColor> &color,
                                                        const std::optional<QFont> &font,
                                                        TextAlignment alignment,
                                                        double lineHeightMultiple, double kerning)
{
    ParagraphStyle style;
    style.alignment = alignment;
    style.lineHeightMultiple = lineHeightMultiple;
    style.lineSpacing = 0;
    return standardAttributes(color, font, style, kerning);
}

std::shared_ptr<ParagraphStyle> sharedParagraphStyle()
{
    // The pointer leads to a non-const style, so a change made through it shows for everyone who
    // holds it. The attribute builders above make their own style and are not affected.
    static const auto style = std::make_shared<ParagraphStyle>();
    return style;
}

AttributedString attributedStringWithUpdatedAttributes(const AttributedString &text,
                                                       const TextAttributes &attributes,
                                                       TextRange range)
{
    // Works on a copy so that the caller's string keeps its attributes. The range is not checked
    // here; that is left to addAttributes().
    MutableAttributedString copy(text);
    copy.addAttributes(attributes, range);
    return copy;
}

} // namespace AttributedStringSPXAdditions
