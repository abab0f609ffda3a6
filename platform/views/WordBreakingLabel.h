#pragma once

#include <QLabel>

class QTextLayout;

namespace platform::ui {

// A wrapping label for plain text that breaks a word too long for a line
// inside the word, as the phone's labels do; QLabel keeps such a word whole
// on one line and clips it at both edges when centred. Lines break between
// words wherever they can.
class WordBreakingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WordBreakingLabel(QWidget *parent = nullptr);

    // Extra room between two lines, in points; none unless set.
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);

    // When the text takes more lines than the label's height holds, the
    // last line that fits ends in "…" (the phone's tail truncation) instead
    // of the lines being cut at the bottom. Off unless set.
    bool truncatesTail() const { return m_truncatesTail; }
    void setTruncatesTail(bool truncates);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text's lines as they are drawn at `width`, every line.
    QStringList linesAt(int width) const;
    // The lines as drawn at the label's present size: with the tail
    // truncated, only those that fit, the last one ending in "…" when text
    // was left out.
    QStringList displayedLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in lines of `width`; returns the height they take.
    qreal layOut(QTextLayout &layout, qreal width) const;
    // The number of lines of `layout` drawn whole in `height`, and in
    // `tail` the elided last line when the rest of the text does not fit
    // (empty when every line fits or the tail is not truncated).
    int wholeLines(const QTextLayout &layout, qreal width, qreal height, QString *tail) const;

    qreal m_lineSpacing = 0;
    bool m_truncatesTail = false;
};

} // namespace platform::ui
