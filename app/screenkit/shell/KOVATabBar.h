#pragma once

#include "platform/views/ImageView.h"
#include "platform/views/View.h"
#include "platform/ui/TabBar.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>

// The app's tab bar: the bar image tinted in the trainer's colour behind the
// items, with a faint white circle under the middle (Workout) item.
class KOVATabBar : public platform::ui::TabBar
{
    Q_OBJECT

public:
    static inline const QString kDefaultImageName = QStringLiteral("imgNavBg2");
    static constexpr int kCircleDiameter = 42;

    explicit KOVATabBar(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // The bar image and the tint of the selected item follow the colour.
    void setColor(const QColor &color);

    platform::ui::ImageView *bg() const { return m_bg; }
    QString imageName() const { return m_imageName; }
    platform::ui::View *circleView() const { return m_circleView; }

protected:
    void layoutSubviews() override;
    QRegion overhangShape() const override;

private:
    // The image starts above the bar, in the overhang.
    QRect bgFrame() const;

    QColor m_color;
    QString m_imageName = kDefaultImageName;
    QPointer<platform::ui::ImageView> m_bg;
    QPointer<platform::ui::View> m_circleView;
    // The last worked-out shape of the image above the bar, and where.
    mutable QRect m_overhangPlace;
    mutable QRegion m_overhangShape;
};
