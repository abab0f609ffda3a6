#pragma once

#include "platform/dispatch/Clock.h"
#include "platform/views/Control.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace platform::ui {
class View;
}

// A horizontal slider with evenly spaced stops: a grey track, a gradient
// fill up to a round knob, and a knob that snaps to the nearest stop when
// it is dragged and released or when the track is tapped (the knob moves to
// the tap at once and snaps a quarter second later, on the platform clock).
// Indexes never leave 0 .. n - 1, wherever a touch lands. Tab reaches the
// control; Left and Right (Down and Up) move it one stop as a tap on that
// stop does. Screen readers know it as a slider (StepSliderAccessible).
class StepSliderControl : public platform::ui::Control
{
    Q_OBJECT

public:
    // The phone's numbering of the other events this control sends.
    static constexpr unsigned kTouchDown = 1u << 0;
    static constexpr unsigned kTouchDragInside = 1u << 2;
    static constexpr unsigned kTouchUpInside = 1u << 6;
    static constexpr double kTapSnapDelay = 0.25;

    explicit StepSliderControl(QWidget *parent = nullptr);
    ~StepSliderControl() override;

    // The fill's colours, left to right; set before setTitles().
    void setColorsArray(const QList<QColor> &colors) { m_colorsArray = colors; }
    // Builds the control for that many stops; call once.
    void setTitles(const QStringList &titles);
    QStringList titles() const { return m_titles; }

    unsigned selectedIndex() const { return m_selectedIndex; }
    // Selects from code; the knob is placed again at the next layout.
    void setSelectedIndex(unsigned index);
    // As a tap on the stop at `index` (an arrow key, a screen reader's new
    // value): the knob goes there and the choice is sent, unless the control
    // is disabled, being dragged, or there already.
    void selectByTheUser(unsigned index);

    // Geometry (w, h: the control's size; n: the number of stops).
    QPointF getCenterPointForIndex(unsigned index) const;
    unsigned getSelectedTitleInPoint(double x) const;
    QPointF fixFinalPoint(QPointF point) const;
    void animateHandlerToIndex(unsigned index);

    QWidget *knob() const { return m_knob; }
    platform::ui::View *progressView() const { return m_progressView; }
    platform::ui::View *bgProgressView() const { return m_bgProgressView; }
    QList<platform::ui::View *> pointViewsArray() const;
    float oneSlotSize() const { return m_oneSlotSize; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawContent(QPainter &painter) override;

private:
    void layoutSubviews();
    void placeTracks();
    void moveKnobTo(double x);
    void itemSelected(double x);
    void setFinalButtonWithPointX(double x);

    QStringList m_titles;
    QList<QColor> m_colorsArray;
    unsigned m_selectedIndex = 0;
    bool m_isSetSelectIndex = false;
    float m_oneSlotSize = 0;
    QPointer<platform::ui::View> m_bgProgressView;
    QPointer<platform::ui::View> m_progressView;
    QList<QPointer<platform::ui::View>> m_pointViews;
    QPointer<platform::ui::View> m_knob;
    bool m_dragging = false;
    bool m_pressedOnTrack = false;
    double m_touchOffsetX = 0;
    std::shared_ptr<platform::Timer> m_tapTimer;
};
