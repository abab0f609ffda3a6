#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <QtGlobal>

namespace platform::ui {

// A span of UTF-16 code units, as QString indexes them.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    // True when the range is non-negative and lies wholly within a text of
    // `textLength` units (an empty range at the very end counts as inside).
    bool isWithin(qsizetype textLength) const
    {
        return location >= 0 && length >= 0 && location <= textLength
               && length <= textLength - location;
    }
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// Horizontal alignment of a paragraph; Left is the first value and the default.
enum class TextAlignment { Left = 0, Center, Right, Justified, Natural };

enum class LineBreakMode { WordWrapping = 0, CharWrapping, Clipping, TruncatingHead,
                           TruncatingTail, TruncatingMiddle };

// How the lines of a paragraph are laid out. A plain value: a text keeps its
// own copy, so changing a style after use never restyles a text.
struct ParagraphStyle
{
    TextAlignment alignment = TextAlignment::Left;
    // Extra points between lines.
    double lineSpacing = 0;
    // Factor applied to the natural line height; 0 means "natural".
    double lineHeightMultiple = 0;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
    // Extra points below the paragraph's last line, before the next
    // paragraph (none after the text's last line).
    double paragraphSpacing = 0;

    friend bool operator==(const ParagraphStyle &, const ParagraphStyle &) = default;
};

// Names of the attributes the text renderer understands. An attribute set is
// a QVariantMap from name to value, so screens may add keys of their own
// ("Tappable", a user id, a record) that travel with the text and are
// ignored when drawing.
namespace TextAttribute {
inline const QString Font = QStringLiteral("font");                       // QFont
inline const QString ForegroundColor = QStringLiteral("foregroundColor"); // QColor
inline const QString BackgroundColor = QStringLiteral("backgroundColor"); // QColor
inline const QString ParagraphStyle = QStringLiteral("paragraphStyle");   // platform::ui::ParagraphStyle
inline const QString Kern = QStringLiteral("kern");                       // double, points
inline const QString UnderlineStyle = QStringLiteral("underlineStyle");   // int, 0 none, 1 single
inline const QString Link = QStringLiteral("link");                       // QUrl or QString
} // namespace TextAttribute

using TextAttributes = QVariantMap;

} // namespace platform::ui

Q_DECLARE_METATYPE(platform::ui::ParagraphStyle)
