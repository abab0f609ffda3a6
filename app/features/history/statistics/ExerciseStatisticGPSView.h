#pragma once

#include "app/features/history/statistics/ExerciseStatisticBaseView.h"
#include "app/screenkit/route/RouteMapPanel.h"
#include "platform/map/MapView.h"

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
// ExerciseStatisticsViewProtocol. Main thread only.
class ExerciseStatisticGPSView final : public ExerciseStatisticBaseView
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

    // Outlets and state.
    platform::ui::Button *mapShinkBtn() const { return m_mapShinkBtn; }
    platform::map::MapView *routeMapView() const { return m_routeMap->mapView(); }
    platform::ui::View *noGPSView() const { return m_routeMap->placeholder(); }
    bool isMapExpanded() const { return m_isMapExpanded; }
    double distanceBetweenMapAndContentView() const { return m_distanceBetweenMapAndContentView; }
    // How far the map reaches down past its resting frame (0 at rest).
    double mapViewToDistanceLabelVerticalSpaceConstraint() const { return m_mapToDistanceLabelSpace; }
    const std::shared_ptr<GPSRouteGenerator> &gpsRouteGenerator() const { return m_routeMap->generator(); }

    // The map's frame at rest, and the expand button's for a map frame.
    QRect mapFrame() const;
    static QRect shrinkButtonFrame(const QRect &map);

protected:
    void layoutPanel() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMap();
    void orderTabStops();
    // Notes whether the route was fitted: the padding depends on the map's
    // size, so a map without one is fitted once it has one.
    void noteRouteFit(bool fitted);

    std::unique_ptr<RouteMapPanel> m_routeMap;
    QPointer<platform::ui::Button> m_mapShinkBtn;
    bool m_isMapExpanded = false;
    double m_distanceBetweenMapAndContentView = -1;
    double m_mapToDistanceLabelSpace = 0;
    bool m_routeFitPending = false;
    QSize m_routeFittedToSize;
};
