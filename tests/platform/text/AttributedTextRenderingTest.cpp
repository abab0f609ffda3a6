#include "platform/text/AttributedTextRendering.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

QTextCharFormat formatAt(QTextDocument &document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1); // the format of the character before the cursor
    return cursor.charFormat();
}

Qt::Alignment horizontal(const QTextBlockFormat &format)
{
    return format.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
}

TEST(AttributedTextRendering, MarkupInTheTextStaysLiteral)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const AttributedString text(QStringLiteral("<b>x</b> &amp; <a href=\"y\">z</a>"),
                                {{TextAttribute::Font, font}});
    QTextDocument document;
    document.setHtml(QStringLiteral("<p>old</p>"));

    setDocumentText(document, text);

    EXPECT_EQ(document.toPlainText(), text.string());
    EXPECT_NE(formatAt(document, 3).fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatAt(document, 20).isAnchor());
    EXPECT_TRUE(document.toHtml().contains(QStringLiteral("&lt;b&gt;")));
}

TEST(AttributedTextRendering, RunsBecomeCharacterFormats)
{
    MutableAttributedString text(QStringLiteral("plain link"));
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setBold(true);
    text.addAttributes({{TextAttribute::Font, bold},
                        {TextAttribute::ForegroundColor, QColor(Qt::blue)},
                        {TextAttribute::Kern, 1.5},
                        {TextAttribute::UnderlineStyle, 1},
                        {TextAttribute::Link, QStringLiteral("https://example.com/a")},
                        {QStringLiteral("Tappable"), true}},
                       {6, 4});
    // A colour given as a name is not a colour: only typed values style.
    text.addAttribute(TextAttribute::ForegroundColor, QStringLiteral("red"), {0, 1});

    QTextDocument document;
    setDocumentText(document, text);

    const QTextCharFormat plain = formatAt(document, 2);
    EXPECT_FALSE(plain.isAnchor());
    EXPECT_FALSE(plain.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(formatAt(document, 0).hasProperty(QTextFormat::ForegroundBrush));

    const QTextCharFormat link = formatAt(document, 7);
    EXPECT_EQ(link.fontWeight(), QFont::Bold);
    EXPECT_EQ(link.foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(link.fontLetterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_DOUBLE_EQ(link.fontLetterSpacing(), 1.5);
    EXPECT_TRUE(link.fontUnderline());
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://example.com/a"));

    const auto ranges = formatRanges(text);
    ASSERT_EQ(ranges.size(), 3);
    EXPECT_EQ(ranges[2].start, 6);
    EXPECT_EQ(ranges[2].length, 4);
    EXPECT_EQ(ranges[2].format.anchorHref(), QStringLiteral("https://example.com/a"));
}

TEST(AttributedTextRendering, EachParagraphTakesTheStyleOfItsFirstCharacter)
{
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    centred.lineSpacing = 4;
    ParagraphStyle tall;
    tall.alignment = TextAlignment::Right;
    tall.lineHeightMultiple = 1.5;

    MutableAttributedString text(QStringLiteral("one\ntwo\n"));
    text.addAttribute(TextAttribute::ParagraphStyle, QVariant::fromValue(centred), {0, 5});
    text.addAttribute(TextAttribute::ParagraphStyle, QVariant::fromValue(tall), {5, 3});

    QTextDocument document;
    setDocumentText(document, text);

    ASSERT_EQ(document.blockCount(), 3);
    const QTextBlockFormat first = document.begin().blockFormat();
    EXPECT_EQ(horizontal(first), Qt::AlignHCenter);
    EXPECT_EQ(first.lineHeightType(), QTextBlockFormat::LineDistanceHeight);
    EXPECT_DOUBLE_EQ(first.lineHeight(), 4);
    // "two" starts inside the centred range: the first character decides.
    const QTextBlockFormat second = document.begin().next().blockFormat();
    EXPECT_EQ(horizontal(second), Qt::AlignHCenter);
    const QTextBlockFormat last = document.lastBlock().blockFormat();
    EXPECT_EQ(horizontal(last), Qt::AlignRight);
    EXPECT_EQ(last.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_DOUBLE_EQ(last.lineHeight(), 150);
}

TEST(AttributedTextRendering, ParagraphSpacingBecomesTheBlockBottomMargin)
{
    ParagraphStyle spaced;
    spaced.paragraphSpacing = 12;
    MutableAttributedString text(AttributedString(QStringLiteral("one\ntwo")));
    text.addAttribute(TextAttribute::ParagraphStyle, QVariant::fromValue(spaced), {0, 7});
    QTextDocument document;
    setDocumentText(document, text);

    EXPECT_DOUBLE_EQ(document.begin().blockFormat().bottomMargin(), 12);
    EXPECT_DOUBLE_EQ(blockFormat(ParagraphStyle{}).bottomMargin(), 0);
}

} // namespace
