#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;
class QObject;
class QWidget;

namespace platform::ui::KeyboardControl {

// Whether `text` is only pictures of an icon font: characters of the
// private use areas, with or without spaces. Such a caption is no name to
// read out; an empty text is not glyphs.
bool isGlyphOnly(const QString &text);

// The accessible name a control takes from its caption: the caption, or
// nothing when it is glyphs only (the control then needs a name of its own).
QString readableName(const QString &caption);

// The name a control made for `item` (a bar button item) is read by: the
// one its screen gave in the item's "accessibleName" property, else
// readableName(caption).
QString nameFor(const QObject &item, const QString &caption);

// The focus ring every keyboard-focused control shows: two points wide in
// `color`, a little see-through, rounded.
constexpr int kFocusRingWidth = 2;
QColor focusRingColor(const QColor &color);

// Keeps on `widget` whether its focus came by the keyboard (Tab or
// Backtab) while the person works with the keyboard: only then does it
// show its focus ring, as desktop programs do. Not when the window hands
// the focus to its first control on activation, nor when the focus moves
// on by itself after a press of the mouse (a focused control hidden as its
// screen goes); a press of the mouse puts a shown ring away. Also installs
// CoveredFocus: Tab never leaves the focus on a covered control.
void trackKeyboardFocus(QWidget *widget);
bool hasKeyboardFocus(const QWidget *widget);

// Makes a push button reachable by Tab (a click leaves the focus where it
// is) and pressed by Return, Enter and space while it has the focus. It
// does not become a dialog's default button.
void makeTabPressable(QAbstractButton *button);

// Style sheet rules that draw the focus ring of a push button made
// tab-pressable, in `color`.
QString focusRingStyle(const QColor &color);

} // namespace platform::ui::KeyboardControl
