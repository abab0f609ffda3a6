#pragma once

#include "platform/map/MapAnnotation.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/views/View.h"

#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
namespace platform::map {
class MapView;
}

// The event's place on the detail map.
class KovaEventAnnotation : public platform::map::MapAnnotation
{
public:
    explicit KovaEventAnnotation(const platform::map::Coordinate2D &coordinate) : m_coordinate(coordinate) {}
    platform::map::Coordinate2D coordinate() const override { return m_coordinate; }
    QString title() const override { return m_title; }
    QString subtitle() const override { return m_subtitle; }

private:
    platform::map::Coordinate2D m_coordinate;
    QString m_title;
    QString m_subtitle;
};

// The address block: the address (up to two lines counted, 16 to 32 points
// of text) over a small fixed map of the place with a red pin. The map
// takes no gestures; a tap on it or on the address runs selectBlock (the
// page opens the maps link). An empty address hides the block.
class KovaEventAddressView : public platform::ui::View, public platform::map::MapViewDelegate
{
    Q_OBJECT
public:
    static inline const QString kAnnotationReuseIdentifier = QStringLiteral("kKovaEventAnnotation");
    static constexpr double kRegionSpan = 0.05;

    explicit KovaEventAddressView(QWidget *parent = nullptr);
    ~KovaEventAddressView() override;

    QString address() const { return m_address; }
    // Stored; shown by setCenterCoordinate().
    void setAddress(const QString &address) { m_address = address; }
    platform::map::Coordinate2D centerCoordinate() const { return m_centerCoordinate; }
    void setCenterCoordinate(const platform::map::Coordinate2D &coordinate);
    // The block's height at `width`; 0 (and hidden) for an empty address.
    double actualHeightWithWidth(double width);

    std::function<void()> selectBlock() const { return m_selectBlock; }
    void setSelectBlock(std::function<void()> block) { m_selectBlock = std::move(block); }

    platform::map::MapAnnotationView *viewForAnnotation(
        platform::map::MapView *mapView, const std::shared_ptr<platform::map::MapAnnotation> &annotation) override;
    void didTapGesture();

    QLabel *addressLabel() const { return m_addressLabel; }
    platform::map::MapView *mapView() const { return m_mapView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    double addressTextHeight() const;
    void layoutContent();

    QString m_address;
    platform::map::Coordinate2D m_centerCoordinate;
    std::function<void()> m_selectBlock;
    QLabel *m_addressLabel = nullptr;
    platform::map::MapView *m_mapView = nullptr;
    platform::ui::View *m_lineView = nullptr;
};
