#include "app/features/history/statistics/ExerciseStatisticGPSView.h"

#include "app/screenkit/widgets/MapPaperTileSource.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/route/GPSRouteGenerator.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "platform/map/MapView.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewAnimation.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kShrinkButtonSize = 28;
constexpr int kShrinkButtonInset = 6;
// The expanded map stops this far above the panel's bottom.
constexpr double kExpandedBottomSpace = 20;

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

ExerciseStatisticGPSView::~ExerciseStatisticGPSView()
{
    if (m_routeMapView)
        m_routeMapView->setDelegate(nullptr);
}

void ExerciseStatisticGPSView::registerNib()
{
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeExerciseStatisticGPSView);
}

void ExerciseStatisticGPSView::buildMap()
{
    m_noGPSView = new platform::ui::View(this);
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

    m_routeMapView = new platform::map::MapView(this);

    m_routeMapView->setTileSource(MapPaperTileSource::shared()); // drawn paper, not a blank panel
    m_routeMapView->setDelegate(this);
    m_mapShinkBtn = new platform::ui::Button(this);
    m_mapShinkBtn->setAccessibleName(QStringLiteral("Expand map"));
    m_mapShinkBtn->setImage(platform::ui::Image::named(kZoomInImage));
    connect(m_mapShinkBtn, &QAbstractButton::clicked, this, [this] { shrinkOrExpandMap(); });
    // Over the statistics, so the grown map covers them.
    m_routeMapView->raise();
    m_mapShinkBtn->raise();
}

void ExerciseStatisticGPSView::awakeFromNib()
{
    m_distanceBetweenMapAndContentView = -1;
    hideGPSMapView(true);
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    const QColor highlight = trainer ? trainer->highlightColor() : QColor(255, 255, 255);
    editDistanceImageView()->setImage(ImageGlobal::imageWithImageName(kEditIconImage, highlight));
}

void ExerciseStatisticGPSView::hideGPSMapView(bool hide)
{
    m_noGPSView->setVisible(hide);
    m_routeMapView->setVisible(!hide);
    m_mapShinkBtn->setVisible(!hide);
}

void ExerciseStatisticGPSView::showGPSRouteWithRouteGenerator(std::shared_ptr<GPSRouteGenerator> generator)
{
    if (!generator || generator->points().isEmpty())
        return;
    hideGPSMapView(false);
    m_routeMapView->removeOverlays(m_shownOverlays);
    m_routeMapView->removeAnnotations(m_shownAnnotations);
    m_shownOverlays.clear();
    m_shownAnnotations.clear();
    m_gpsRouteGenerator = std::move(generator);

    fitRoute(true);
    for (const auto &polyline : m_gpsRouteGenerator->polylinesForCurrentRoute())
        m_shownOverlays.append(polyline);
    for (const auto &annotation : m_gpsRouteGenerator->annotationsForCurrentRoute())
        m_shownAnnotations.append(annotation);
    m_routeMapView->addOverlays(m_shownOverlays);
    m_routeMapView->addAnnotations(m_shownAnnotations);
}

void ExerciseStatisticGPSView::fitRoute(bool animated)
{
    const QSize size = m_routeMapView->size();
    if (size.isEmpty()) {
        // The padding depends on the map's size: fit once it has one.
        m_routeFitPending = true;
        return;
    }
    m_routeFitPending = false;
    m_routeFittedToSize = size;
    const double vertical = size.height() / 6.0;
    const double horizontal = size.width() / 6.0;
    m_routeMapView->setVisibleMapRect(m_gpsRouteGenerator->boundRectForCurrentRoute(),
                                      {vertical, horizontal, vertical, horizontal}, animated);
}

void ExerciseStatisticGPSView::shrinkOrExpandMap()
{
    if (m_distanceBetweenMapAndContentView < 0) {
        const QRect map = m_routeMapView->geometry();
        m_distanceBetweenMapAndContentView = height() - map.top() - map.height() - kExpandedBottomSpace;
    }
    m_mapToDistanceLabelSpace += m_isMapExpanded ? -m_distanceBetweenMapAndContentView
                                                 : m_distanceBetweenMapAndContentView;
    const QRect target = mapFrame();
    platform::ui::ViewAnimation::animate(m_routeMapView, kShrinkOrExpandDuration, {target, {}, {}}, {},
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
    frame.setHeight(std::max(0, frame.height() + int(std::lround(m_mapToDistanceLabelSpace))));
    return frame;
}

QRect ExerciseStatisticGPSView::shrinkButtonFrame(const QRect &map)
{
    return QRect(map.right() + 1 - kShrinkButtonInset - kShrinkButtonSize,
                 map.bottom() + 1 - kShrinkButtonInset - kShrinkButtonSize, kShrinkButtonSize, kShrinkButtonSize);
}

void ExerciseStatisticGPSView::layoutPanel()
{
    ExerciseStatisticBaseView::layoutPanel();
    if (!m_routeMapView)
        return;
    const QRect area = mapAreaFrame();
    m_noGPSView->setGeometry(area);
    const QSize picture(96, 72);
    const int pictureTop = std::max(0, (area.height() - picture.height() - 28) / 2);
    m_noGPSImageView->setGeometry((area.width() - picture.width()) / 2, pictureTop, picture.width(), picture.height());
    m_noGPSLabel->setGeometry(0, pictureTop + picture.height() + 8, area.width(), 20);

    platform::ui::ViewAnimation::stopAll(m_routeMapView);
    platform::ui::ViewAnimation::stopAll(m_mapShinkBtn);
    const QRect map = mapFrame();
    m_routeMapView->setGeometry(map);
    m_mapShinkBtn->setGeometry(shrinkButtonFrame(map));
    // The padding depends on the map's size, so a route shown before the
    // panel had its final size (or while the map was still at a widget's
    // default size) is fitted again; a grown map keeps its scale.
    const bool atRest = !m_isMapExpanded && m_mapToDistanceLabelSpace == 0;
    if (m_gpsRouteGenerator && (m_routeFitPending || (atRest && map.size() != m_routeFittedToSize)))
        fitRoute(false);
}

std::shared_ptr<platform::map::MapOverlayRenderer>
ExerciseStatisticGPSView::rendererForOverlay(platform::map::MapView *mapView,
                                             const std::shared_ptr<platform::map::MapOverlay> &overlay)
{
    return m_gpsRouteGenerator ? m_gpsRouteGenerator->rendererForOverlay(mapView, overlay) : nullptr;
}

platform::map::MapAnnotationView *
ExerciseStatisticGPSView::viewForAnnotation(platform::map::MapView *mapView,
                                            const std::shared_ptr<platform::map::MapAnnotation> &annotation)
{
    return m_gpsRouteGenerator ? m_gpsRouteGenerator->viewForAnnotation(mapView, annotation) : nullptr;
}
