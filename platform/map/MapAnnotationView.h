#pragma once

#include "platform/map/MapAnnotation.h"
#include "platform/views/Image.h"

#include <QPointF>
#include <QString>
#include <QWidget>

#include <memory>

namespace platform::map {

// Shows an annotation on the map: its image, centred on the annotation's
// place (moved by centerOffset), at the image's size in points. The map
// owns the view while it is on the map; views with a reuse identifier wait
// in the map's queue for the next annotation once theirs is removed.
class MapAnnotationView : public QWidget
{
    Q_OBJECT
public:
    explicit MapAnnotationView(const QString &reuseIdentifier, QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }

    std::shared_ptr<MapAnnotation> annotation() const { return m_annotation; }
    void setAnnotation(std::shared_ptr<MapAnnotation> annotation) { m_annotation = std::move(annotation); }

    platform::ui::Image image() const { return m_image; }
    // Resizes the view to the image.
    void setImage(const platform::ui::Image &image);

    QPointF centerOffset() const { return m_centerOffset; }
    void setCenterOffset(const QPointF &offset) { m_centerOffset = offset; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_reuseIdentifier;
    std::shared_ptr<MapAnnotation> m_annotation;
    platform::ui::Image m_image;
    QPointF m_centerOffset;
};

} // namespace platform::map
