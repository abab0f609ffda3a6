/*
 * Shows an address above a map of the place and routes taps on either to one stored block.
 * setAddress() only stores the text; setCenterCoordinate() copies it to the label and the map's
 * accessible name, then sets the region and adds the pin, so the address must be set first.
 * actualHeightWithWidth() tells the caller how much height to give, and a resize places the
 * children with the same text measure and map proportion. The view is also the map's delegate and
 * supplies its pin.
 */
#include "app/features/events/detail/KovaEventAddressView.h"

#include "app/screenkit/widgets/MapPaperTileSource.h"
#include "app/features/events/detail/EventDetailStyle.h"
#include "app/screenkit/shell/ViewGlobal.h"
#include "app/screenkit/widgets/TapTargetAccessible.h"

#include "platform/map/MapPinAnnotationView.h"
#include "platform/map/MapView.h"
#include "platform/views/FontMetrics.h"

#include <QLabel>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinTextHeight = 16;
constexpr double kMaxTextHeight = 32;
constexpr int kAddressTop = 22;
constexpr int kMapGap = 22;

double mapHeightForWidth(double width)
{
    // Keeps the map at 340 to 200: a width of 170 gives a height of 100.
    return width * 200 / 340;
}

} // namespace

KovaEventAddressView::KovaEventAddressView(QWidget *parent) : platform::ui::View(parent)
{
    m_lineView = new platform::ui::View(this);
    m_lineView->setBackgroundColor(EventDetailStyle::lineGrey());
    m_addressLabel = new QLabel(this);
    m_addressLabel->setTextFormat(Qt::PlainText);
    m_addressLabel->setWordWrap(true);
    m_addressLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_addressLabel->setFont(platform::ui::BundledFont::systemFont(13));
    m_mapView = new platform::map::MapView(this);
    m_mapView->setTileSource(MapPaperTileSource::shared()); // drawn paper, not a blank panel
    m_mapView->setDelegate(this);
    ViewGlobal::addTapAction(m_mapView, [this](platform::ui::GestureRecognizer &) { didTapGesture(); });
    ViewGlobal::addTapAction(m_addressLabel, [this](platform::ui::GestureRecognizer &) { didTapGesture(); });
    // Both open the maps page: links to a screen reader.
    TapTargetAccessible::readAs(m_mapView, QAccessible::Link, [this] { didTapGesture(); });
    TapTargetAccessible::readAs(m_addressLabel, QAccessible::Link, [this] { didTapGesture(); });
}

KovaEventAddressView::~KovaEventAddressView()
{
    // The map is a child widget, deleted by the QWidget base destructor after this class's own
    // part is gone. Clearing the delegate first keeps the map from calling back into a partly
    // destroyed object.
    m_mapView->setDelegate(nullptr);
}

void KovaEventAddressView::setCenterCoordinate(const platform::map::Coordinate2D &coordinate)
{
    m_centerCoordinate = coordinate;
    m_addressLabel->setText(m_address);
    m_mapView->setAccessibleName(QStringLiteral("Map of ") + m_address);
    m_mapView->setRegion(coordinate, kRegionSpan, kRegionSpan, false);
    m_mapView->addAnnotation(std::make_shared<KovaEventAnnotation>(coordinate));
}

double KovaEventAddressView::addressTextHeight() const
{
    // Wraps the address with the label's font and adds up the line heights, without touching the
    // label itself.
    QTextLayout layout(m_address, m_addressLabel->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(m_addressLabel->width() > 0 ? m_addressLabel->width() : width());
        height += line.height();
    }
    layout.endLayout();
    // One line of 15.3 rounds up to 16; three such lines, 45.9 in all, round up to 46 and are held
    // to 32.
    return std::clamp(std::ceil(height), kMinTextHeight, kMaxTextHeight);
}

double KovaEventAddressView::actualHeightWithWidth(double width)
{
    // Not a pure measurement: an empty address also hides the view.
    if (m_address.isEmpty()) {
        hide();
        return 0;
    }
    const double text = addressTextHeight();
    // At width 340 with 16 of text this is 200 + 68 + 15 = 283. In layoutContent() the text then
    // ends at 38 and the map runs from 60 to 260, leaving 23 below it.
    return mapHeightForWidth(width) + (text + 37 + 15) + 15;
}

platform::map::MapAnnotationView *KovaEventAddressView::viewForAnnotation(
    platform::map::MapView *mapView, const std::shared_ptr<platform::map::MapAnnotation> &annotation)
{
    if (!std::dynamic_pointer_cast<KovaEventAnnotation>(annotation))
        return nullptr;
    auto *pin = qobject_cast<platform::map::MapPinAnnotationView *>(
        mapView->dequeueReusableAnnotationViewWithIdentifier(kAnnotationReuseIdentifier));
    // qobject_cast gives null for a null pointer as well as for another type, so both an empty
    // reuse queue and a foreign view lead to a new pin.
    if (!pin)
        pin = new platform::map::MapPinAnnotationView(kAnnotationReuseIdentifier);
    // Set on each pass, because a reused pin may still carry its earlier annotation and look.
    pin->setAnnotation(annotation);
    pin->setCalloutOffset(QPointF());
    pin->setPinTintColor(platform::map::MapPinAnnotationView::redPinColor());
    return pin;
}

void KovaEventAddressView::didTapGesture()
{
    if (m_selectBlock) {
        // Runs a copy: the block may call setSelectBlock(), which would otherwise destroy the
        // function while it is running.
        const auto block = m_selectBlock;
        block();
    }
}

void KovaEventAddressView::resizeEvent(QResizeEvent *event)
{
    platform::ui::View::resizeEvent(event);
    layoutContent();
}

void KovaEventAddressView::layoutContent()
{
    const int w = width();
    m_lineView->setGeometry(0, 0, w, 1);
    m_addressLabel->setGeometry(0, kAddressTop, w, int(addressTextHeight()));
    // The map hangs from the label's bottom edge, so the label must get its geometry first.
    const int mapTop = m_addressLabel->geometry().bottom() + 1 + kMapGap;
    m_mapView->setGeometry(0, mapTop, w, int(std::lround(mapHeightForWidth(w))));
    // Applied again because the map's size has just changed; skipped while there is no address to
    // show a place for.
    if (!m_address.isEmpty())
        m_mapView->setRegion(m_centerCoordinate, kRegionSpan, kRegionSpan, false);
}
