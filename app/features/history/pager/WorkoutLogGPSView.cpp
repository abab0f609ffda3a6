#include "app/features/history/pager/WorkoutLogGPSView.h"

#include "app/screenkit/widgets/MapPaperTileSource.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/route/GPSRouteGenerator.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/map/MapView.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewAnimation.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kZoomButtonSize = 28;
constexpr int kZoomButtonInset = 6;
} // namespace

WorkoutLogGPSView::WorkoutLogGPSView(QWidget *parent)
    : WorkoutLogBaseView(parent)
{
    QWidget *area = statisticsView();
    m_noGPSView = new platform::ui::View(area);
    m_noGPSView->setBackgroundColor(QColor(255, 255, 255, 20));
    m_noGPSView->setCornerRadius(4);
    m_noGPSImageView = new platform::ui::ImageView(platform::ui::Image::named(kNoGPSImage), m_noGPSView);
    m_noGPSImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_noGPSLabel = new QLabel(m_noGPSView);
    m_noGPSLabel->setTextFormat(Qt::PlainText);
    m_noGPSLabel->setAlignment(Qt::AlignCenter);
    m_noGPSLabel->setFont(platform::ui::BundledFont::systemFont(13));
    QPalette palette = m_noGPSLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 200));
    m_noGPSLabel->setPalette(palette);
    m_noGPSLabel->setText(QStringLiteral("No GPS route for this workout"));

    m_routeMapView = new platform::map::MapView(area);

    m_routeMapView->setTileSource(MapPaperTileSource::shared()); // drawn paper, not a blank panel
    m_routeMapView->setDelegate(this);
    m_zoomBtn = new platform::ui::Button(area);
    m_zoomBtn->setAccessibleName(QStringLiteral("Enlarge map"));
    m_zoomBtn->setImage(platform::ui::Image::named(kZoomInImage));
    connect(m_zoomBtn, &QAbstractButton::clicked, this, [this] { shrinkOrExpandMap(); });

    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    const QColor highlight = trainer ? trainer->highlightColor() : QColor(Qt::white);
    const QColor header = trainerBarColor(Qt::white);
    m_editDistanceImgView->setImage(ImageGlobal::imageWithImageName(kEditIconImage, highlight));
    const QColor tint = trainer && trainer->type() == 1 ? header : (trainer ? trainer->textColor() : QColor(Qt::white));
    bestTintLabel()->setStyleSheet(QStringLiteral("color: %1").arg(tint.name(QColor::HexArgb)));
    bestBadgeBtn()->setImage(ImageGlobal::imageWithImageName(kTrophyImage, header));
    hideGPSMapView(true);
}

WorkoutLogGPSView::~WorkoutLogGPSView()
{
    if (m_routeMapView)
        m_routeMapView->setDelegate(nullptr);
}

bool WorkoutLogGPSView::isShowingMap() const
{
    return !m_routeMapView->isHidden();
}

void WorkoutLogGPSView::hideGPSMapView(bool hide)
{
    m_noGPSView->setVisible(hide);
    m_routeMapView->setVisible(!hide);
    m_zoomBtn->setVisible(!hide);
    if (hide) {
        // A page without a route shows its bottom area; an enlarged map
        // from the page's previous log shrinks back at once.
        clearRoute();
        if (m_isMapExpanded) {
            m_isMapExpanded = false;
            m_paceDetailConstant = 0;
            setPaceDetailOffset(0);
            m_zoomBtn->setImage(platform::ui::Image::named(kZoomInImage));
        }
        hideBottomView(false);
    }
}

void WorkoutLogGPSView::clearRoute()
{
    m_routeMapView->removeOverlays(m_shownOverlays);
    m_routeMapView->removeAnnotations(m_shownAnnotations);
    m_shownOverlays.clear();
    m_shownAnnotations.clear();
    m_gpsRouteGenerator.reset();
}

void WorkoutLogGPSView::showGPSRouteWithRouteGenerator(std::shared_ptr<GPSRouteGenerator> generator)
{
    clearRoute();
    m_gpsRouteGenerator = std::move(generator);
    if (!m_gpsRouteGenerator)
        return;
    fitRoute(true);
    for (const auto &polyline : m_gpsRouteGenerator->polylinesForCurrentRoute())
        m_shownOverlays.append(polyline);
    for (const auto &annotation : m_gpsRouteGenerator->annotationsForCurrentRoute())
        m_shownAnnotations.append(annotation);
    m_routeMapView->addOverlays(m_shownOverlays);
    m_routeMapView->addAnnotations(m_shownAnnotations);
}

void WorkoutLogGPSView::fitRoute(bool animated)
{
    const QSize size = m_routeMapView->size();
    if (!m_gpsRouteGenerator || size.isEmpty())
        return;
    const double vertical = size.height() / 6.0;
    const double horizontal = size.width() / 6.0;
    m_routeMapView->setVisibleMapRect(m_gpsRouteGenerator->boundRectForCurrentRoute(),
                                      {vertical, horizontal, vertical, horizontal}, animated);
}

QRect WorkoutLogGPSView::mapFrame() const
{
    QRect frame = mapAreaFrame();
    frame.setHeight(frame.height() + int(std::lround(-m_paceDetailConstant)));
    return frame;
}

void WorkoutLogGPSView::shrinkOrExpandMap()
{
    m_paceDetailConstant = m_isMapExpanded ? 0.0 : -(height() * kPaceDetailMultiplier);
    m_isMapExpanded = !m_isMapExpanded;
    hideBottomView(m_isMapExpanded);
    setPaceDetailOffset(-m_paceDetailConstant);
    const QRect target = mapFrame();
    QPointer<WorkoutLogGPSView> self(this);
    platform::ui::ViewAnimation::animate(m_routeMapView, kShrinkOrExpandDuration, {target, {}, {}}, {},
                                         [self](bool) {
                                             if (self)
                                                 self->m_zoomBtn->setImage(platform::ui::Image::named(
                                                     self->m_isMapExpanded ? kZoomOutImage : kZoomInImage));
                                         });
    const QRect button(target.right() + 1 - kZoomButtonInset - kZoomButtonSize,
                       target.bottom() + 1 - kZoomButtonInset - kZoomButtonSize, kZoomButtonSize, kZoomButtonSize);
    platform::ui::ViewAnimation::animate(m_zoomBtn, kShrinkOrExpandDuration, {button, {}, {}});
}

void WorkoutLogGPSView::layoutPage()
{
    WorkoutLogBaseView::layoutPage();
    if (!m_routeMapView)
        return;
    const QRect area = mapAreaFrame();
    m_noGPSView->setGeometry(area);
    const QSize picture(96, 72);
    const int pictureTop = std::max(0, (area.height() - picture.height() - 28) / 2);
    m_noGPSImageView->setGeometry((area.width() - picture.width()) / 2, pictureTop, picture.width(), picture.height());
    m_noGPSLabel->setGeometry(0, pictureTop + picture.height() + 8, area.width(), 20);
    platform::ui::ViewAnimation::stopAll(m_routeMapView);
    platform::ui::ViewAnimation::stopAll(m_zoomBtn);
    const QRect map = mapFrame();
    const bool resized = map.size() != m_routeMapView->size();
    m_routeMapView->setGeometry(map);
    m_zoomBtn->setGeometry(map.right() + 1 - kZoomButtonInset - kZoomButtonSize,
                           map.bottom() + 1 - kZoomButtonInset - kZoomButtonSize, kZoomButtonSize, kZoomButtonSize);
    if (resized && !m_isMapExpanded)
        fitRoute(false);
}

std::shared_ptr<platform::map::MapOverlayRenderer>
WorkoutLogGPSView::rendererForOverlay(platform::map::MapView *mapView, const std::shared_ptr<platform::map::MapOverlay> &overlay)
{
    return m_gpsRouteGenerator ? m_gpsRouteGenerator->rendererForOverlay(mapView, overlay) : nullptr;
}

platform::map::MapAnnotationView *
WorkoutLogGPSView::viewForAnnotation(platform::map::MapView *mapView,
                                     const std::shared_ptr<platform::map::MapAnnotation> &annotation)
{
    return m_gpsRouteGenerator ? m_gpsRouteGenerator->viewForAnnotation(mapView, annotation) : nullptr;
}
