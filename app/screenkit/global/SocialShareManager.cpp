/*
 * Renders a view to an image and offers images and text on the system share sheet. Rendering
 * follows the screen scale, so an image carries its pixel ratio with it, and the sharing step uses
 * that ratio to measure the image before deciding whether to shrink it.
 */
#include "app/screenkit/global/SocialShareManager.h"

#include "platform/mail/MailShareActivity.h"
#include "platform/ui/Window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace SocialShareManager {

namespace {
std::function<double()> &scaleSource()
{
    static std::function<double()> source;
    return source;
}
} // namespace

double mainScreenScale()
{
    // A source that has been set wins over the key window's ratio, then the primary screen's; 1.0
    // is the last resort.
    if (scaleSource())
        return scaleSource()();
    if (const QWidget *window = platform::ui::Window::keyWindow())
        return window->devicePixelRatioF();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void setMainScreenScaleSource(std::function<double()> source)
{
    scaleSource() = std::move(source);
}

QImage imageFromView(QWidget *view, const QRectF &rect)
{
    if (!view || rect.width() <= 0 || rect.height() <= 0)
        return {};
    double scale = mainScreenScale();
    // Written as a negation so that NaN is caught as well as zero and negative scales.
    if (!(scale > 0))
        scale = 1.0;
    // Rounded up so that no partial pixel is cut off: a width of 10.2 at scale 2 is 20.4 and
    // becomes 21.
    const QSize pixels(int(std::ceil(rect.width() * scale)), int(std::ceil(rect.height() * scale)));
    const bool opaque = view->testAttribute(Qt::WA_OpaquePaintEvent) || view->autoFillBackground();
    QImage image(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // Set before painting so that the painter works in the view's units, not in pixels.
    image.setDevicePixelRatio(scale);
    image.fill(opaque ? Qt::white : Qt::transparent);
    const QRect area(0, 0, int(std::ceil(rect.width())), int(std::ceil(rect.height())));
    QPainter painter(&image);
    painter.save();
    view->render(&painter, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();
    painter.end();
    return image;
}

QImage compressImage(const QImage &image, const QSizeF &size)
{
    // At least one pixel each way, because a QImage with a zero side is null and cannot be painted
    // on.
    const QSize pixels(std::max(1, int(std::lround(size.width()))), std::max(1, int(std::lround(size.height()))));
    QImage scaled(pixels, QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(1.0);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, size.width(), size.height()), image);
    painter.end();
    return scaled;
}

void systemShareImage(const QImage &image, const QString &text, platform::ui::ViewController *controller,
                      platform::ui::SystemShareSheet::Completion complete)
{
    // With nothing to share no sheet opens, and `complete` is not called.
    if (image.isNull() && text.isEmpty())
        return;
    QImage offered = image;
    if (!image.isNull()) {
        const double scale = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
        const double width = image.width() / scale;
        const double height = image.height() / scale;
        // Width and limit are both divided by the scale before they are compared. The height
        // shrinks in proportion: 400 x 200 against a limit of 100 becomes 100 x 50.
        const double maxWidth = kMaxSharedPixelWidth / scale;
        if (width > maxWidth)
            offered = compressImage(image, QSizeF(maxWidth, maxWidth * height / width));
    }
    QList<platform::ui::SystemShareSheet::ShareActivity> activities;
    // The mail entry is optional; without it the sheet is shown with an empty list of extra
    // activities.
    if (auto mail = platform::mail::MailShareActivity::forText(text, controller))
        activities << *mail;
    platform::ui::SystemShareSheet::show(offered, text, std::move(complete), activities);
}

} // namespace SocialShareManager
