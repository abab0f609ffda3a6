#include "app/shell/KOVATabBar.h"

#include "app/shell/ImageGlobal.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"

using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::View;

namespace {

// The bar image starts 10 points above the bar and is 59 high; the circle's
// centre lies 30 points down that image.
constexpr int kBgTop = -10;
constexpr int kBgHeight = 59;
constexpr int kCircleCentreY = 30;

} // namespace

KOVATabBar::KOVATabBar(QWidget *parent)
    : TabBar(parent)
{
    // On the desktop the window is the screen, so the image spans the bar.
    m_bg = new ImageView(Image::named(m_imageName), this);
    m_bg->setGeometry(0, kBgTop, width(), kBgHeight);
    m_bg->lower();
    m_bg->show();

    m_circleView = new View(m_bg);
    m_circleView->setGeometry(width() / 2 - kCircleDiameter / 2, kCircleCentreY - kCircleDiameter / 2,
                              kCircleDiameter, kCircleDiameter);
    m_circleView->setBackgroundColor(QColor::fromRgbF(1.0, 1.0, 1.0, 0.15));
    m_circleView->setCornerRadius(kCircleDiameter / 2.0);
    m_circleView->setClipsToBounds(true);
    m_circleView->show();
}

void KOVATabBar::layoutSubviews()
{
    TabBar::layoutSubviews();
    m_bg->setGeometry(0, kBgTop, width(), kBgHeight);
    m_bg->lower();
    m_circleView->move(width() / 2 - kCircleDiameter / 2, m_circleView->y());
}

void KOVATabBar::setColor(const QColor &color)
{
    m_color = color;
    m_bg->setImage(ImageGlobal::imageWithImageName(m_imageName, color));
    setTintColor(color);
}
