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

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text's lines as they are drawn at `width`.
    QStringList linesAt(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in lines of `width`; returns the height they take.
    qreal layOut(QTextLayout &layout, qreal width) const;
};

} // namespace platform::ui
