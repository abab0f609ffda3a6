/*
 * Strokes a polyline on the map, solid or cut into dashes. draw calls prepare, which converts the
 * points to view points and has dashPieces cut them, then strokes the outcome with a solid pen.
 * The cut line is reused until the viewport or the pattern changes.
 */
#include "platform/map/MapOverlayRenderer.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace platform::map {

MapPolylineRenderer::MapPolylineRenderer(std::shared_ptr<MapPolyline> polyline)
    : MapOverlayRenderer(polyline)
    , m_polyline(std::move(polyline))
{
}

namespace {

// A pattern with a negative length, or with nothing but zeros, would never
// advance along the line.
bool usablePattern(const QList<double> &pattern)
{
    return std::all_of(pattern.begin(), pattern.end(), [](double v) { return v >= 0; })
           && std::any_of(pattern.begin(), pattern.end(), [](double v) { return v > 0; });
}

} // namespace

void MapPolylineRenderer::setLineDashPattern(const QList<double> &pattern)
{
    m_dashPattern = usablePattern(pattern) ? pattern : QList<double>(); // unusable: solid
}

QList<QPolygonF> MapPolylineRenderer::dashPieces(const QPolygonF &line, const QList<double> &pattern)
{
    QList<QPolygonF> pieces;
    if (line.isEmpty() || !usablePattern(pattern))
        return pieces;
    if (line.size() == 1) {
        pieces.append(QPolygonF{line.first()});
        return pieces;
    }
    qsizetype index = 0;           // which entry of the pattern is running
    double left = pattern.first(); // length left of that entry
    QPolygonF current;             // the dash being drawn
    auto on = [&] { return index % 2 == 0; };
    auto advance = [&](const QPointF &at) {
        // Ends the entry at `at` and starts the next; zero-length dashes
        // become dots on the way.
        do {
            if (on())
                pieces.append(current.isEmpty() ? QPolygonF{at} : current);
            current.clear();
            index = (index + 1) % pattern.size();
            left = pattern.at(index);
            if (on() && left == 0)
                continue;
            if (on())
                current.append(at);
            break;
        } while (true);
    };
    if (on())
        current.append(line.first());
    if (left == 0)
        advance(line.first());
    for (qsizetype i = 1; i < line.size(); ++i) {
        QPointF from = line.at(i - 1);
        const QPointF to = line.at(i);
        double segment = QLineF(from, to).length();
        // `left` is never negative, so a segment that enters the loop is longer than 0 and the
        // division below is sound.
        while (segment > left) {
            const QPointF at = from + (to - from) * (left / segment);
            if (on())
                current.append(at);
            segment -= left;
            from = at;
            advance(at);
        }
        // The rest of the entry carries over to the next segment, so the pattern runs on around
        // corners and a dash keeps the corner as a point.
        left -= segment;
        if (on())
            current.append(to);
    }
    // Keeps the dash that the line's end cuts short, but not a lone starting point.
    if (on() && current.size() > 1)
        pieces.append(current);
    return pieces;
}

void MapPolylineRenderer::prepare(const MapViewport &viewport)
{
    // Colour, width and cap are not compared because they affect only the pen, not the cut pieces.
    if (m_preparedFor == viewport && m_preparedPattern == m_dashPattern)
        return;
    m_line.clear();
    m_line.reserve(m_polyline->pointCount());
    for (const MapPoint &point : m_polyline->points())
        m_line.append(viewport.toView(point));
    m_pieces = dashPieces(m_line, m_dashPattern);
    m_preparedFor = viewport;
    m_preparedPattern = m_dashPattern;
}

void MapPolylineRenderer::draw(QPainter &painter, const MapViewport &viewport)
{
    if (m_polyline->pointCount() == 0 || m_lineWidth <= 0 || !m_strokeColor.isValid())
        return;
    prepare(viewport);
    // Solid even for dashed lines: the gaps are already cut out, and the cap applies to each
    // piece.
    QPen pen(m_strokeColor, m_lineWidth, Qt::SolidLine, m_lineCap, Qt::RoundJoin);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    auto stroke = [&](const QPolygonF &piece) {
        if (piece.size() == 1) {
            // One point: a dot only where the cap gives it a shape.
            if (m_lineCap != Qt::FlatCap)
                painter.drawPoint(piece.first());
        } else {
            painter.drawPolyline(piece);
        }
    };
    if (m_dashPattern.isEmpty())
        stroke(m_line);
    else
        for (const QPolygonF &piece : std::as_const(m_pieces))
            stroke(piece);
    painter.restore();
}

} // namespace platform::map
