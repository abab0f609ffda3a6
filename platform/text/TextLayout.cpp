/*
 * Breaks an attributed string into lines inside a container and answers questions about the
 * result: line ranges, used area, the character at a point, the runs drawn. Setters only mark the
 * layout stale; the next query calls ensureLaidOut, which runs layOut once and keeps the result
 * until another change. layOut fills two records, the QTextLayout with Qt's own lines and m_lines
 * with the accepted ones. Queries and drawing start from m_lines, since Qt's list may end with a
 * line that did not fit.
 */
#include "platform/text/TextLayout.h"

#include "platform/text/AttributedTextRendering.h"
#include "platform/text/SystemFont.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Qt keeps line widths in 26.6 fixed point; wider than this is "unlimited".
constexpr double kMaxLineWidth = 1.0e6;
// Rounding slack when deciding whether a line still fits the height.
constexpr double kHeightTolerance = 0.01;

// The text as QTextLayout gets it: same length, so indexes agree, with every
// explicit line break turned into the one Qt always breaks at.
QString layoutString(const QString &text)
{
    // "a\r\nb" stays four units long: the "\r" becomes a zero-width space and the "\n" the line
    // separator. Format ranges and line ranges therefore fit the original string without
    // conversion.
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c == QLatin1Char('\r') && i + 1 < result.size() && result.at(i + 1) == QLatin1Char('\n'))
            result[i] = QChar(0x200B); // "\r\n" is one break
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator)
            result[i] = QChar::LineSeparator;
    }
    return result;
}

ParagraphStyle paragraphStyleAt(const AttributedString &text, qsizetype index)
{
    const QVariant value = text.attribute(TextAttribute::ParagraphStyle, index);
    if (value.metaType() == QMetaType::fromType<ParagraphStyle>())
        return value.value<ParagraphStyle>();
    return {};
}

double alignmentOffset(TextAlignment alignment, double lineWidth, double textWidth)
{
    // In an unlimited line there is no right edge to align to; centring would push the text half a
    // million units away.
    if (lineWidth >= kMaxLineWidth)
        return 0.0;
    switch (alignment) {
    // A text 60 wide in a line of 100 moves by 20 when centred and by 40 when right-aligned. A
    // text wider than the line stays at 0 rather than starting left of the container.
    case TextAlignment::Center: return std::max(0.0, (lineWidth - textWidth) / 2);
    case TextAlignment::Right: return std::max(0.0, lineWidth - textWidth);
    default: return 0.0;
    }
}

bool isBreakOpportunity(QTextBoundaryFinder &finder, qsizetype position)
{
    finder.setPosition(position);
    return finder.isAtBoundary();
}

} // namespace

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;

void TextLayout::setText(const AttributedString &text)
{
    m_text = text;
    invalidate();
}

void TextLayout::setContainer(const TextContainer &container)
{
    if (container == m_container)
        return;
    m_container = container;
    invalidate();
}

void TextLayout::setContainerSize(const QSizeF &size)
{
    TextContainer container = m_container;
    container.size = size;
    // Going through setContainer means that an unchanged size keeps the finished layout.
    setContainer(container);
}

void TextLayout::setMaximumNumberOfLines(int lines)
{
    TextContainer container = m_container;
    // layOut reads 0 as "no limit", so a negative count means the same.
    container.maximumNumberOfLines = std::max(0, lines);
    setContainer(container);
}

void TextLayout::setWordBreakFilter(WordBreakFilter filter)
{
    m_wordBreakFilter = std::move(filter);
    invalidate();
}

void TextLayout::invalidate()
{
    // The old lines stay in m_lines until the next layout, so code reading them has to call
    // ensureLaidOut first.
    m_valid = false;
}

void TextLayout::ensureLaidOut() const
{
    if (m_valid)
        return;
    layOut();
    m_valid = true;
}

void TextLayout::layOut() const
{
    m_lines.clear();
    const QString text = layoutString(m_text.string());
    // This font applies only where a run's attributes name none.
    m_layout = std::make_unique<QTextLayout>(text, systemFontOfSize(12));
    QTextOption option;
    option.setUseDesignMetrics(true);
    // Word wrapping still breaks inside a word that is too wide for a whole line.
    option.setWrapMode(m_container.lineBreakMode == LineBreakMode::CharWrapping
                           ? QTextOption::WrapAnywhere
                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setFormats(formatRanges(m_text));
    if (text.isEmpty())
        return;

    const double width = std::clamp(m_container.size.width(), 0.0, kMaxLineWidth);
    const double height = m_container.size.height();
    const int maxLines = m_container.maximumNumberOfLines;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);

    // Moves a word break the filter refuses back to the last allowed one on
    // the line; a line without one is filled between characters instead.
    auto keepWordsTogether = [&](QTextLine &line) {
        const qsizetype start = line.textStart();
        const qsizetype end = start + line.textLength();
        // Nothing to move when there is no filter, when the line ends the text, is empty or ends
        // with an explicit break, when Qt already broke inside a word, or when the filter accepts
        // the break.
        if (!m_wordBreakFilter || end >= text.size() || end <= start
            || text.at(end - 1) == QChar::LineSeparator || !isBreakOpportunity(breaks, end)
            || m_wordBreakFilter(m_text, end))
            return;
        for (qsizetype p = end - 1; p > start; --p) {
            if (isBreakOpportunity(breaks, p) && m_wordBreakFilter(m_text, p)) {
                line.setNumColumns(static_cast<int>(p - start));
                return;
            }
        }
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        qsizetype fitting = end;
        graphemes.setPosition(end);
        // Qt stopped at a word boundary, so the line may still have room. It grows by whole
        // graphemes, keeping combined characters intact, until one is too wide or an explicit
        // break is taken in; toNextBoundary answers -1 at the end of the text, which stops the
        // loop too.
        for (qsizetype p = graphemes.toNextBoundary(); p > 0 && p <= text.size(); p = graphemes.toNextBoundary()) {
            line.setNumColumns(static_cast<int>(p - start));
            if (line.naturalTextWidth() > width)
                break;
            fitting = p;
            if (text.at(p - 1) == QChar::LineSeparator)
                break;
        }
        // Undoes the last step if it was too wide; when no further grapheme fits, the line returns
        // to its first length.
        line.setNumColumns(static_cast<int>(fitting - start));
    };

    double top = 0.0;
    qsizetype paragraphStart = 0;
    m_layout->beginLayout();
    while (maxLines == 0 || m_lines.size() < maxLines) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        keepWordsTogether(line);
        // Checked only after keepWordsTogether, because changing the characters on a line can
        // change its height. If even the first line is too high, m_lines stays empty.
        if (top + line.height() > height + kHeightTolerance)
            break; // laid out by Qt but never drawn nor hit
        const ParagraphStyle style = paragraphStyleAt(m_text, line.textStart());
        const double textWidth = line.naturalTextWidth();
        const double x = alignmentOffset(style.alignment, width, textWidth);
        line.setPosition(QPointF(x, top));
        m_lines.append({line.lineNumber(), QRectF(x, top, textWidth, line.height()),
                        TextRange{line.textStart(), line.textLength()}});
        top += line.height() + style.lineSpacing;
        // A line that ends with an explicit break ends its paragraph; the
        // style at the paragraph's first character gives the gap below it.
        const qsizetype end = line.textStart() + line.textLength();
        // The test against the text's size leaves out a break at the very end, which has no
        // paragraph after it to keep apart.
        if (end > 0 && end < text.size() && text.at(end - 1) == QChar::LineSeparator) {
            top += std::max(0.0, paragraphStyleAt(m_text, paragraphStart).paragraphSpacing);
            paragraphStart = end;
        }
    }
    m_layout->endLayout();
}

int TextLayout::lineCount() const
{
    ensureLaidOut();
    return static_cast<int>(m_lines.size());
}

TextRange TextLayout::laidOutRange() const
{
    ensureLaidOut();
    // Ends before the text does when the height or the line limit cut lines off.
    return m_lines.isEmpty() ? TextRange{} : TextRange{0, m_lines.last().range.end()};
}

QList<qsizetype> TextLayout::lineStarts() const
{
    ensureLaidOut();
    QList<qsizetype> starts;
    for (const Line &line : m_lines)
        starts.append(line.range.location);
    return starts;
}

QRectF TextLayout::usedRect() const
{
    ensureLaidOut();
    QRectF used;
    // A blank line has no width but does have a height, so it is not null and still adds to the
    // used height.
    for (const Line &line : m_lines)
        used = used.isNull() ? line.usedRect : used.united(line.usedRect);
    return used;
}

// Reads m_lines without laying out, so the caller does that first, as lineUsedRectForCharacter
// does. Characters cut off by the container give -1.
int TextLayout::lineIndexForCharacter(qsizetype index) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const TextRange &range = m_lines.at(i).range;
        if (index >= range.location && index < range.end())
            return i;
    }
    return -1;
}

qsizetype TextLayout::characterIndexAtPoint(const QPointF &point) const
{
    ensureLaidOut();
    if (m_lines.isEmpty())
        return -1;
    // Takes the first line whose bottom lies below the point: a point above the text meets the
    // first line, one in a gap the line after it, and one below everything the last line.
    const auto below = std::find_if(m_lines.cbegin(), m_lines.cend(),
                                    [&](const Line &line) { return point.y() < line.usedRect.bottom(); });
    const Line &line = below == m_lines.cend() ? m_lines.last() : *below;
    const qsizetype index =
        m_layout->lineAt(line.qtLine).xToCursor(point.x(), QTextLine::CursorOnCharacter);
    // For a line at 10 with 5 characters the answer stays within 10 to 14, even for a point beside
    // the text. The max keeps the bounds in order for an empty line, which answers its own start.
    const qsizetype last = std::max(line.range.location, line.range.end() - 1);
    return std::clamp(index, line.range.location, last);
}

QRectF TextLayout::lineUsedRectForCharacter(qsizetype index) const
{
    ensureLaidOut();
    const int line = lineIndexForCharacter(index);
    return line < 0 ? QRectF() : m_lines.at(line).usedRect;
}

void TextLayout::draw(QPainter &painter, const QPointF &origin) const
{
    ensureLaidOut();
    for (const Line &line : m_lines)
        m_layout->lineAt(line.qtLine).draw(&painter, origin);
}

QList<TextLayout::DrawnRun> TextLayout::drawnRuns() const
{
    ensureLaidOut();
    QList<DrawnRun> runs;
    const QList<QTextLayout::FormatRange> formats = m_layout->formats();
    for (const Line &line : m_lines) {
        const QTextLine qtLine = m_layout->lineAt(line.qtLine);
        const int lineStart = qtLine.textStart(), lineEnd = qtLine.textStart() + qtLine.textLength();
        const auto add = [&](int from, int to, const QFont &font) {
            from = std::max(from, lineStart);
            to = std::min(to, lineEnd);
            if (from >= to)
                return;
            // In right-to-left text the later character lies further left, so the rectangle uses
            // the smaller x and the absolute distance.
            const double left = qtLine.cursorToX(from), right = qtLine.cursorToX(to);
            runs.append({TextRange{from, to - from},
                         QRectF(std::min(left, right), qtLine.y(), std::abs(right - left), qtLine.height()),
                         font});
        };
        if (formats.isEmpty())
            add(lineStart, lineEnd, m_layout->font());
        for (const QTextLayout::FormatRange &range : formats)
            add(range.start, range.start + range.length, range.format.font().resolve(m_layout->font()));
    }
    return runs;
}

} // namespace platform::ui
