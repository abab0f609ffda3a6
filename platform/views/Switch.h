#pragma once

#include "platform/views/Control.h"

#include <QColor>

namespace platform::ui {

// An on/off switch drawn like the phone's: a rounded track, filled with the
// on tint when on and outlined in grey when off, and a round white knob at
// the track's right end when on and its left end when off. A click (press
// and release inside, while enabled) flips it and sends
// ControlEventValueChanged to its targets; setOn() sends nothing. Screen
// readers know it as a check box named by its accessible name, checked
// while on (ControlAccessible). Its size
// is the phone's, 51 x 31 points, whatever frame it is given.
class Switch : public Control
{
    Q_OBJECT
public:
    static constexpr int kWidth = 51;
    static constexpr int kHeight = 31;

    explicit Switch(QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

    QColor onTintColor() const { return m_onTint; }
    void setOnTintColor(const QColor &color);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

    // The knob's centre, in the switch's coordinates.
    QPointF knobCentre() const;

protected:
    void drawContent(QPainter &painter) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class SwitchAccessible;
    void flipByTheUser();

    bool m_on = false;
    bool m_pressed = false;
    QColor m_onTint = QColor(76, 217, 100);
};

} // namespace platform::ui
