#include "app/screenkit/shell/KOVATabBar.h"

#include "app/screenkit/shell/ImageGlobal.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"

#include <QImage>

#include <algorithm>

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
    // The image's raised centre reaches above the bar.
    setTopOverhang(-kBgTop);
    // On the desktop the window is the screen, so the image spans the bar.
    m_bg = new ImageView(Image::named(m_imageName), this);
    // Drawing only: the bar itself answers taps on the raised centre, as
    // the Workout item's, instead of the picture swallowing them.
    m_bg->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bg->setGeometry(bgFrame());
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

QRect KOVATabBar::bgFrame() const
{
    return QRect(0, barRect().top() + kBgTop, width(), kBgHeight);
}

QRegion KOVATabBar::overhangShape() const
{
    if (!m_bg)
        return {};
    const QImage image = m_bg->image().bitmap();
    if (image.isNull() || m_bg->width() <= 0 || m_bg->height() <= 0)
        return {};
    const int rows = std::min(m_bg->height(), barRect().top() - m_bg->y());
    // Tinting changes the colour, never the shape: the shape is worked out
    // again only when the image's place or size changes.
    const QRect place(m_bg->pos(), QSize(m_bg->width(), rows));
    if (place == m_overhangPlace && !m_overhangShape.isEmpty())
        return m_overhangShape;

    // The drawn part of the image as the image view stretches it, a run of
    // opaque-enough points at a time; only the rows above the bar matter.
    const QImage shown = image.scaled(m_bg->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    QRegion shape;
    for (int y = 0; y < rows; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        for (int x = 0; x < shown.width();) {
            if (qAlpha(line[x]) < 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < shown.width() && qAlpha(line[x]) >= 128)
                ++x;
            shape += QRect(m_bg->x() + start, m_bg->y() + y, x - start, 1);
        }
    }
    m_overhangPlace = place;
    m_overhangShape = shape;
    return shape;
}

void KOVATabBar::layoutSubviews()
{
    TabBar::layoutSubviews();
    m_bg->setGeometry(bgFrame());
    m_bg->lower();
    m_circleView->move(width() / 2 - kCircleDiameter / 2, m_circleView->y());
}

void KOVATabBar::setColor(const QColor &color)
{
    m_color = color;
    m_bg->setImage(ImageGlobal::imageWithImageName(m_imageName, color));
    setTintColor(color);
    updateOverhangMask();
}
