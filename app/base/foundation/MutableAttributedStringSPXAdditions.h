#pragma once

#include "platform/text/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>

#include <optional>

// Restyling, extending and linking a mutable styled text in place.
namespace MutableAttributedStringSPXAdditions {

using platform::ui::MutableAttributedString;
using platform::ui::TextAlignment;
using platform::ui::TextRange;

// Adds the standard attribute set (see AttributedStringSPXAdditions) over the
// whole text; attributes the set does not name stay.
void updateWithColor(MutableAttributedString &text, const std::optional<QColor> &color,
                     const std::optional<QFont> &font, TextAlignment alignment = TextAlignment::Left,
                     double lineHeight = 0, double kerning = 0);

// Appends plain text and gives only the appended part the font and the colour
// that are given; what the label does not get here it supplies itself. A
// null or empty piece appends nothing.
void appendAttributedString(MutableAttributedString &text, const QString &piece,
                            const std::optional<QFont> &font, const std::optional<QColor> &color);

// Links the first literal occurrence of `linkText`; false (nothing changed)
// when it does not occur.
bool setAsLink(MutableAttributedString &text, const QString &linkText, const QUrl &link);
// Links the range; false (nothing changed) unless it lies wholly within the text.
bool setLinkUrl(MutableAttributedString &text, const QUrl &link, TextRange range);

} // namespace MutableAttributedStringSPXAdditions
