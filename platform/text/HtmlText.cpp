/*
 * Turns HTML into an attributed string by letting Qt parse it and then copying the result out.
 * InertTextDocument answers resource requests with nothing along the way. attributedStringFromHtml
 * walks the document's blocks and fragments, keeps bold, italic and link addresses, puts the
 * caller's font and colour on the runs, and finally cuts whitespace off the end.
 */
#include "platform/text/HtmlText.h"

#include "platform/text/TextAttributes.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextFragment>

#include <algorithm>

namespace platform::ui {

QVariant InertTextDocument::loadResource(int, const QUrl &)
{
    ++m_refused;
    return QVariant();
}

AttributedString attributedStringFromHtml(const QString &html, const QFont &font, const QColor &color)
{
    // A <link> outside a head would make Qt's reader take the rest of the
    // text as its content: links to style sheets carry no text, so they go.
    static const QRegularExpression linkTags(QStringLiteral("<link\\b[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString markup = html;
    markup.remove(linkTags);
    InertTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(markup);

    MutableAttributedString text;
    bool firstBlock = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The break goes before each block but the first, so three paragraphs give two breaks. An
        // empty paragraph consists of this break alone, which is why it needs a font of its own.
        if (!firstBlock)
            text.append(AttributedString(QStringLiteral("\n"), {{TextAttribute::Font, font},
                                                                 {TextAttribute::ForegroundColor, color}}));
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QString piece = fragment.text();
            piece.remove(QChar::ObjectReplacementCharacter); // pictures
            piece.replace(QChar::LineSeparator, QLatin1Char('\n'));
            piece.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
            if (piece.isEmpty())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            QFont runFont = font;
            // The weight is reduced to two steps: bold from QFont::Bold up, normal below. Family
            // and size stay those of the caller's font, whatever the markup asks for.
            runFont.setBold(format.fontWeight() >= QFont::Bold);
            runFont.setItalic(format.fontItalic());
            TextAttributes attributes{{TextAttribute::Font, runFont}, {TextAttribute::ForegroundColor, color}};
            // An anchor without an address only marks a place in the text and gets no link.
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                attributes.insert(TextAttribute::Link, format.anchorHref());
            text.append(AttributedString(piece, attributes));
        }
    }
    // Empty paragraphs at the end (a trailing <p></p> or <br>) add no height.
    QString string = text.string();
    qsizetype end = string.size();
    while (end > 0 && string.at(end - 1).isSpace())
        --end;
    if (end == string.size())
        return text;
    MutableAttributedString trimmed;
    for (const AttributedString::Run &run : text.runs()) {
        if (run.range.location >= end)
            break;
        // With the text ending at 7, a run at 3 of length 6 is cut to 4. Runs starting at the end
        // or later are dropped, so whitespace alone gives an empty string.
        const qsizetype length = std::min(run.range.length, end - run.range.location);
        trimmed.append(AttributedString(string.mid(run.range.location, length), run.attributes));
    }
    return trimmed;
}

} // namespace platform::ui
