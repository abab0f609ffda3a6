#pragma once

#include "platform/views/ViewLayer.h"

#include <QGraphicsEffect>

namespace platform::ui {

// The graphics effect behind ViewLayer: draws the widget with its subviews
// through an opacity, a transform about the centre and a drop shadow.
class LayerEffect final : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit LayerEffect(QObject *parent = nullptr);

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    QTransform layerTransform() const { return m_transform; }
    void setLayerTransform(const QTransform &transform);
    Shadow shadow() const { return m_shadow; }
    void setShadow(const Shadow &shadow);

    QRectF boundingRectFor(const QRectF &sourceRect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    bool hasShadow() const;
    QTransform aboutCentre(const QRectF &rect) const;

    double m_opacity = 1.0;
    QTransform m_transform;
    Shadow m_shadow;
};

} // namespace platform::ui
