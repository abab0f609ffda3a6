#pragma once

#include <QColor>

// The two colours the phone app and the watch app agree on. The phone app
// does not draw with them; they travel with the shared workout state.
namespace ColorShared {

QColor watchRedColor();
QColor watchGreenColor();

} // namespace ColorShared
