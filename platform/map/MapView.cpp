/*
 * Keeps one map rectangle, m_visible, and derives from it all that is painted and where the
 * annotation widgets sit. A requested rectangle is fitted by mapRectThatFits() and reaches the
 * screen through showRect(), at once or frame by frame from animationTick(). Reading the rectangle
 * and painting first run syncToSize(), which compares the widget's size with m_visibleSize.
 * Painting goes from the background through tiles, overlays and position dot to the scale bar.
 * Renderers are asked for while painting, annotation views as soon as there is a delegate.
 */
#include "platform/map/MapView.h"

#include "platform/dispatch/Clock.h"
#include "platform/map/MapScaleBar.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace platform::map {

namespace {

constexpr double kFrameInterval = 1.0 / 60.0;

// Edges that only touch count as an overlap, so a rectangle without width or height can still be
// found in view. A null rectangle overlaps nothing.
bool intersects(const MapRect &a, const MapRect &b)
{
    return !a.isNull() && !b.isNull() && a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY()
           && b.minY() <= a.maxY();
}

// Between two rectangles of the same aspect: the centre moves evenly, the
// size changes by a steady factor, so a zoom looks even at every scale.
MapRect blend(const MapRect &from, const MapRect &to, double progress)
{
    const MapPoint a = from.center();
    const MapPoint b = to.center();
    auto size = [&](double x, double y) {
        // Halfway from 100 to 400 this gives 200, not 250. The factor needs two positive sizes, so
        // a zero size falls back to even steps.
        return (x > 0 && y > 0) ? x * std::pow(y / x, progress) : x + (y - x) * progress;
    };
    const double width = size(from.size.width, to.size.width);
    const double height = size(from.size.height, to.size.height);
    const MapPoint centre{a.x + (b.x - a.x) * progress, a.y + (b.y - a.y) * progress};
    return MapRect::make(centre.x - width / 2, centre.y - height / 2, width, height);
}

} // namespace

// m_visibleSize stays invalid here, which is how syncToSize() recognises the first real size.
MapView::MapView(QWidget *parent)
    : QWidget(parent)
    , m_visible(worldMapRect())
{
}

MapView::~MapView()
{
    // The timer callbacks hold a bare `this`, so they must be invalidated before the map goes
    // away.
    stopAnimation();
}

void MapView::setDelegate(MapViewDelegate *delegate)
{
    m_delegate = delegate;
    // Annotations added before there was a delegate get their views now; views already given by an
    // earlier delegate stay.
    for (AnnotationEntry &entry : m_annotations)
        if (!entry.view)
            askForView(entry);
    placeAnnotationViews();
    update();
}

MapRect MapView::visibleMapRect() const
{
    // Syncing may change m_visible, and callers must not see a rectangle made for an older size.
    const_cast<MapView *>(this)->syncToSize();
    return m_visible;
}

MapViewport MapView::viewport() const
{
    const_cast<MapView *>(this)->syncToSize();
    return {m_visible, QSizeF(size())};
}

void MapView::setVisibleMapRect(const MapRect &rect, bool animated)
{
    setVisibleMapRect(rect, {}, animated);
}

void MapView::setVisibleMapRect(const MapRect &rect, const platform::ui::EdgeInsets &edgePadding, bool animated)
{
    if (rect.isNull())
        return;
    // Without a size there is no aspect to fit to. The latest request replaces an earlier one and
    // is later shown without animation, whatever `animated` says.
    if (width() <= 0 || height() <= 0) {
        stopAnimation();
        m_pendingFit = PendingFit{rect, edgePadding};
        return;
    }
    // An older pending fit must go before syncToSize(), which would otherwise show it. Syncing
    // then gives the animation a start rectangle that matches the present size.
    m_pendingFit.reset();
    syncToSize();
    const MapRect target = mapRectThatFits(rect, edgePadding);
    // A running animation stops where it stands, so the new one sets out from the rectangle now
    // shown.
    stopAnimation();
    if (!animated || target == m_visible) {
        showRect(target);
        return;
    }
    Clock &clock = Clock::current();
    // Both callbacks read m_animation. The repeating timer draws the steps between; the single one
    // ends the animation on the exact target, which is copied before stopAnimation() clears it.
    m_animation = Animation{m_visible, target, clock.now(), nullptr, nullptr};
    m_animation->frameTimer = clock.scheduleTimer(kFrameInterval, true, [this] { animationTick(); });
    m_animation->endTimer = clock.scheduleTimer(kAnimationDuration, false, [this] {
        const MapRect end = m_animation ? m_animation->to : m_visible;
        stopAnimation();
        showRect(end);
    });
}

MapRect MapView::mapRectThatFits(const MapRect &rect, const platform::ui::EdgeInsets &edgePadding) const
{
    if (rect.isNull())
        return m_visible;
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0)
        return rect;
    platform::ui::EdgeInsets padding = edgePadding;
    double areaWidth = w - padding.left - padding.right;
    double areaHeight = h - padding.top - padding.bottom;
    if (areaWidth <= 0 || areaHeight <= 0) {
        // Padding that leaves no room is ignored rather than turned inside out.
        padding = {};
        areaWidth = w;
        areaHeight = h;
    }
    const MapPoint centre = rect.center();
    // The minimum is turned into map points at the centre's latitude, because Mercator stretches a
    // metre more towards the poles.
    const double minimumSpan =
        kMinimumFittedMetres * mapPointsPerMeterAtLatitude(coordinateForMapPoint(centre).latitude);
    double scale = std::min(areaWidth, areaHeight) / minimumSpan;
    // The smallest scale wins, so both sides fit: 50 x 10 map points in a 200 x 100 area allow 4
    // and 10, giving 4 unless the minimum span asks for less. A side of zero sets no limit.
    if (rect.size.width > 0)
        scale = std::min(scale, areaWidth / rect.size.width);
    if (rect.size.height > 0)
        scale = std::min(scale, areaHeight / rect.size.height);
    // The rectangle's centre must land in the middle of the padded area, not of the view. With a
    // width of 400, 100 padded at the left and a scale of 2, that middle is at 250 points, so the
    // result starts 125 map points left of the centre and is 200 wide.
    return MapRect::make(centre.x - (padding.left + areaWidth / 2) / scale,
                         centre.y - (padding.top + areaHeight / 2) / scale, w / scale, h / scale);
}

void MapView::setRegion(const Coordinate2D &center, double latitudeDelta, double longitudeDelta, bool animated)
{
    const MapPoint northWest = mapPointForCoordinate(
        {center.latitude + latitudeDelta / 2, center.longitude - longitudeDelta / 2});
    const MapPoint southEast = mapPointForCoordinate(
        {center.latitude - latitudeDelta / 2, center.longitude + longitudeDelta / 2});
    setVisibleMapRect(boundingMapRect({northWest, southEast}), platform::ui::EdgeInsets{}, animated);
}

QPointF MapView::convertCoordinateToPoint(const Coordinate2D &coordinate) const
{
    return viewport().toView(mapPointForCoordinate(coordinate));
}

Coordinate2D MapView::convertPointToCoordinate(const QPointF &point) const
{
    return coordinateForMapPoint(viewport().toMap(point));
}

void MapView::addOverlay(const std::shared_ptr<MapOverlay> &overlay)
{
    if (!overlay)
        return;
    // Overlays are compared by pointer, so adding the same object twice keeps one entry. Its
    // renderer stays null until paintEvent() asks for it.
    for (const OverlayEntry &entry : std::as_const(m_overlays))
        if (entry.overlay == overlay)
            return;
    m_overlays.append({overlay, nullptr});
    update();
}

void MapView::addOverlays(const QList<std::shared_ptr<MapOverlay>> &overlays)
{
    for (const auto &overlay : overlays)
        addOverlay(overlay);
}

void MapView::removeOverlay(const std::shared_ptr<MapOverlay> &overlay)
{
    // The entry's renderer goes with it; adding the overlay again asks the delegate anew.
    m_overlays.removeIf([&](const OverlayEntry &entry) { return entry.overlay == overlay; });
    update();
}

void MapView::removeOverlays(const QList<std::shared_ptr<MapOverlay>> &overlays)
{
    for (const auto &overlay : overlays)
        removeOverlay(overlay);
}

QList<std::shared_ptr<MapOverlay>> MapView::overlays() const
{
    QList<std::shared_ptr<MapOverlay>> result;
    for (const OverlayEntry &entry : m_overlays)
        result.append(entry.overlay);
    return result;
}

std::shared_ptr<MapOverlayRenderer> MapView::rendererForOverlay(const std::shared_ptr<MapOverlay> &overlay) const
{
    for (const OverlayEntry &entry : m_overlays)
        if (entry.overlay == overlay)
            return entry.renderer;
    return nullptr;
}

void MapView::addAnnotation(const std::shared_ptr<MapAnnotation> &annotation)
{
    if (!annotation)
        return;
    for (const AnnotationEntry &entry : std::as_const(m_annotations))
        if (entry.annotation == annotation)
            return;
    // Appended first, because askForView() stores the view in the list's own entry.
    m_annotations.append({annotation, nullptr});
    askForView(m_annotations.last());
    placeAnnotationViews();
}

void MapView::addAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations)
{
    for (const auto &annotation : annotations)
        addAnnotation(annotation);
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation> &annotation)
{
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        if (m_annotations.at(i).annotation != annotation)
            continue;
        // The view is handed on before its entry goes. One match is enough, since addAnnotation()
        // lets in no duplicates.
        recycle(m_annotations.at(i).view);
        m_annotations.removeAt(i);
        return;
    }
}

void MapView::removeAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations)
{
    for (const auto &annotation : annotations)
        removeAnnotation(annotation);
}

QList<std::shared_ptr<MapAnnotation>> MapView::annotations() const
{
    QList<std::shared_ptr<MapAnnotation>> result;
    for (const AnnotationEntry &entry : m_annotations)
        result.append(entry.annotation);
    return result;
}

MapAnnotationView *MapView::viewForAnnotation(const std::shared_ptr<MapAnnotation> &annotation) const
{
    for (const AnnotationEntry &entry : m_annotations)
        if (entry.annotation == annotation)
            return entry.view;
    return nullptr;
}

MapAnnotationView *MapView::dequeueReusableAnnotationViewWithIdentifier(const QString &identifier)
{
    auto it = m_reuseQueue.find(identifier);
    if (it == m_reuseQueue.end())
        return nullptr;
    // The most recently recycled view comes first. Views destroyed while waiting have become null
    // pointers and are dropped on the way.
    while (!it->isEmpty()) {
        QPointer<MapAnnotationView> view = it->takeLast();
        if (view)
            return view;
    }
    return nullptr;
}

void MapView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void MapView::setShowsUserLocation(bool shows)
{
    m_showsUserLocation = shows;
    update();
}

void MapView::setUserLocation(const std::optional<Coordinate2D> &location)
{
    m_userLocation = location;
    update();
}

void MapView::setShowsScale(bool shows)
{
    m_showsScale = shows;
    update();
}

void MapView::setScaleIsMetric(bool metric)
{
    m_scaleIsMetric = metric;
    update();
}

void MapView::setTileSource(std::shared_ptr<MapTileSource> source)
{
    m_tileSource = std::move(source);
    update();
}

void MapView::showRect(const MapRect &rect)
{
    // Both members must be set before the views are placed: placing them reads viewport(), which
    // syncs, and a stale m_visibleSize would lead straight back here.
    m_visible = rect;
    m_visibleSize = size();
    placeAnnotationViews();
    update();
}

void MapView::stopAnimation()
{
    if (!m_animation)
        return;
    if (m_animation->frameTimer)
        m_animation->frameTimer->invalidate();
    if (m_animation->endTimer)
        m_animation->endTimer->invalidate();
    m_animation.reset();
}

void MapView::animationTick()
{
    if (!m_animation)
        return;
    // A late tick is held at 1. The easing starts and ends slowly: a quarter of the time gives
    // about 0.16 of the way.
    const double linear = std::clamp((Clock::current().now() - m_animation->start) / kAnimationDuration, 0.0, 1.0);
    const double eased = linear * linear * (3 - 2 * linear);
    showRect(blend(m_animation->from, m_animation->to, eased));
}

void MapView::askForView(AnnotationEntry &entry)
{
    if (!m_delegate || entry.view)
        return;
    MapAnnotationView *view = m_delegate->viewForAnnotation(this, entry.annotation);
    if (!view)
        return;
    // Qt hides a widget when its parent changes, and recycle() hides reused ones, so show() is
    // needed in both cases.
    if (view->parentWidget() != this)
        view->setParent(this);
    view->setAnnotation(entry.annotation);
    view->show();
    view->raise();
    entry.view = view;
}

void MapView::placeAnnotationViews()
{
    for (const AnnotationEntry &entry : std::as_const(m_annotations)) {
        if (!entry.view)
            continue;
        // The offset shifts the view's centre from the coordinate, while move() wants the top left
        // corner: a 20 x 30 view centred at (100, 50) goes to (90, 35).
        const QPointF at = convertCoordinateToPoint(entry.annotation->coordinate()) + entry.view->centerOffset();
        entry.view->move(int(std::lround(at.x() - entry.view->width() / 2.0)),
                         int(std::lround(at.y() - entry.view->height() / 2.0)));
    }
}

void MapView::recycle(MapAnnotationView *view)
{
    if (!view)
        return;
    view->hide();
    view->setAnnotation(nullptr);
    // Without an identifier no one could dequeue the view again, so it is deleted, but only once
    // control is back in the event loop, as it may be handling an event now.
    if (view->reuseIdentifier().isEmpty())
        view->deleteLater();
    else
        m_reuseQueue[view->reuseIdentifier()].append(view);
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncToSize();
}

void MapView::syncToSize()
{
    if (width() <= 0 || height() <= 0 || size() == m_visibleSize)
        return;
    if (m_pendingFit) {
        // Used once; later resizes keep the centre and scale it led to.
        const PendingFit fit = *m_pendingFit;
        m_pendingFit.reset();
        showRect(mapRectThatFits(fit.rect, fit.padding));
        return;
    }
    const QSize old = m_visibleSize;
    if (old.width() <= 0 || old.height() <= 0) {
        showRect(mapRectThatFits(m_visible));
        return;
    }
    // The animation's rectangles were made for the old aspect, so it is cut short and its target
    // is resized instead.
    if (m_animation) {
        const MapRect end = m_animation->to;
        stopAnimation();
        m_visible = end;
    }
    // Same centre and scale: a larger view shows more of the world around it.
    const double scale = old.width() / m_visible.size.width;
    const MapPoint centre = m_visible.center();
    // A view 400 points wide showing 200 map points has a scale of 2; widened to 600 it shows 300.
    showRect(MapRect::make(centre.x - width() / 2.0 / scale, centre.y - height() / 2.0 / scale, width() / scale,
                           height() / scale));
}

void MapView::paintEvent(QPaintEvent *)
{
    syncToSize();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), m_backgroundColor);
    if (m_tileSource)
        drawTiles(painter);
    const MapViewport view = viewport();
    for (OverlayEntry &entry : m_overlays) {
        // A delegate that gives null is asked again at the next paint. The renderer is fetched
        // even for an overlay out of view; only its drawing is skipped.
        if (!entry.renderer && m_delegate)
            entry.renderer = m_delegate->rendererForOverlay(this, entry.overlay);
        if (entry.renderer && intersects(entry.overlay->boundingMapRect(), m_visible))
            entry.renderer->draw(painter, view);
    }
    if (m_showsUserLocation && m_userLocation)
        drawUserLocation(painter);
    if (m_showsScale && view.scale() > 0) {
        const double latitude = coordinateForMapPoint(m_visible.center()).latitude;
        // Points per map point times map points per metre is points per metre, hence the inverse:
        // 0.5 x 8 gives 4 points to the metre, or 0.25 metres to the point.
        const double metresPerPoint = 1.0 / (view.scale() * mapPointsPerMeterAtLatitude(latitude));
        drawScaleBar(painter, QRectF(8, 8, width() - 16, 24),
                     scaleBarLength(metresPerPoint, std::min(width() * 0.4, 120.0), m_scaleIsMetric));
    }
}

void MapView::drawTiles(QPainter &painter)
{
    const MapViewport view = viewport();
    const double scale = view.scale();
    const int tileSize = m_tileSource->tileSize();
    if (scale <= 0 || tileSize <= 0)
        return;
    // The zoom whose tiles are at least as sharp as the view.
    const int zoom = std::clamp(int(std::ceil(std::log2(scale * kMapSizeWorld / tileSize))), 0,
                                std::clamp(m_tileSource->maximumZoom(), 0, 28));
    // A world 3000 points wide with 256 point tiles needs 11.7 tiles across, so zoom 4 with 16
    // tiles is taken and each is drawn 187.5 points wide. The cap of 28 keeps the shift within an
    // int.
    const int count = 1 << zoom;
    const double tileMapSize = kMapSizeWorld / count;
    // The visible rectangle can reach beyond the world, and its far edge may lie exactly on the
    // border, which would give an index of `count`.
    auto index = [&](double value) { return std::clamp(int(std::floor(value / tileMapSize)), 0, count - 1); };
    const int x0 = index(m_visible.minX()), x1 = index(m_visible.maxX());
    const int y0 = index(m_visible.minY()), y1 = index(m_visible.maxY());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const QImage tile = m_tileSource->tileImage(zoom, x, y);
            if (tile.isNull())
                continue;
            const QPointF topLeft = view.toView({x * tileMapSize, y * tileMapSize});
            // The image is stretched to the tile's place on the map, whatever its own pixel size.
            painter.drawImage(QRectF(topLeft, QSizeF(tileMapSize * scale, tileMapSize * scale)), tile);
        }
    }
    painter.restore();
}

void MapView::drawUserLocation(QPainter &painter)
{
    // The caller must have checked that a location is set. The white disc shows as a ring 2 points
    // wide around the blue one.
    const QPointF at = convertCoordinateToPoint(*m_userLocation);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(at, 8.0, 8.0);
    painter.setBrush(QColor(0, 122, 255));
    painter.drawEllipse(at, 6.0, 6.0);
    painter.restore();
}

} // namespace platform::map
