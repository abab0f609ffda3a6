#pragma once

#include "platform/ui/SystemShareSheet.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QWidget;

namespace platform::ui {
class ViewController;
}

// Pictures for sharing and the system share sheet. Main thread only.
namespace SocialShareManager {

// Images wider than this many pixels are scaled down before the system
// share sheet gets them.
constexpr double kMaxSharedPixelWidth = 700.0;

// A picture of `view` and its visible subviews, `rect`'s width and height
// from the view's top left corner (its origin is not used), at the main
// screen's scale (1 when that reads 0 or less); opaque when the view paints
// its whole background.
QImage imageFromView(QWidget *view, const QRectF &rect);

// The system share sheet over `controller` with the text first and the
// picture, each when given, and Mail for a text when a mail program is
// there. A picture more than 700 pixels wide is redrawn 700 pixels wide at
// scale 1 first, its aspect kept. Nothing at all (no completion) when both
// are missing. `complete` gets the sheet's result unchanged.
void systemShareImage(const QImage &image, const QString &text, platform::ui::ViewController *controller,
                      platform::ui::SystemShareSheet::Completion complete);

// `image` redrawn to exactly `size` points (rounded to whole pixels) at
// scale 1.
QImage compressImage(const QImage &image, const QSizeF &size);

// The main screen's scale (pixels per point): the key window's, else the
// primary screen's. Tests replace it; an empty function restores it.
double mainScreenScale();
void setMainScreenScaleSource(std::function<double()> source);

} // namespace SocialShareManager
