#pragma once

#include "platform/map/MapAnnotationView.h"

#include <QColor>

namespace platform::map {

// The standard pin: a round head in the pin's tint on a short needle whose
// tip marks the annotation's place (the view sits above the place).
class MapPinAnnotationView : public MapAnnotationView
{
    Q_OBJECT
public:
    static constexpr double kWidth = 16.0;
    static constexpr double kHeight = 36.0;

    explicit MapPinAnnotationView(const QString &reuseIdentifier, QWidget *parent = nullptr);

    // The system's red pin colour by default.
    static QColor redPinColor() { return QColor(231, 53, 44); }
    QColor pinTintColor() const { return m_tint; }
    void setPinTintColor(const QColor &color);

    // Where the callout would show, relative to the head; kept for callers
    // that set it, no callout is drawn.
    QPointF calloutOffset() const { return m_calloutOffset; }
    void setCalloutOffset(const QPointF &offset) { m_calloutOffset = offset; }

private:
    void redraw();

    QColor m_tint = redPinColor();
    QPointF m_calloutOffset;
};

} // namespace platform::map
