/*
 * Keeps a map and a placeholder side by side under one parent and puts one route at a time on the
 * map. Showing a route first clears the old one, then stores the new generator, fits the map and
 * adds lines and pins. The map's drawing requests come to the panel as its delegate and are passed
 * on to the stored generator, so that has to be in place before anything is added. The lists of
 * shown overlays and annotations record what must come off again.
 */
#include "app/screenkit/route/RouteMapPanel.h"

#include "app/screenkit/route/GPSRouteGenerator.h"
#include "app/screenkit/widgets/MapPaperTileSource.h"
#include "platform/map/MapView.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QLabel>

#include <algorithm>

RouteMapPanel::RouteMapPanel(QWidget *parent, const QString &noRouteImage)
{
    m_placeholder = new platform::ui::View(parent);
    m_placeholder->setBackgroundColor(QColor(255, 255, 255, 20));
    m_placeholder->setCornerRadius(4);
    m_placeholderImage = new platform::ui::ImageView(platform::ui::Image::named(noRouteImage), m_placeholder);
    m_placeholderImage->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_placeholderLabel = new QLabel(m_placeholder);
    m_placeholderLabel->setTextFormat(Qt::PlainText);
    m_placeholderLabel->setAlignment(Qt::AlignCenter);
    m_placeholderLabel->setFont(platform::ui::BundledFont::systemFont(13));
    QPalette palette = m_placeholderLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 235)); // reads on the art through the panel
    m_placeholderLabel->setPalette(palette);
    m_placeholderLabel->setText(kNoRouteText);

    m_mapView = new platform::map::MapView(parent);
    m_mapView->setTileSource(MapPaperTileSource::shared()); // drawn paper, not a blank panel
    m_mapView->setDelegate(this);
}

// The widgets belong to the parent and may go before or after the panel. If the map is already
// gone its QPointer is null; if it lives on, it must not keep a pointer to a destroyed delegate.
RouteMapPanel::~RouteMapPanel()
{
    if (m_mapView)
        m_mapView->setDelegate(nullptr);
}

void RouteMapPanel::showPlaceholder(bool show)
{
    m_placeholder->setVisible(show);
    m_mapView->setVisible(!show);
}

void RouteMapPanel::layOutPlaceholder(const QRect &area)
{
    m_placeholder->setGeometry(area);
    const QSize picture(96, 72);
    // The 28 is the 8-point gap plus the 20-point text line below the picture. In an area 200 high
    // the picture starts at (200 - 72 - 28) / 2 = 50 and the text at 130; in one lower than 100
    // the picture starts at the top edge.
    const int pictureTop = std::max(0, (area.height() - picture.height() - 28) / 2);
    m_placeholderImage->setGeometry((area.width() - picture.width()) / 2, pictureTop, picture.width(),
                                    picture.height());
    m_placeholderLabel->setGeometry(0, pictureTop + picture.height() + 8, area.width(), 20);
}

void RouteMapPanel::clearRoute()
{
    // The map is told first, while the lists still hold what to remove.
    m_mapView->removeOverlays(m_shownOverlays);
    m_mapView->removeAnnotations(m_shownAnnotations);
    m_shownOverlays.clear();
    m_shownAnnotations.clear();
    m_generator.reset();
}

bool RouteMapPanel::showRoute(std::shared_ptr<GPSRouteGenerator> generator)
{
    clearRoute();
    m_generator = std::move(generator);
    if (!m_generator)
        return false;
    // When the map has no size yet this is false, but the route is still added below; fitRoute can
    // be called again once the map is laid out.
    const bool fitted = fitRoute(true);
    for (const auto &polyline : m_generator->polylinesForCurrentRoute())
        m_shownOverlays.append(polyline);
    for (const auto &annotation : m_generator->annotationsForCurrentRoute())
        m_shownAnnotations.append(annotation);
    m_mapView->addOverlays(m_shownOverlays);
    m_mapView->addAnnotations(m_shownAnnotations);
    return fitted;
}

bool RouteMapPanel::fitRoute(bool animated)
{
    const QSize size = m_mapView->size();
    if (!m_generator || size.isEmpty())
        return false;
    // On a map 600 wide and 300 high this leaves 50 above and below and 100 at each side.
    const double vertical = size.height() / 6.0;
    const double horizontal = size.width() / 6.0;
    m_mapView->setVisibleMapRect(m_generator->boundRectForCurrentRoute(), {vertical, horizontal, vertical, horizontal},
                                 animated);
    return true;
}

std::shared_ptr<platform::map::MapOverlayRenderer>
RouteMapPanel::rendererForOverlay(platform::map::MapView *mapView,
                                  const std::shared_ptr<platform::map::MapOverlay> &overlay)
{
    return m_generator ? m_generator->rendererForOverlay(mapView, overlay) : nullptr;
}

platform::map::MapAnnotationView *
RouteMapPanel::viewForAnnotation(platform::map::MapView *mapView,
                                 const std::shared_ptr<platform::map::MapAnnotation> &annotation)
{
    return m_generator ? m_generator->viewForAnnotation(mapView, annotation) : nullptr;
}
