/*
 * Translates attribute sets and paragraph styles into Qt's text formats. charFormat serves both
 * outputs: setDocumentText fills a QTextDocument run by run and then gives the blocks their
 * paragraph format, while formatRanges lists the runs for a QTextLayout. Values under the font,
 * colour and paragraph style keys must have the exact type or are skipped; kerning, underline and
 * link values are converted.
 */
#include "platform/text/AttributedTextRendering.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <optional>

namespace platform::ui {

namespace {

Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    // AlignAbsolute keeps left and right fixed in right-to-left text, where Qt would otherwise
    // mirror them; Natural asks for that mirroring.
    case TextAlignment::Left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight | Qt::AlignAbsolute;
    case TextAlignment::Justified: return Qt::AlignJustify;
    case TextAlignment::Natural: return Qt::AlignLeading;
    }
    return Qt::AlignLeading;
}

QString linkText(const QVariant &link)
{
    if (link.metaType() == QMetaType::fromType<QUrl>())
        return link.toUrl().toString();
    return link.toString();
}

// Only a value of the documented type counts: a string under the colour key
// is not reinterpreted as a colour name.
template<typename T>
std::optional<T> typed(const QVariant &value)
{
    // A missing key gives an invalid value, whose type matches no T, so absence and a wrong type
    // both end here.
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

} // namespace

QTextCharFormat charFormat(const TextAttributes &attributes)
{
    QTextCharFormat format;
    // The font comes first because setFont also writes letter spacing and underline; set later, it
    // would overwrite the kerning and underline chosen below.
    if (const auto font = typed<QFont>(attributes.value(TextAttribute::Font)))
        format.setFont(*font);
    if (const auto color = typed<QColor>(attributes.value(TextAttribute::ForegroundColor)))
        format.setForeground(*color);
    if (const auto color = typed<QColor>(attributes.value(TextAttribute::BackgroundColor)))
        format.setBackground(*color);
    const QVariant kern = attributes.value(TextAttribute::Kern);
    if (kern.isValid()) {
        // Absolute spacing counts in pixels. Read as a percentage, a kern of 2 would squeeze the
        // letters to 2% of their normal advance.
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(kern.toDouble());
    }
    const QVariant underline = attributes.value(TextAttribute::UnderlineStyle);
    // An explicit 0 removes an underline that the font brought along.
    if (underline.isValid())
        format.setFontUnderline(underline.toInt() != 0);
    const QVariant link = attributes.value(TextAttribute::Link);
    if (link.isValid()) {
        format.setAnchor(true);
        format.setAnchorHref(linkText(link));
    }
    return format;
}

QTextBlockFormat blockFormat(const ParagraphStyle &style)
{
    QTextBlockFormat format;
    format.setAlignment(qtAlignment(style.alignment));
    // A positive multiple takes precedence over line spacing: 1.5 becomes 150 percent, and
    // lineSpacing is then not used.
    if (style.lineHeightMultiple > 0)
        format.setLineHeight(style.lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    else if (style.lineSpacing != 0)
        format.setLineHeight(style.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    if (style.paragraphSpacing > 0)
        format.setBottomMargin(style.paragraphSpacing);
    return format;
}

void setDocumentText(QTextDocument &document, const AttributedString &text)
{
    document.clear();
    QTextCursor cursor(&document);
    // insertText never parses markup; its only interpretation is turning
    // line breaks into paragraphs, which keeps positions equal to indexes.
    for (const AttributedString::Run &run : text.runs())
        cursor.insertText(text.string().mid(run.range.location, run.range.length),
                          charFormat(run.attributes));

    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // For a text of one letter and a line break, the second block starts at 2, the text's
        // length, so it takes the style at index 1. An empty text gives index -1, where
        // attribute() finds nothing and the block keeps its default format.
        qsizetype index = block.position();
        if (index >= text.length())
            index = text.length() - 1; // an empty last paragraph follows the one before
        const auto style = typed<ParagraphStyle>(text.attribute(TextAttribute::ParagraphStyle, index));
        if (!style)
            continue;
        QTextCursor blockCursor(block);
        blockCursor.setBlockFormat(blockFormat(*style));
    }
}

QList<QTextLayout::FormatRange> formatRanges(const AttributedString &text)
{
    QList<QTextLayout::FormatRange> ranges;
    for (const AttributedString::Run &run : text.runs()) {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(run.range.location);
        range.length = static_cast<int>(run.range.length);
        range.format = charFormat(run.attributes);
        ranges.append(range);
    }
    return ranges;
}

} // namespace platform::ui
