#pragma once

#include "app/features/history/pager/WorkoutLogBaseView.h"
#include "app/screenkit/route/RouteMapPanel.h"
#include "platform/map/MapView.h"

#include <QPointer>
#include <QString>

#include <memory>

// A log page with the route: above the figures, the route map (fitted with
// a sixth of the map's size free at each side) with a button that grows it
// over the bottom area and back, or the no-route panel. A page shows one
// route at a time: a new route, or hiding the map, takes the previous one
// off, so a reused page never keeps another log's route.
class WorkoutLogGPSView final : public WorkoutLogBaseView
{
    Q_OBJECT
public:
    static inline const QString kZoomInImage = QStringLiteral("exercise_statistic_zoom_in");
    static inline const QString kZoomOutImage = QStringLiteral("exercise_statistic_zoom_out");
    static inline const QString kEditIconImage = QStringLiteral("jounal_edit_icon");
    static inline const QString kTrophyImage = QStringLiteral("log_best_trophy");
    static inline const QString kNoGPSImage = QStringLiteral("log_no_gps");
    static constexpr double kShrinkOrExpandDuration = 0.5;
    // The pace detail area moves down by the view's height times this when
    // the map is enlarged.
    static constexpr double kPaceDetailMultiplier = 0.2;

    explicit WorkoutLogGPSView(QWidget *parent = nullptr);
    ~WorkoutLogGPSView() override;

    // LogViewProtocol
    void showGPSRouteWithRouteGenerator(std::shared_ptr<GPSRouteGenerator> generator) override;
    bool isShowingMap() const override;
    void hideGPSMapView(bool hide) override;

    // The zoom button: enlarges the map over the bottom area, or back.
    void shrinkOrExpandMap();

    platform::map::MapView *routeMapView() const { return m_routeMap->mapView(); }
    platform::ui::Button *zoomBtn() const { return m_zoomBtn; }
    platform::ui::Button *bestDistanceOrPaceBtn() const { return bestBadgeBtn(); }
    platform::ui::ImageView *editDistanceImgView() const { return m_editDistanceImgView; }
    QWidget *noGPSView() const { return m_routeMap->placeholder(); }
    bool isMapExpanded() const { return m_isMapExpanded; }
    double paceDetailViewConstraint() const { return m_paceDetailConstant; }
    const std::shared_ptr<GPSRouteGenerator> &gpsRouteGenerator() const { return m_routeMap->generator(); }
    // Overlays and annotations of the route now on the map.
    qsizetype shownOverlayCount() const { return m_routeMap->shownOverlayCount(); }
    qsizetype shownAnnotationCount() const { return m_routeMap->shownAnnotationCount(); }

protected:
    void layoutPage() override;

private:
    QRect mapFrame() const;

    std::unique_ptr<RouteMapPanel> m_routeMap;
    QPointer<platform::ui::Button> m_zoomBtn;
    bool m_isMapExpanded = false;
    double m_paceDetailConstant = 0;
};
