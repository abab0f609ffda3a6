/*
 * Lays out and paints a label's text itself so that overlong words can break inside. Size hints,
 * line queries and painting share layOut(), which keeps measured and drawn lines in agreement at
 * equal widths. Painting and displayedLines() then ask wholeLines() how many lines are drawn as
 * laid out and whether a shortened tail line follows them.
 */
#include "platform/views/WordBreakingLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform::ui {

WordBreakingLabel::WordBreakingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void WordBreakingLabel::setLineSpacing(qreal spacing)
{
    m_lineSpacing = std::max<qreal>(0, spacing);
    // Spacing changes the height the text needs, so the parent layout has to ask for the size
    // hints again.
    updateGeometry();
    update();
}

void WordBreakingLabel::setTruncatesTail(bool truncates)
{
    m_truncatesTail = truncates;
    update();
}

qreal WordBreakingLabel::layOut(QTextLayout &layout, qreal width) const
{
    QString shown = text();
    // QTextLayout breaks lines at the Unicode line separator, not at '\n'. The swap is one
    // character for one, so positions still match text().
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Margins can leave a width of zero or less; at least 1 is used.
        line.setLineWidth(std::max<qreal>(width, 1));
        // Spacing goes between lines only, not before the first: three lines of 20 with spacing 4
        // take 20 + 4 + 20 + 4 + 20 = 68.
        if (height > 0)
            height += m_lineSpacing;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int WordBreakingLabel::wholeLines(const QTextLayout &layout, qreal width, qreal height, QString *tail) const
{
    tail->clear();
    const int count = layout.lineCount();
    // The half unit of tolerance keeps fractional line heights from dropping a line that fits but
    // for rounding.
    if (!m_truncatesTail || count == 0 || layout.lineAt(count - 1).rect().bottom() <= height + 0.5)
        return count;
    // With four lines of 20, no spacing and a height of 50, the bottoms are 20, 40, 60 and 80. Two
    // fit, so one line is drawn whole and the tail starts at the second.
    int fits = 0;
    while (fits < count && layout.lineAt(fits).rect().bottom() <= height + 0.5)
        ++fits;
    // The last line that fits takes the rest of the text, cut with "…".
    const int last = std::max(0, fits - 1);
    // simplified() turns line separators into spaces, so the remaining text becomes a single line
    // before it is shortened. When not even the first line fits, the tail starts at the first
    // line.
    const QString rest = layout.text().mid(layout.lineAt(last).textStart()).simplified();
    *tail = QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, std::max<qreal>(width, 1));
    return last;
}

int WordBreakingLabel::heightForWidth(int width) const
{
    if (text().isEmpty())
        return 0;
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    // Rounded up, so that the integer height is not smaller than the laid-out text.
    return int(std::ceil(layOut(layout, width - margins.left() - margins.right()))) + margins.top() + margins.bottom();
}

QSize WordBreakingLabel::sizeHint() const
{
    // As wide as the text on one line; narrower widths wrap (heightForWidth).
    const QMargins margins = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

QSize WordBreakingLabel::minimumSizeHint() const
{
    return QSize(0, heightForWidth(0));
}

QStringList WordBreakingLabel::linesAt(int width) const
{
    QTextLayout layout;
    layOut(layout, width);
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.append(layout.text().mid(line.textStart(), line.textLength()));
    }
    return lines;
}

QStringList WordBreakingLabel::displayedLines() const
{
    const QRect area = contentsRect();
    QTextLayout layout;
    layOut(layout, area.width());
    QString tail;
    const int whole = wholeLines(layout, area.width(), area.height(), &tail);
    QStringList lines;
    for (int i = 0; i < whole; ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.append(layout.text().mid(line.textStart(), line.textLength()));
    }
    if (!tail.isEmpty())
        lines.append(tail);
    return lines;
}

void WordBreakingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    QTextLayout layout;
    qreal height = layOut(layout, area.width());
    QString tail;
    const int whole = wholeLines(layout, area.width(), area.height(), &tail);
    // Alignment must use the height actually drawn, which ends at the bottom of the tail line, not
    // that of the full text.
    if (whole < layout.lineCount())
        height = tail.isEmpty() ? 0 : layout.lineAt(whole).rect().bottom();
    qreal top = area.top();
    // QRect::bottom() is top + height - 1, hence the added 1.
    if (alignment() & Qt::AlignBottom)
        top = area.bottom() + 1 - height;
    else if (alignment() & Qt::AlignVCenter)
        top = area.top() + (area.height() - height) / 2;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    for (int i = 0; i < whole; ++i)
        layout.lineAt(i).draw(&painter, QPointF(area.left(), top));
    if (!tail.isEmpty()) {
        const QTextLine line = layout.lineAt(whole);
        painter.setFont(font());
        // The tail is not part of the layout, so it takes the place of the line it replaces,
        // spacing included.
        const QRectF lineRect(area.left(), top + line.y(), area.width(), line.height());
        painter.drawText(lineRect, int(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask)
                                       | Qt::AlignTop | Qt::TextSingleLine,
                         tail);
    }
}

} // namespace platform::ui
