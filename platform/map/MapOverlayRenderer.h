#pragma once

#include "platform/map/MapOverlay.h"
#include "platform/map/MapViewport.h"

#include <QColor>
#include <QList>
#include <QPolygonF>

#include <memory>
#include <optional>

class QPainter;

namespace platform::map {

// Draws one overlay for the map. The map keeps the renderer its delegate
// gave for an overlay as long as the overlay is on the map.
class MapOverlayRenderer
{
public:
    explicit MapOverlayRenderer(std::shared_ptr<MapOverlay> overlay) : m_overlay(std::move(overlay)) {}
    virtual ~MapOverlayRenderer() = default;

    const std::shared_ptr<MapOverlay> &overlay() const { return m_overlay; }
    // Draws in view points of `viewport`.
    virtual void draw(QPainter &painter, const MapViewport &viewport) = 0;

private:
    std::shared_ptr<MapOverlay> m_overlay;
};

// Strokes a polyline: colour, width in points, round joins, the line cap
// (flat unless set) and an optional dash pattern in points (on, off, on ...,
// repeated along the whole line). A dash of length 0 with round caps is a
// round dot of the line's width, so [0, 10] draws dots 10 points apart.
// The line in view points is kept until the map shows another part of the
// world or changes size: drawing the same view again only strokes it.
class MapPolylineRenderer final : public MapOverlayRenderer
{
public:
    explicit MapPolylineRenderer(std::shared_ptr<MapPolyline> polyline);

    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    QList<double> lineDashPattern() const { return m_dashPattern; }
    void setLineDashPattern(const QList<double> &pattern);
    Qt::PenCapStyle lineCap() const { return m_lineCap; }
    void setLineCap(Qt::PenCapStyle cap) { m_lineCap = cap; }

    void draw(QPainter &painter, const MapViewport &viewport) override;

    // The pieces a dash pattern cuts `line` into: each a polyline, or a
    // single point where a dash has length 0. Exposed for tests.
    static QList<QPolygonF> dashPieces(const QPolygonF &line, const QList<double> &pattern);

private:
    void prepare(const MapViewport &viewport);

    std::shared_ptr<MapPolyline> m_polyline;
    QColor m_strokeColor = QColor(0, 0, 0);
    double m_lineWidth = 1.0;
    QList<double> m_dashPattern;
    Qt::PenCapStyle m_lineCap = Qt::FlatCap;

    std::optional<MapViewport> m_preparedFor;
    QList<double> m_preparedPattern;
    QPolygonF m_line;          // the polyline in view points
    QList<QPolygonF> m_pieces; // its dashes, when there is a pattern
};

} // namespace platform::map
