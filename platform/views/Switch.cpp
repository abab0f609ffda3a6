#include "platform/views/Switch.h"

#include "platform/views/ControlAccessible.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/KeyRepeat.h"

#include <QAccessible>

#include <QKeyEvent>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

namespace {
const QColor kOffBorder(229, 229, 234);
const QColor kKnob(255, 255, 255);
const QColor kKnobShadow(0, 0, 0, 60);
constexpr double kBorderWidth = 1.5;
} // namespace

Switch::Switch(QWidget *parent)
    : Control(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Reached by Tab, flipped by space, Return or Enter; a click leaves the
    // focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // The ring follows the track and lies beneath the knob: a square ring
    // over the whole switch would hide the off track's outline and the
    // knob's edge, leaving an empty box.
    KeyboardControl::trackKeyboardFocus(this, KeyboardControl::FocusRingDrawing::ByTheWidget);
    ControlAccessible::install();
    resize(kWidth, kHeight);
}

void Switch::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void Switch::setOnTintColor(const QColor &color)
{
    m_onTint = color;
    update();
}

QPointF Switch::knobCentre() const
{
    const double radius = kHeight / 2.0;
    return {m_on ? kWidth - radius : radius, radius};
}

void Switch::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    // The phone's switch keeps its own size; the frame only places it.
    if (width() != kWidth || height() != kHeight)
        resize(kWidth, kHeight);
}

void Switch::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(kBorderWidth / 2, kBorderWidth / 2, kWidth - kBorderWidth, kHeight - kBorderWidth);
    const double radius = track.height() / 2;
    if (m_on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_onTint);
    } else {
        painter.setPen(QPen(kOffBorder, kBorderWidth));
        painter.setBrush(Qt::white);
    }
    painter.drawRoundedRect(track, radius, radius);
    if (KeyboardControl::hasKeyboardFocus(this))
        KeyboardControl::paintFocusRing(painter, QRectF(rect()), kHeight / 2.0);

    const QPointF centre = knobCentre();
    const double knobRadius = kHeight / 2.0 - 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kKnobShadow);
    painter.drawEllipse(centre + QPointF(0, 1.0), knobRadius + 0.5, knobRadius + 0.5);
    painter.setBrush(kKnob);
    painter.drawEllipse(centre, knobRadius, knobRadius);
}

void Switch::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        Control::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key flips once, not again at every repeat.
    if (isEnabled() && !KeyRepeat::isRepeat(*event))
        flipByTheUser();
}

void Switch::flipByTheUser()
{
    setOn(!m_on);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::mousePressEvent(QMouseEvent *event)
{
    m_pressed = isEnabled() && event->button() == Qt::LeftButton;
    event->accept();
}

void Switch::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (!click || !isEnabled())
        return;
    flipByTheUser();
}

} // namespace platform::ui
