#pragma once

#include <QString>

class QAbstractButton;
class QObject;
class QPainter;
class QRectF;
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

// The focus ring: two lines, each kFocusRingWidth points wide, inside the
// edge of `bounds` — a near-black one along the edge and a white one within
// it — so that one of them reads at 4:1 or more against whatever colour the
// control or its screen draws there. Drawn by the widgets tracked below;
// public for a widget that rings a part of itself (a picker's wheel).
constexpr int kFocusRingWidth = 2;
void paintFocusRing(QPainter &painter, const QRectF &bounds, double radius = 6.0);

// How a tracked widget's focus ring is drawn: over the widget once it has
// drawn itself (a tracked widget's children may cover it), or by the widget.
enum class FocusRingDrawing { OverTheWidget, ByTheWidget };

// Keeps on `widget` whether it shows where the keyboard's focus is: it
// shows its ring while it has the focus, unless the person's last input in
// its window was the mouse (or a touch) — so not when the focus moves on by
// itself after a click, and a click puts a shown ring away. No ring shows in
// a window until the person first presses a key in it: then the control
// holding the focus shows its ring, as does the one holding the focus when
// the person turns back to the keyboard, for Return presses it. A window and those opened over it count
// as one: an alert opened by a click, and the window the person comes back
// to from an alert answered by a click, show no ring until a key.
// Also installs CoveredFocus: Tab never leaves the focus on a covered
// control.
void trackKeyboardFocus(QWidget *widget, FocusRingDrawing drawing = FocusRingDrawing::OverTheWidget);
bool hasKeyboardFocus(const QWidget *widget);
// Whether the person's last input in `widget`'s window was the mouse (or a
// touch), as the tracking above keeps it.
bool lastInputWasPointer(const QWidget *widget);

// Makes a push button reachable by Tab (a click leaves the focus where it
// is) and pressed by Return, Enter and space while it has the focus. It
// does not become a dialog's default button.
void makeTabPressable(QAbstractButton *button);

} // namespace platform::ui::KeyboardControl
