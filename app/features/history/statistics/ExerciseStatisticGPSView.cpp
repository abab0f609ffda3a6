/*
 * Puts a route map with a grow button above the statistics and keeps the map, the button and the
 * route's fit in step with the panel's size. The constructor builds the map, awakeFromNib() then
 * hides it behind the placeholder, and a route with points brings it out. Toggling changes
 * m_mapToDistanceLabelSpace, from which mapFrame() derives the frame for both the animation and
 * layoutPanel(). A layout pass therefore leaves a grown map grown.
 */
#include "app/features/history/statistics/ExerciseStatisticGPSView.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/route/GPSRouteGenerator.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "platform/map/MapView.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewAnimation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kShrinkButtonSize = 28;
constexpr int kShrinkButtonInset = 6;
// The expanded map stops this far above the panel's bottom.
constexpr double kExpandedBottomSpace = 20;

// The panel is returned without a parent, so the code that loads the interface has to adopt it, as
// the statistics screen's buildPanel() does.
QList<QObject *> makeExerciseStatisticGPSView(QObject *)
{
    auto *panel = new ExerciseStatisticGPSView;
    panel->resize(320, 400);
    panel->awakeFromNib();
    return {panel};
}

} // namespace

ExerciseStatisticGPSView::ExerciseStatisticGPSView(QWidget *parent)
    : ExerciseStatisticBaseView(parent)
{
    buildMap();
}

ExerciseStatisticGPSView::~ExerciseStatisticGPSView() = default;

void ExerciseStatisticGPSView::registerNib()
{
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeExerciseStatisticGPSView);
}

void ExerciseStatisticGPSView::buildMap()
{
    m_routeMap = std::make_unique<RouteMapPanel>(this, kNoGPSImage);
    m_mapShinkBtn = new platform::ui::Button(this);
    m_mapShinkBtn->setAccessibleName(QStringLiteral("Expand map"));
    m_mapShinkBtn->setImage(platform::ui::Image::named(kZoomInImage));
    connect(m_mapShinkBtn, &QAbstractButton::clicked, this, [this] { shrinkOrExpandMap(); });
    // Over the statistics, so the grown map covers them.
    m_routeMap->mapView()->raise();
    // Raised after the map, or the map would cover the button that shrinks it again.
    m_mapShinkBtn->raise();
    orderTabStops();
}

void ExerciseStatisticGPSView::orderTabStops()
{
    // The map's button lies above the figures: Tab reaches it before them.
    QWidget::setTabOrder(m_mapShinkBtn, editDistanceButton());
    QWidget::setTabOrder(editDistanceButton(), requiredWeightBtn());
    QWidget::setTabOrder(requiredWeightBtn(), messageTextView());
}

void ExerciseStatisticGPSView::showEvent(QShowEvent *event)
{
    ExerciseStatisticBaseView::showEvent(event);
    // Moved into its screen, the view's controls joined the window's chain
    // in the order they were made: the order is put back.
    orderTabStops();
}

void ExerciseStatisticGPSView::awakeFromNib()
{
    // Negative means not measured: shrinkOrExpandMap() measures on its first run, when the screen
    // has had the chance to replace the factory's 320 x 400.
    m_distanceBetweenMapAndContentView = -1;
    hideGPSMapView(true);
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    const QColor highlight = trainer ? trainer->highlightColor() : QColor(255, 255, 255);
    editDistanceImageView()->setImage(ImageGlobal::imageWithImageName(kEditIconImage, highlight));
}

void ExerciseStatisticGPSView::hideGPSMapView(bool hide)
{
    m_routeMap->showPlaceholder(hide);
    m_mapShinkBtn->setVisible(!hide);
}

void ExerciseStatisticGPSView::showGPSRouteWithRouteGenerator(std::shared_ptr<GPSRouteGenerator> generator)
{
    if (!generator || generator->points().isEmpty())
        return;
    hideGPSMapView(false);
    // A failed fit is not retried here; it is left pending for layoutPanel().
    noteRouteFit(m_routeMap->showRoute(std::move(generator)));
}

void ExerciseStatisticGPSView::noteRouteFit(bool fitted)
{
    m_routeFitPending = !fitted;
    if (fitted)
        m_routeFittedToSize = m_routeMap->mapView()->size();
}

// The growth is measured once, from the resting map, and then added or taken away by turns, so
// shrinking returns the space to exactly 0. In a panel 400 high with a map at top 0 and 150 high,
// it is 400 - 0 - 150 - 20 = 230: the map grows to 380 and back to 150.
void ExerciseStatisticGPSView::shrinkOrExpandMap()
{
    if (m_distanceBetweenMapAndContentView < 0) {
        const QRect map = m_routeMap->mapView()->geometry();
        m_distanceBetweenMapAndContentView = height() - map.top() - map.height() - kExpandedBottomSpace;
    }
    m_mapToDistanceLabelSpace += m_isMapExpanded ? -m_distanceBetweenMapAndContentView
                                                 : m_distanceBetweenMapAndContentView;
    const QRect target = mapFrame();
    // The panel may be destroyed before the animation ends, so the callback checks its guarded
    // pointer before touching members. It reads the expanded flag when it runs, not at the tap.
    platform::ui::ViewAnimation::animate(m_routeMap->mapView(), kShrinkOrExpandDuration, {target, {}, {}}, {},
                                         [this, panel = QPointer<ExerciseStatisticGPSView>(this)](bool) {
                                             if (panel)
                                                 m_mapShinkBtn->setImage(platform::ui::Image::named(
                                                     m_isMapExpanded ? kZoomOutImage : kZoomInImage));
                                         });
    platform::ui::ViewAnimation::animate(m_mapShinkBtn, kShrinkOrExpandDuration, {shrinkButtonFrame(target), {}, {}});
    m_isMapExpanded = !m_isMapExpanded;
}

QRect ExerciseStatisticGPSView::mapFrame() const
{
    QRect frame = mapAreaFrame();
    // The space is the only difference between the resting and the grown frame. The height is held
    // at 0 or more, since a panel too small for the bottom space makes the measured growth
    // negative.
    frame.setHeight(std::max(0, frame.height() + int(std::lround(m_mapToDistanceLabelSpace))));
    return frame;
}

QRect ExerciseStatisticGPSView::shrinkButtonFrame(const QRect &map)
{
    // QRect's right() and bottom() are the last pixels inside, hence the + 1 to reach the edge. A
    // 300 x 150 map at the origin puts the button at 300 - 6 - 28 = 266 across and 150 - 6 - 28 =
    // 116 down.
    return QRect(map.right() + 1 - kShrinkButtonInset - kShrinkButtonSize,
                 map.bottom() + 1 - kShrinkButtonInset - kShrinkButtonSize, kShrinkButtonSize, kShrinkButtonSize);
}

void ExerciseStatisticGPSView::layoutPanel()
{
    ExerciseStatisticBaseView::layoutPanel();
    if (!m_routeMap)
        return;
    m_routeMap->layOutPlaceholder(mapAreaFrame());

    platform::map::MapView *mapView = m_routeMap->mapView();
    // Running animations are stopped first, as their next step would overwrite the frames set
    // below.
    platform::ui::ViewAnimation::stopAll(mapView);
    platform::ui::ViewAnimation::stopAll(m_mapShinkBtn);
    const QRect map = mapFrame();
    mapView->setGeometry(map);
    m_mapShinkBtn->setGeometry(shrinkButtonFrame(map));
    // The padding depends on the map's size, so a route shown before the
    // panel had its final size (or while the map was still at a widget's
    // default size) is fitted again; a grown map keeps its scale.
    const bool atRest = !m_isMapExpanded && m_mapToDistanceLabelSpace == 0;
    // A pending fit is tried at any size, a changed size counts only at rest. If the pending fit
    // succeeds on a grown map, the grown size is noted, so the layout after shrinking fits the
    // route again.
    if (m_routeMap->generator() && (m_routeFitPending || (atRest && map.size() != m_routeFittedToSize)))
        noteRouteFit(m_routeMap->fitRoute(false));
}
