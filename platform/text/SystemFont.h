#pragma once

#include <QFont>
#include <QString>

namespace platform::ui {

// The family of the system font: the font bundled with the app, so text
// measures the same on every machine.
QString systemFontFamily();

// The system font of `size` points. Screens are laid out in points, one point
// per logical pixel, so the size is a pixel size (rounded, at least 1).
QFont systemFontOfSize(double size, QFont::Weight weight = QFont::Normal);

} // namespace platform::ui
