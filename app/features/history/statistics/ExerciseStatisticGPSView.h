#pragma once

#include "app/features/history/statistics/ExerciseStatisticBaseView.h"
#include "platform/map/MapView.h"
#include "platform/map/MapViewDelegate.h"

#include <QPointer>
#include <QString>

#include <memory>

class GPSRouteGenerator;

// The statistics panel with the route map: above the statistics, the map of
// the workout's route (start and end pins, solid and dotted lines, fitted
// with a sixth of the map's size free at each side) with a button that
// grows it over the statistics and back, or a picture saying there is no
// route. The screen loads it by name from the interface registry
// ("ExerciseStatisticGPSView", registerNib()) and drives it through
// ExerciseStatisticsViewProtocol. It is its map's delegate and hands the
// map's requests to the route generator. Main thread only.
class ExerciseStatisticGPSView final : public ExerciseStatisticBaseView, public platform::map::MapViewDelegate
{
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("ExerciseStatisticGPSView");
    static inline const QString kZoomInImage = QStringLiteral("exercise_statistic_zoom_in");
    static inline const QString kZoomOutImage = QStringLiteral("exercise_statistic_zoom_out");
    static inline const QString kEditIconImage = QStringLiteral("jounal_edit_icon");
    static inline const QString kNoGPSImage = QStringLiteral("statistic_no_gps");
    static constexpr double kShrinkOrExpandDuration = 0.5;

    explicit ExerciseStatisticGPSView(QWidget *parent = nullptr);
    ~ExerciseStatisticGPSView() override;

    // Makes the "ExerciseStatisticGPSView" interface known to
    // NibRegistry::shared(), unless one is registered already. Its one
    // top-level view is the panel, 320 x 400 until the screen sizes it.
    static void registerNib();

    // The interface's views are connected: no distance measured yet, the map
    // hidden behind the no-GPS picture, the edit icon in the trainer's
    // highlight colour.
    void awakeFromNib();

    // ExerciseStatisticsViewProtocol
    bool respondsToShowGPSRoute() const override { return true; }
    // Shows the map with the generator's route, unless the generator has no
    // points (the no-GPS picture stays). A second route replaces the first.
    void showGPSRouteWithRouteGenerator(std::shared_ptr<GPSRouteGenerator> generator) override;

    // Interface actions.
    void shrinkOrExpandMap();
    void hideGPSMapView(bool hide);

    // platform::map::MapViewDelegate, forwarded to the route generator.
    std::shared_ptr<platform::map::MapOverlayRenderer>
    rendererForOverlay(platform::map::MapView *mapView, const std::shared_ptr<platform::map::MapOverlay> &overlay) override;
    platform::map::MapAnnotationView *viewForAnnotation(platform::map::MapView *mapView,
                                                        const std::shared_ptr<platform::map::MapAnnotation> &annotation) override;

    // Outlets and state.
    platform::ui::Button *mapShinkBtn() const { return m_mapShinkBtn; }
    platform::map::MapView *routeMapView() const { return m_routeMapView; }
    platform::ui::View *noGPSView() const { return m_noGPSView; }
    bool isMapExpanded() const { return m_isMapExpanded; }
    double distanceBetweenMapAndContentView() const { return m_distanceBetweenMapAndContentView; }
    // How far the map reaches down past its resting frame (0 at rest).
    double mapViewToDistanceLabelVerticalSpaceConstraint() const { return m_mapToDistanceLabelSpace; }
    const std::shared_ptr<GPSRouteGenerator> &gpsRouteGenerator() const { return m_gpsRouteGenerator; }

    // The map's frame at rest, and the expand button's for a map frame.
    QRect mapFrame() const;
    static QRect shrinkButtonFrame(const QRect &map);

protected:
    void layoutPanel() override;

private:
    void buildMap();
    void fitRoute(bool animated);

    QPointer<platform::map::MapView> m_routeMapView;
    QPointer<platform::ui::Button> m_mapShinkBtn;
    QPointer<platform::ui::View> m_noGPSView;
    QPointer<platform::ui::ImageView> m_noGPSImageView;
    QPointer<QLabel> m_noGPSLabel;
    bool m_isMapExpanded = false;
    double m_distanceBetweenMapAndContentView = -1;
    double m_mapToDistanceLabelSpace = 0;
    bool m_routeFitPending = false;
    QSize m_routeFittedToSize;
    std::shared_ptr<GPSRouteGenerator> m_gpsRouteGenerator;
    QList<std::shared_ptr<platform::map::MapOverlay>> m_shownOverlays;
    QList<std::shared_ptr<platform::map::MapAnnotation>> m_shownAnnotations;
};
