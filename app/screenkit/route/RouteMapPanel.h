#pragma once

#include "platform/map/MapViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

class GPSRouteGenerator;
class QLabel;
class QWidget;

namespace platform::map {
class MapView;
}
namespace platform::ui {
class ImageView;
class View;
} // namespace platform::ui

// The route map of the log screens, built on a parent the screen gives: the
// map on drawn paper with one route generator's route at a time, and the
// placeholder with a picture and "No GPS route for this workout" shown in
// its place. It is the map's delegate and hands the map's requests to the
// route generator. The screen places the map and its buttons.
class RouteMapPanel final : public platform::map::MapViewDelegate
{
public:
    static inline const QString kNoRouteText = QStringLiteral("No GPS route for this workout");

    // The placeholder (with the picture named `noRouteImage`), then the map,
    // as children of `parent`.
    RouteMapPanel(QWidget *parent, const QString &noRouteImage);
    ~RouteMapPanel() override;

    platform::map::MapView *mapView() const { return m_mapView; }
    platform::ui::View *placeholder() const { return m_placeholder; }
    const std::shared_ptr<GPSRouteGenerator> &generator() const { return m_generator; }
    // Overlays and annotations of the route now on the map.
    qsizetype shownOverlayCount() const { return m_shownOverlays.size(); }
    qsizetype shownAnnotationCount() const { return m_shownAnnotations.size(); }

    // The placeholder in the map's place, or the map.
    void showPlaceholder(bool show);
    // The placeholder over `area`, its picture and text in the middle.
    void layOutPlaceholder(const QRect &area);

    // The generator's route in place of the one shown (none for a null
    // generator), fitted as fitRoute does. True when it was fitted.
    bool showRoute(std::shared_ptr<GPSRouteGenerator> generator);
    // Takes the shown route off the map and lets its generator go.
    void clearRoute();
    // Fits the route with a sixth of the map's size free at each side.
    // False, doing nothing, without a route or while the map has no size.
    bool fitRoute(bool animated);

    std::shared_ptr<platform::map::MapOverlayRenderer>
    rendererForOverlay(platform::map::MapView *mapView,
                       const std::shared_ptr<platform::map::MapOverlay> &overlay) override;
    platform::map::MapAnnotationView *
    viewForAnnotation(platform::map::MapView *mapView,
                      const std::shared_ptr<platform::map::MapAnnotation> &annotation) override;

private:
    QPointer<platform::ui::View> m_placeholder;
    QPointer<platform::ui::ImageView> m_placeholderImage;
    QPointer<QLabel> m_placeholderLabel;
    QPointer<platform::map::MapView> m_mapView;
    std::shared_ptr<GPSRouteGenerator> m_generator;
    QList<std::shared_ptr<platform::map::MapOverlay>> m_shownOverlays;
    QList<std::shared_ptr<platform::map::MapAnnotation>> m_shownAnnotations;
};
