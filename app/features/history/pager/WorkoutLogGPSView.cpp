/*
 * Adds the route map and its zoom button to a log page. m_isMapExpanded and m_paceDetailConstant
 * change together: the constant is zero at rest and negative when enlarged. mapFrame() turns it
 * into extra map height, and its negation goes to the base class as the downward shift of the
 * figures. A tap animates to that frame; layoutPage() places the same frame directly.
 */
#include "app/features/history/pager/WorkoutLogGPSView.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/route/GPSRouteGenerator.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/map/MapView.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewAnimation.h"

#include <QLabel>

#include <cmath>

namespace {
constexpr int kZoomButtonSize = 28;
constexpr int kZoomButtonInset = 6;
} // namespace

WorkoutLogGPSView::WorkoutLogGPSView(QWidget *parent)
    : WorkoutLogBaseView(parent)
{
    QWidget *area = statisticsView();
    m_routeMap = std::make_unique<RouteMapPanel>(area, kNoGPSImage);
    m_zoomBtn = new platform::ui::Button(area);
    m_zoomBtn->setAccessibleName(QStringLiteral("Enlarge map"));
    m_zoomBtn->setImage(platform::ui::Image::named(kZoomInImage));
    connect(m_zoomBtn, &QAbstractButton::clicked, this, [this] { shrinkOrExpandMap(); });
    // The map's button lies above the figures: Tab reaches it first.
    orderTabStops(m_zoomBtn);

    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    const QColor highlight = trainer ? trainer->highlightColor() : QColor(Qt::white);
    const QColor header = trainerBarColor(Qt::white);
    m_editDistanceImgView->setImage(ImageGlobal::imageWithImageName(kEditIconImage, highlight));
    const QColor tint = trainer && trainer->type() == 1 ? header : (trainer ? trainer->textColor() : QColor(Qt::white));
    bestTintLabel()->setStyleSheet(QStringLiteral("color: %1").arg(tint.name(QColor::HexArgb)));
    bestBadgeBtn()->setImage(ImageGlobal::imageWithImageName(kTrophyImage, header));
    // Comes last because it uses both the panel and the zoom button; a new page starts without a
    // map.
    hideGPSMapView(true);
}

WorkoutLogGPSView::~WorkoutLogGPSView() = default;

bool WorkoutLogGPSView::isShowingMap() const
{
    // isHidden() tells the map's own state, so the answer holds even while the cell or the window
    // around it is not visible yet.
    return !m_routeMap->mapView()->isHidden();
}

void WorkoutLogGPSView::hideGPSMapView(bool hide)
{
    m_routeMap->showPlaceholder(hide);
    m_zoomBtn->setVisible(!hide);
    if (hide) {
        // A page without a route shows its bottom area; an enlarged map
        // from the page's previous log shrinks back at once.
        m_routeMap->clearRoute();
        // The constant and the base class's offset go back to zero together, or the next log's
        // figures would stay shifted down.
        if (m_isMapExpanded) {
            m_isMapExpanded = false;
            m_paceDetailConstant = 0;
            setPaceDetailOffset(0);
            m_zoomBtn->setImage(platform::ui::Image::named(kZoomInImage));
        }
        hideBottomView(false);
    }
}

void WorkoutLogGPSView::showGPSRouteWithRouteGenerator(std::shared_ptr<GPSRouteGenerator> generator)
{
    m_routeMap->showRoute(std::move(generator));
}

QRect WorkoutLogGPSView::mapFrame() const
{
    QRect frame = mapAreaFrame();
    // The constant is zero or negative, so its negation adds height: a view 568 high gives -113.6,
    // and the map grows by 114.
    frame.setHeight(frame.height() + int(std::lround(-m_paceDetailConstant)));
    return frame;
}

void WorkoutLogGPSView::shrinkOrExpandMap()
{
    m_paceDetailConstant = m_isMapExpanded ? 0.0 : -(height() * kPaceDetailMultiplier);
    m_isMapExpanded = !m_isMapExpanded;
    hideBottomView(m_isMapExpanded);
    setPaceDetailOffset(-m_paceDetailConstant);
    // Read after the constant has changed, so this is the end frame of the animation.
    const QRect target = mapFrame();
    QPointer<WorkoutLogGPSView> self(this);
    platform::ui::ViewAnimation::animate(m_routeMap->mapView(), kShrinkOrExpandDuration, {target, {}, {}}, {},
                                         [self](bool) {
                                             // The state is read when the animation ends, so after
                                             // a quick second tap the icon follows the latest
                                             // state.
                                             if (self)
                                                 self->m_zoomBtn->setImage(platform::ui::Image::named(
                                                     self->m_isMapExpanded ? kZoomOutImage : kZoomInImage));
                                         });
    // QRect::right() is one less than the true edge. For a map 320 wide at x 0 the button starts
    // at 319 + 1 - 6 - 28 = 286 and ends 6 points before the edge.
    const QRect button(target.right() + 1 - kZoomButtonInset - kZoomButtonSize,
                       target.bottom() + 1 - kZoomButtonInset - kZoomButtonSize, kZoomButtonSize, kZoomButtonSize);
    platform::ui::ViewAnimation::animate(m_zoomBtn, kShrinkOrExpandDuration, {button, {}, {}});
}

void WorkoutLogGPSView::layoutPage()
{
    WorkoutLogBaseView::layoutPage();
    if (!m_routeMap)
        return;
    m_routeMap->layOutPlaceholder(mapAreaFrame());
    platform::map::MapView *mapView = m_routeMap->mapView();
    // A running animation would go on moving the views away from the frames set below.
    platform::ui::ViewAnimation::stopAll(mapView);
    platform::ui::ViewAnimation::stopAll(m_zoomBtn);
    const QRect map = mapFrame();
    const bool resized = map.size() != mapView->size();
    mapView->setGeometry(map);
    m_zoomBtn->setGeometry(map.right() + 1 - kZoomButtonInset - kZoomButtonSize,
                           map.bottom() + 1 - kZoomButtonInset - kZoomButtonSize, kZoomButtonSize, kZoomButtonSize);
    // A mere move keeps the visible region; a new size at rest needs a new fit.
    if (resized && !m_isMapExpanded)
        m_routeMap->fitRoute(false);
}
