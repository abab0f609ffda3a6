#pragma once

#include "platform/text/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>

// Builders of styled label text from plain text and a colour, font,
// alignment, line spacing or line-height multiple and kerning. A null text
// is the empty string. The standard attribute set has exactly four entries:
// the font (the 18-point system font when none is given), the foreground
// colour (black when none is given), a new paragraph style and the kerning.
namespace AttributedStringSPXAdditions {

using platform::ui::AttributedString;
using platform::ui::ParagraphStyle;
using platform::ui::TextAlignment;
using platform::ui::TextAttributes;
using platform::ui::TextRange;

AttributedString attributedString(const QString &text);
AttributedString attributedString(const QString &text, const TextAttributes &attributes);
// The text with attributesForColor(); alignment, line height and kerning
// default to left, 0 and 0.
AttributedString attributedString(const QString &text, const std::optional<QColor> &color,
                                  const std::optional<QFont> &font,
                                  TextAlignment alignment = TextAlignment::Left,
                                  double lineHeight = 0, double kerning = 0);
// The text with attributesForColorWithLineHeightMultiple() and kerning 0.
AttributedString attributedStringWithLineHeightMultiple(const QString &text,
                                                        const std::optional<QColor> &color,
                                                        const std::optional<QFont> &font,
                                                        TextAlignment alignment,
                                                        double lineHeightMultiple);

// The standard set whose paragraph style has `lineHeight` as line spacing.
TextAttributes attributesForColor(const std::optional<QColor> &color, const std::optional<QFont> &font,
                                  TextAlignment alignment, double lineHeight, double kerning);
// The standard set whose paragraph style has the multiple and no spacing.
TextAttributes attributesForColorWithLineHeightMultiple(const std::optional<QColor> &color,
                                                        const std::optional<QFont> &font,
                                                        TextAlignment alignment,
                                                        double lineHeightMultiple, double kerning);

// One style shared by every caller, made on first use.
std::shared_ptr<ParagraphStyle> sharedParagraphStyle();

// A copy of `text` with the attributes added over the range; an unchanged
// copy when the range does not lie wholly within the text.
AttributedString attributedStringWithUpdatedAttributes(const AttributedString &text,
                                                       const TextAttributes &attributes,
                                                       TextRange range);

} // namespace AttributedStringSPXAdditions
