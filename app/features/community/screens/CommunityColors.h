#pragma once

#include <QColor>

// Colours of the community screens, given as fractions the way the design
// states them. The design has components above 1 (blue 234/225); they draw
// as 1, and anything below 0 as 0.
namespace CommunityColors {

QColor clampedColor(double red, double green, double blue, double alpha = 1.0);

// Names and texts of posts: 49/255, 55/255, 65/225.
QColor slateTextColor();
// Notes such as "View all": 116/255, 130/255, 136/225, darkened to read.
QColor greyNoteColor();

} // namespace CommunityColors
