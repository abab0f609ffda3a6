#pragma once

#include <QLabel>

namespace platform::ui {

// A one-line label that cuts a text too wide for it at the end with "…", as
// the phone's labels do by default; QLabel would clip it mid-letter. Wrapping
// and multi-line texts are drawn as QLabel draws them.
class TruncatingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TruncatingLabel(QWidget *parent = nullptr);

    // The text as it is drawn at the label's present width.
    QString displayedText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform::ui
