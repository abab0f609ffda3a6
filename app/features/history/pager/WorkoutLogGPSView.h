#pragma once

#include "app/features/history/pager/WorkoutLogBaseView.h"
#include "platform/map/MapView.h"
#include "platform/map/MapViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>

// A log page with the route: above the figures, the route map (fitted with
// a sixth of the map's size free at each side) with a button that grows it
// over the bottom area and back, or the no-route panel. A page shows one
// route at a time: a new route, or hiding the map, takes the previous one
// off, so a reused page never keeps another log's route. It is the map's
// delegate and hands the map's requests to the route generator.
class WorkoutLogGPSView final : public WorkoutLogBaseView, public platform::map::MapViewDelegate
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

    std::shared_ptr<platform::map::MapOverlayRenderer>
    rendererForOverlay(platform::map::MapView *mapView, const std::shared_ptr<platform::map::MapOverlay> &overlay) override;
    platform::map::MapAnnotationView *viewForAnnotation(platform::map::MapView *mapView,
                                                        const std::shared_ptr<platform::map::MapAnnotation> &annotation) override;

    platform::map::MapView *routeMapView() const { return m_routeMapView; }
    platform::ui::Button *zoomBtn() const { return m_zoomBtn; }
    platform::ui::Button *bestDistanceOrPaceBtn() const { return bestBadgeBtn(); }
    platform::ui::ImageView *editDistanceImgView() const { return m_editDistanceImgView; }
    QWidget *noGPSView() const { return m_noGPSView; }
    bool isMapExpanded() const { return m_isMapExpanded; }
    double paceDetailViewConstraint() const { return m_paceDetailConstant; }
    const std::shared_ptr<GPSRouteGenerator> &gpsRouteGenerator() const { return m_gpsRouteGenerator; }
    // Overlays and annotations of the route now on the map.
    qsizetype shownOverlayCount() const { return m_shownOverlays.size(); }
    qsizetype shownAnnotationCount() const { return m_shownAnnotations.size(); }

protected:
    void layoutPage() override;

private:
    void clearRoute();
    void fitRoute(bool animated);
    QRect mapFrame() const;

    QPointer<platform::map::MapView> m_routeMapView;
    QPointer<platform::ui::Button> m_zoomBtn;
    QPointer<platform::ui::View> m_noGPSView;
    QPointer<platform::ui::ImageView> m_noGPSImageView;
    QPointer<QLabel> m_noGPSLabel;
    bool m_isMapExpanded = false;
    double m_paceDetailConstant = 0;
    std::shared_ptr<GPSRouteGenerator> m_gpsRouteGenerator;
    QList<std::shared_ptr<platform::map::MapOverlay>> m_shownOverlays;
    QList<std::shared_ptr<platform::map::MapAnnotation>> m_shownAnnotations;
};
