#pragma once

#include <QAccessible>

#include <functional>

class QWidget;

// What a screen reader learns of a view that takes taps in place of a
// control (ViewGlobal::addTapAction on a label or a map): a control of
// `role` (a link where the tap opens a page), named by its accessible name,
// else by the text it shows, whose press action does `press`, the tap's own
// work (not while the view is disabled).
namespace TapTargetAccessible {

// Call before a reader first asks for the view; again replaces the role
// and the press.
void readAs(QWidget *view, QAccessible::Role role, std::function<void()> press);

// Makes the view (read as above) a stop of Tab, ringed while the keyboard
// is on it, that Return, Enter and space press as a tap would; a held
// key's repeats press nothing. A click leaves the focus where it is.
void pressByKeys(QWidget *view);

} // namespace TapTargetAccessible
