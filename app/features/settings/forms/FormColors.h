#pragma once

#include <QColor>

// The colours of the form's rows, and a colour made from components the way
// the app states them (fractions, some of them above 1).
namespace FormColors {

// Components above 1 (232/225 and the like) are clamped to 1: passed on
// unchanged Qt would make an extended-range colour that draws unlike sRGB.
QColor rgbF(double red, double green, double blue, double alpha = 1.0);

inline QColor labelColor() { return QColor(49, 55, 65); }
// Values and the Done of the field bar read on white and on the form's grey:
// deeper tones of the design's slate and amber.
inline QColor valueColor() { return QColor(94, 106, 111); }
inline QColor invalidLabelColor() { return QColor(Qt::black); }
inline QColor formBackground() { return QColor(242, 242, 242); }
inline QColor continueBackground() { return QColor(240, 166, 51); }
inline QColor doneTint() { return QColor(153, 94, 0); }
inline QColor rollupChevron() { return QColor(250, 101, 7); }

} // namespace FormColors
