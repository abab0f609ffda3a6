#pragma once

#include "platform/views/View.h"

#include <QColor>

// The chevron drawn at the right of rollup rows: a stroked ">" 3 points
// wide, in the highlighted colour while highlighted. Only a picture: a
// click on it is the row's, and screen readers meet the row, not a control.
class CustomColoredAccessory : public platform::ui::View
{
    Q_OBJECT

public:
    explicit CustomColoredAccessory(QWidget *parent = nullptr);

    // 11 x 15 points, clear, in that colour.
    static CustomColoredAccessory *accessoryWithColor(const QColor &color);

    // Black while unset.
    QColor accessoryColor() const { return m_accessoryColor.isValid() ? m_accessoryColor : QColor(Qt::black); }
    void setAccessoryColor(const QColor &color);
    // White while unset.
    QColor highlightedColor() const { return m_highlightedColor.isValid() ? m_highlightedColor : QColor(Qt::white); }
    void setHighlightedColor(const QColor &color);

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

protected:
    void drawContent(QPainter &painter) override;

private:
    QColor m_accessoryColor;
    QColor m_highlightedColor;
    bool m_highlighted = false;
};
