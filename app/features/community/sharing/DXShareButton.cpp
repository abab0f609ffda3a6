/*
 * Lays out and paints one share sheet button by hand: the image and title rectangles are worked
 * out from the widget's current size, and the paint handler draws into them.
 */
#include "app/features/community/sharing/DXShareButton.h"

#include "platform/views/FontMetrics.h"

#include <QPainter>

DXShareButton::DXShareButton(QWidget *parent) : Button(parent)
{
    setTitleFont(platform::ui::BundledFont::systemFont(12));
    setTitleColor(Qt::black);
}

DXShareButton::DXShareButton(const QRect &frame, QWidget *parent) : DXShareButton(parent)
{
    setGeometry(frame);
}

QRect DXShareButton::imageRectForContentRect(const QRect &) const
{
    // Goes by the widget's own width, not the rectangle passed in: a button 150 wide puts the icon
    // from x = 55 to 95.
    return QRect(width() / 2 - 20, 15, 40, 40);
}

QRect DXShareButton::titleRectForContentRect(const QRect &contentRect) const
{
    return QRect(0, height() - 29, contentRect.width(), 14);
}

void DXShareButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const platform::ui::Image icon = currentImage();
    // A state without an image still gets its title drawn.
    if (!icon.isNull())
        platform::ui::drawImage(painter, imageRectForContentRect(rect()), icon);
    painter.setFont(titleFont());
    painter.setPen(currentTitleColor());
    painter.drawText(titleRectForContentRect(rect()), Qt::AlignCenter | Qt::TextSingleLine, currentTitle());
}
