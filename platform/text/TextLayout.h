#pragma once

#include "platform/text/AttributedString.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class QPainter;
class QTextLayout;

namespace platform::ui {

// The area text is laid out into. Lines start at x 0 with no padding at
// either end of a line.
struct TextContainer
{
    QSizeF size;
    // 0 means as many lines as fit into the height.
    int maximumNumberOfLines = 0;
    // CharWrapping breaks lines between any two characters; every other
    // mode breaks at word boundaries (a word wider than the whole line is
    // then broken between characters). Truncation is not drawn.
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;

    friend bool operator==(const TextContainer &, const TextContainer &) = default;
};

// Lays out an attributed text into a container, answers where its
// characters went and draws it: the one text system behind a label that
// styles, hit-tests and draws the same layout.
//
// Lines are stacked from the top; a line that would reach below the
// container's height is not laid out, nor is any line after it. Explicit
// line breaks ("\n", "\r", U+2028, U+2029) always end a line. A paragraph
// style on a line's first character gives the line's alignment and the
// extra spacing below it; the style at a paragraph's first character gives
// the paragraph spacing below the paragraph (none below the last one).
// Characters without a font use the 12-point system font. Text runs left to right.
class TextLayout
{
public:
    // Asked for every word break the layout would make: `index` is the first
    // character of the next line. Answering false keeps the word together.
    using WordBreakFilter = std::function<bool(const AttributedString &text, qsizetype index)>;

    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout &) = delete;
    TextLayout &operator=(const TextLayout &) = delete;

    const AttributedString &text() const { return m_text; }
    void setText(const AttributedString &text);

    const TextContainer &container() const { return m_container; }
    void setContainer(const TextContainer &container);
    void setContainerSize(const QSizeF &size);
    void setMaximumNumberOfLines(int lines);

    void setWordBreakFilter(WordBreakFilter filter);

    // Number of lines laid out, and the characters they hold (a prefix of
    // the text; shorter than the text when lines did not fit).
    int lineCount() const;
    TextRange laidOutRange() const;
    // Index of the first character of each laid-out line.
    QList<qsizetype> lineStarts() const;

    // The union of the used rectangles of all lines; empty for no lines.
    QRectF usedRect() const;
    // The character nearest the point: the line at the point's height (the
    // first or last line above or below them all), then the character whose
    // box holds the x (the line's first or last character beyond its ends).
    // -1 when no line was laid out.
    qsizetype characterIndexAtPoint(const QPointF &point) const;
    // The used rectangle (drawn width, full line height) of the line that
    // holds the character; empty when the character was not laid out.
    QRectF lineUsedRectForCharacter(qsizetype index) const;

    // Draws backgrounds, then glyphs, of the laid-out lines with the
    // layout's (0, 0) at `origin`.
    void draw(QPainter &painter, const QPointF &origin) const;

    // What draw() draws, run by run: each stretch of one format on one
    // laid-out line, with the box it takes (in layout coordinates) and its
    // font.
    struct DrawnRun
    {
        TextRange range;
        QRectF box;
        QFont font;
    };
    QList<DrawnRun> drawnRuns() const;

private:
    struct Line
    {
        int qtLine;      // index into the QTextLayout's lines
        QRectF usedRect; // in layout coordinates
        TextRange range; // characters, line break included
    };

    void invalidate();
    void ensureLaidOut() const;
    void layOut() const;
    int lineIndexForCharacter(qsizetype index) const;

    AttributedString m_text;
    TextContainer m_container;
    WordBreakFilter m_wordBreakFilter;

    mutable bool m_valid = false;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable QList<Line> m_lines;
};

} // namespace platform::ui
