#pragma once

#include <QIcon>

namespace WindowIcon {

// The program's icon for its windows and the task bar: the icon theme's
// when kova is installed there, else the bundle's picture at the sizes a
// window manager shows (16 to 256 pixels), scaled once. On X11 every window
// made (an alert too) sends each size of its icon to the server; the
// bundle's 2048-pixel picture made that a second's copy per alert, for a
// request the server refuses as too large.
QIcon make(const QString &desktopId);

} // namespace WindowIcon
