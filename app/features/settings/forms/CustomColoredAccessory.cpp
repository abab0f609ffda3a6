/*
 * Paints a chevron as one stroked path from the view's current size; each setter stores its value
 * and asks for a repaint, so the colour is chosen at drawing time.
 */
#include "app/features/settings/forms/CustomColoredAccessory.h"

#include <QPainter>
#include <QPainterPath>

CustomColoredAccessory::CustomColoredAccessory(QWidget *parent) : View(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

CustomColoredAccessory *CustomColoredAccessory::accessoryWithColor(const QColor &color)
{
    // Made without a parent, so the caller must give it one or delete it.
    auto *accessory = new CustomColoredAccessory;
    accessory->resize(11, 15);
    accessory->setAccessoryColor(color);
    return accessory;
}

void CustomColoredAccessory::setAccessoryColor(const QColor &color)
{
    m_accessoryColor = color;
    update();
}

void CustomColoredAccessory::setHighlightedColor(const QColor &color)
{
    m_highlightedColor = color;
    update();
}

void CustomColoredAccessory::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void CustomColoredAccessory::drawContent(QPainter &painter)
{
    // The tip sits 3 points in from the right edge and halfway down. At 11 x 15, rect().right() is
    // 10, so x is 8 and y is 7.5, and the line runs (3.5, 3), (8, 7.5), (3.5, 12). The inset
    // leaves room for the mitred corner, which reaches about 2.1 points past the tip.
    const double x = rect().right() + 1 - 3.0;
    const double y = height() / 2.0;
    QPainterPath path;
    path.moveTo(x - 4.5, y - 4.5);
    path.lineTo(x, y);
    path.lineTo(x - 4.5, y + 4.5);
    QPen pen(m_highlighted ? highlightedColor() : accessoryColor(), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}
