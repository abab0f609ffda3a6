#pragma once

#include "app/base/foundation/ReadableColor.h"
#include "platform/views/FontMetrics.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

// The detail page's colours, as the design gives them (components above 1
// are clamped by QColor::fromRgbF, as the phone's colour constructor does).
namespace EventDetailStyle {

inline QColor white() { return QColor::fromRgbF(1, 1, 1, 1); }
inline QColor lineGrey() { return QColor::fromRgbF(0.9255f, 0.9255f, 1.0f, 1); }
inline QColor frameGrey() { return QColor::fromRgbF(0.9059f, 0.9059f, 1.0f, 1); }
inline QColor paleGrey() { return QColor::fromRgbF(0.9490f, 0.9490f, 1.0f, 1); }
// The register and sign-up buttons' fill: the design's orange darkened
// (hue kept) until their white titles, 19-point bold, read on it.
inline QColor registerOrange()
{
    return QColor(
        ReadableColor::darkenedToRead(QColor::fromRgbF(0.9922f, 0.5804f, 0.1689f, 1), Qt::white, 3.0).rgb());
}
inline QFont registerTitleFont() { return platform::ui::BundledFont::boldSystemFont(19); }
inline QColor favoritedRed() { return QColor::fromRgbF(0.9882f, 0.2745f, 0.24f, 1); }
// The captions' grey, darkened (hue kept) until their 12-point type reads.
inline QColor aboutTitleGrey()
{
    return QColor(ReadableColor::darkenedToRead(QColor::fromRgbF(0.6510f, 0.6510f, 0.7378f, 1), Qt::white, 5.0).rgb());
}

} // namespace EventDetailStyle
