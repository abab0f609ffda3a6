#pragma once

#include "platform/map/MapAnnotationView.h"
#include "platform/map/MapGeometry.h"
#include "platform/map/MapOverlayRenderer.h"
#include "platform/map/MapTileSource.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/MapViewport.h"
#include "platform/views/EdgeInsets.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace platform {
class Timer;
}

namespace platform::map {

// A flat Web-Mercator map drawn with QPainter: a plain background (or the
// tiles of a tile source), the overlays through the renderers the delegate
// gives, the optional position dot and scale bar, and the annotation views
// as child widgets on top. The part of the world shown is a map rectangle
// with the view's aspect; it changes only when code sets it (there are no
// map gestures), at once or animated on platform::Clock::current(). When
// the view changes size it keeps its centre and scale; a rectangle set
// while the view has no size yet is fitted once it gets one. Main thread
// only.
class MapView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kAnimationDuration = 0.35;
    // The least ground a fitted view spans across its padded area, so a
    // route of one point (a rectangle without size) does not zoom without end.
    static constexpr double kMinimumFittedMetres = 100.0;

    explicit MapView(QWidget *parent = nullptr);
    ~MapView() override;

    // Not owned; must outlive the map or be cleared.
    MapViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MapViewDelegate *delegate);

    MapRect visibleMapRect() const;
    MapViewport viewport() const;
    void setVisibleMapRect(const MapRect &rect, bool animated = false);
    // Shows `rect` as large as it fits into the view with `edgePadding`
    // left free at each side, centred in the padded area. A null rectangle
    // changes nothing.
    void setVisibleMapRect(const MapRect &rect, const platform::ui::EdgeInsets &edgePadding, bool animated);
    // The visible rectangle that setVisibleMapRect(rect, edgePadding) gives
    // at the view's present size.
    MapRect mapRectThatFits(const MapRect &rect, const platform::ui::EdgeInsets &edgePadding = {}) const;
    bool isAnimating() const { return m_animation.has_value(); }
    // Shows at least the region `latitudeDelta` by `longitudeDelta` degrees
    // around `center`, as large as it fits (the view's aspect decides which
    // side shows more).
    void setRegion(const Coordinate2D &center, double latitudeDelta, double longitudeDelta, bool animated = false);

    QPointF convertCoordinateToPoint(const Coordinate2D &coordinate) const;
    Coordinate2D convertPointToCoordinate(const QPointF &point) const;

    void addOverlay(const std::shared_ptr<MapOverlay> &overlay);
    void addOverlays(const QList<std::shared_ptr<MapOverlay>> &overlays);
    void removeOverlay(const std::shared_ptr<MapOverlay> &overlay);
    void removeOverlays(const QList<std::shared_ptr<MapOverlay>> &overlays);
    QList<std::shared_ptr<MapOverlay>> overlays() const;
    // The renderer drawing `overlay`; null before its first drawing or when
    // the delegate gave none.
    std::shared_ptr<MapOverlayRenderer> rendererForOverlay(const std::shared_ptr<MapOverlay> &overlay) const;

    void addAnnotation(const std::shared_ptr<MapAnnotation> &annotation);
    void addAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations);
    void removeAnnotation(const std::shared_ptr<MapAnnotation> &annotation);
    void removeAnnotations(const QList<std::shared_ptr<MapAnnotation>> &annotations);
    QList<std::shared_ptr<MapAnnotation>> annotations() const;
    // The view showing `annotation`; null when it has none.
    MapAnnotationView *viewForAnnotation(const std::shared_ptr<MapAnnotation> &annotation) const;
    // A view waiting for reuse under `identifier`, taken out of the queue;
    // null when there is none.
    MapAnnotationView *dequeueReusableAnnotationViewWithIdentifier(const QString &identifier);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    // The user's position as a blue dot, when shown and known.
    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    std::optional<Coordinate2D> userLocation() const { return m_userLocation; }
    void setUserLocation(const std::optional<Coordinate2D> &location);

    // A scale bar in the top left corner, metric or in feet and miles.
    bool showsScale() const { return m_showsScale; }
    void setShowsScale(bool shows);
    bool scaleIsMetric() const { return m_scaleIsMetric; }
    void setScaleIsMetric(bool metric);

    std::shared_ptr<MapTileSource> tileSource() const { return m_tileSource; }
    void setTileSource(std::shared_ptr<MapTileSource> source);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct OverlayEntry
    {
        std::shared_ptr<MapOverlay> overlay;
        std::shared_ptr<MapOverlayRenderer> renderer;
    };
    struct AnnotationEntry
    {
        std::shared_ptr<MapAnnotation> annotation;
        QPointer<MapAnnotationView> view;
    };
    struct Animation
    {
        MapRect from;
        MapRect to;
        double start = 0.0;
        std::shared_ptr<platform::Timer> frameTimer;
        std::shared_ptr<platform::Timer> endTimer;
    };
    struct PendingFit
    {
        MapRect rect;
        platform::ui::EdgeInsets padding;
    };

    void showRect(const MapRect &rect);
    // Brings the visible rectangle up to the view's present size: the
    // pending fit, the world at the first size, else the same centre and
    // scale. A hidden view gets its resize event only when shown, so this
    // runs whenever the rectangle is read.
    void syncToSize();
    void stopAnimation();
    void animationTick();
    void askForView(AnnotationEntry &entry);
    void placeAnnotationViews();
    void recycle(MapAnnotationView *view);
    void drawTiles(QPainter &painter);
    void drawUserLocation(QPainter &painter);

    MapViewDelegate *m_delegate = nullptr;
    MapRect m_visible;
    QSize m_visibleSize; // the view size m_visible was made for
    std::optional<Animation> m_animation;
    std::optional<PendingFit> m_pendingFit;
    QList<OverlayEntry> m_overlays;
    QList<AnnotationEntry> m_annotations;
    QHash<QString, QList<QPointer<MapAnnotationView>>> m_reuseQueue;
    QColor m_backgroundColor = QColor(242, 239, 233);
    bool m_showsUserLocation = false;
    std::optional<Coordinate2D> m_userLocation;
    bool m_showsScale = false;
    bool m_scaleIsMetric = true;
    std::shared_ptr<MapTileSource> m_tileSource;
};

} // namespace platform::map
