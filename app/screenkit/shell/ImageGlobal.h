#pragma once

#include "app/screenkit/shell/RectCorner.h"
#include "platform/views/Image.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

// Images built from colours, shapes and text, so screens can take their look
// from the trainer's colours instead of image files. Unless said otherwise an
// image is transparent where nothing is drawn and made at the screen's scale.
// Empty sizes give a null image.
namespace ImageGlobal {

// Pixels per point of the main screen (1 when there is none).
double screenScale();

platform::ui::Image imageWithColor(const QColor &color, const QSizeF &size);
// A rectangle with all corners rounded by `cornerRadius`.
platform::ui::Image rectImageWithSize(const QSizeF &size, const QColor &color, double cornerRadius);
// A rectangle with only the `corners` rounded, by the elliptic `cornerRadii`.
platform::ui::Image rectImageWithSize(const QSizeF &size, const QColor &color, unsigned corners,
                                      const QSizeF &cornerRadii);
// A (2r + 1)-point square rounded by r that stretches only in its middle
// point, for backgrounds of any size.
platform::ui::Image resizableRectImageWithColor(const QColor &color, double cornerRadius);

// `image` with a rounded rectangle of its full size filled with `color`
// drawn over it, at the image's own size and scale.
platform::ui::Image imageOverlayedByColor(const platform::ui::Image &image, const QColor &color,
                                          double cornerRadius);
// `image` made to stretch only in its central point.
platform::ui::Image resizableImage(const platform::ui::Image &image);

// The package file "name.type" read directly (no cache), never tinted; null
// when the file is missing or unreadable.
platform::ui::Image imageFromResource(const QString &name, const QString &type = QStringLiteral("png"));
// The package image `name` scaled to `size`, at scale 1.
platform::ui::Image imageWithImageName(const QString &name, const QSizeF &size);
// The package image `name` as a tinted icon: its shape filled with `color`.
platform::ui::Image imageWithImageName(const QString &name, const QColor &bgColor);

// A disc of diameter min(w, h) filled with `bgColor`, centred, with `text`
// in white on one line across its middle, truncated at the tail. The line
// width is accepted for callers' sake and not drawn.
platform::ui::Image imageWithText(const QString &text, const QColor &bgColor, const QSizeF &size);
platform::ui::Image imageWithText(const QString &text, const QFont &font, const QColor &bgColor,
                                  const QSizeF &size, double lineWidth = 2.0);
platform::ui::Image circleWithText(const QString &text, const QFont &font, const QColor &bgColor, double diameter);

} // namespace ImageGlobal
