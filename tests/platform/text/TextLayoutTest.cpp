#include "platform/text/TextLayout.h"

#include "platform/text/SystemFont.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextOption>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

const QFont &font()
{
    static const QFont font = systemFontOfSize(14);
    return font;
}

double widthOf(const QString &text)
{
    QTextOption option;
    option.setUseDesignMetrics(true);
    return QFontMetricsF(font()).horizontalAdvance(text, option);
}

// The height of one laid-out line, which Qt rounds to whole pixels.
double lineHeight()
{
    TextLayout layout;
    layout.setText(AttributedString(QStringLiteral("x"), {{TextAttribute::Font, font()}}));
    layout.setContainer({QSizeF(100, 100)});
    return layout.usedRect().height();
}

AttributedString plain(const QString &text)
{
    return AttributedString(text, {{TextAttribute::Font, font()}});
}

// A text whose range carries the link attribute, as the link label marks
// web addresses.
AttributedString withLink(const QString &text, TextRange link)
{
    MutableAttributedString string(plain(text));
    string.addAttribute(TextAttribute::Link, text.mid(link.location, link.length), link);
    return string;
}

bool keepLinksTogether(const AttributedString &text, qsizetype index)
{
    TextRange range;
    const QVariant link = text.attribute(TextAttribute::Link, index, &range);
    return !(link.isValid() && range.location < index);
}

void layOut(TextLayout &layout, const AttributedString &text, double width, double height = 1000, int lines = 0)
{
    layout.setText(text);
    layout.setContainer({QSizeF(width, height), lines});
}

TEST(TextLayout, WrapsAtWordsAndExplicitBreaks)
{
    TextLayout layout;
    layOut(layout, plain(QStringLiteral("run walk jog\nrest")), widthOf(QStringLiteral("run walk ")) + 2);

    EXPECT_EQ(layout.lineStarts(), (QList<qsizetype>{0, 9, 13}));
    const QRectF used = layout.usedRect();
    EXPECT_DOUBLE_EQ(used.height(), 3 * lineHeight());
    EXPECT_LE(used.width(), widthOf(QStringLiteral("run walk")) + 0.5);
}

TEST(TextLayout, RefusedWordBreakMovesBackToTheLinkStart)
{
    // Qt may break after the "/" or "-" of an address; the filter keeps the
    // address whole and the line ends before it.
    const QString text = QStringLiteral("see www.example.com/a-b now");
    const TextRange link{4, 19};
    const double width = widthOf(QStringLiteral("see www.example.com/a-")) + 1;

    TextLayout unfiltered;
    layOut(unfiltered, withLink(text, link), width);
    ASSERT_GT(unfiltered.lineStarts().value(1), link.location) << "the fixture must tempt a break inside";

    TextLayout layout;
    layout.setWordBreakFilter(keepLinksTogether);
    layOut(layout, withLink(text, link), width);
    EXPECT_EQ(layout.lineStarts(), (QList<qsizetype>{0, 4, 24}));
}

TEST(TextLayout, LinkWiderThanALineIsBrokenBetweenCharactersToFill)
{
    const QString text = QStringLiteral("www.example.com/a-very-long-path");
    const double width = widthOf(QStringLiteral("www.example.com/a-v"));
    TextLayout layout;
    layout.setWordBreakFilter(keepLinksTogether);
    layOut(layout, withLink(text, {0, text.size()}), width);

    EXPECT_EQ(layout.laidOutRange().length, text.size());
    EXPECT_LE(layout.usedRect().width(), width + 0.01);
    // Filled to the width rather than stopping at the last hyphen.
    EXPECT_GE(layout.lineStarts().value(1), 18);
}

TEST(TextLayout, LineLimitAndHeightCutTheText)
{
    const AttributedString text = plain(QStringLiteral("one two three"));
    const double width = widthOf(QStringLiteral("three")) + 2;
    TextLayout layout;

    layOut(layout, text, width, 1000, 2);
    EXPECT_EQ(layout.lineCount(), 2);
    EXPECT_EQ(layout.laidOutRange(), (TextRange{0, 8}));

    layOut(layout, text, width, lineHeight() * 1.5);
    EXPECT_EQ(layout.lineCount(), 1);

    layOut(layout, text, width, lineHeight() / 2);
    EXPECT_EQ(layout.lineCount(), 0);
    EXPECT_EQ(layout.characterIndexAtPoint({1, 1}), -1);
}

TEST(TextLayout, HitTestingFindsTheCharacterAndItsLine)
{
    TextLayout layout;
    layOut(layout, plain(QStringLiteral("abcdef ghi")), widthOf(QStringLiteral("abcdef ")) + 2);
    const double x = widthOf(QStringLiteral("g")) + 1; // inside the "h"
    const double y = lineHeight() * 1.5;

    EXPECT_EQ(layout.characterIndexAtPoint({x, y}), 8);
    EXPECT_EQ(layout.characterIndexAtPoint({x, 100 * y}), 8) << "below all lines: the last line";
    EXPECT_EQ(layout.characterIndexAtPoint({-5, y}), 7);
    EXPECT_EQ(layout.characterIndexAtPoint({500, y}), 9);
    const QRectF line = layout.lineUsedRectForCharacter(8);
    EXPECT_DOUBLE_EQ(line.top(), lineHeight());
    EXPECT_NEAR(line.width(), widthOf(QStringLiteral("ghi")), 0.5);
    EXPECT_TRUE(layout.lineUsedRectForCharacter(42).isNull());
}

TEST(TextLayout, CentredLinesStartInTheMiddle)
{
    ParagraphStyle style;
    style.alignment = TextAlignment::Center;
    MutableAttributedString text(plain(QStringLiteral("go")));
    text.addAttribute(TextAttribute::ParagraphStyle, QVariant::fromValue(style), {0, 2});
    TextLayout layout;
    layOut(layout, text, 200);

    EXPECT_NEAR(layout.usedRect().left(), (200 - widthOf(QStringLiteral("go"))) / 2, 0.5);
    EXPECT_EQ(layout.characterIndexAtPoint({layout.usedRect().left() + 1, 1}), 0);
}

TEST(TextLayout, DrawsBackgroundRunsUnderTheText)
{
    MutableAttributedString text(plain(QStringLiteral("ab  cd")));
    text.addAttribute(TextAttribute::BackgroundColor, QColor(Qt::red), {2, 2}); // the two spaces
    TextLayout layout;
    layOut(layout, text, 300);
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    layout.draw(painter, {10, 5});
    painter.end();

    const int spaceX = 10 + static_cast<int>(widthOf(QStringLiteral("ab ")));
    EXPECT_EQ(QColor(image.pixel(spaceX, 5 + static_cast<int>(lineHeight() / 2))), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::white)) << "nothing left of the origin";
}

} // namespace

// Paragraph spacing opens a gap only between paragraphs: not between the
// wrapped lines of one paragraph, and not below the last one. Each
// paragraph's first character sets its gap.
TEST(TextLayout, ParagraphSpacingSeparatesParagraphsOnly)
{
    ParagraphStyle twelve;
    twelve.paragraphSpacing = 12;
    ParagraphStyle fifteen;
    fifteen.paragraphSpacing = 15;
    const QString text = QStringLiteral("run walk jog\nrest\nmore");
    MutableAttributedString string(plain(text));
    string.addAttribute(TextAttribute::ParagraphStyle, QVariant::fromValue(twelve), {0, 13});
    string.addAttribute(TextAttribute::ParagraphStyle, QVariant::fromValue(fifteen), {13, 9});

    TextLayout layout;
    layOut(layout, string, widthOf(QStringLiteral("run walk ")) + 2);

    ASSERT_EQ(layout.lineStarts(), (QList<qsizetype>{0, 9, 13, 18}));
    const double h = lineHeight();
    EXPECT_DOUBLE_EQ(layout.lineUsedRectForCharacter(9).top(), h);
    EXPECT_DOUBLE_EQ(layout.lineUsedRectForCharacter(13).top(), 2 * h + 12);
    EXPECT_DOUBLE_EQ(layout.lineUsedRectForCharacter(18).top(), 3 * h + 12 + 15);
    EXPECT_DOUBLE_EQ(layout.usedRect().height(), 4 * h + 27);
}
