#pragma once

class QRect;
class QWidget;

// The keyboard's focus goes only where a person can see it. Tab, Backtab
// and a window's activation never leave the focus on a control that another
// widget of its window covers (a child screen laid over it, a sheet over
// the whole window): it goes on along the focus chain to the next control
// in sight, or nowhere. A modal overlay (a sheet, a sliding panel) takes the
// focus as it opens and gives it back as it closes.
namespace platform::ui::CoveredFocus {

// Whether a widget of its window other than `widget` (and its children)
// lies over the middle of what its ancestors let show of it. A widget
// scrolled or slid out of sight is not covered: it shows nowhere.
bool isCovered(const QWidget *widget);

// The control of `window` that Tab reaches and nothing covers whose middle
// lies nearest to the middle of `place` (in the window's coordinates): where
// the focus goes when the control that held it there went away. Null when
// the window has none in sight.
QWidget *nearestInSight(QWidget *window, const QRect &place);

// Installs the rule for Tab, Backtab and activation on the application;
// safe to call again (KeyboardControl's tracking calls it).
void install();

// Remembers the widget that has the focus, and where it stands, as
// `overlay` (a sheet, a presented screen) opens over it.
void remember(QWidget *overlay);
// Gives the focus to the first control in `overlay` that Tab reaches,
// remembering the widget that had it.
void takeInto(QWidget *overlay);
// Takes the focus off the overlay's controls without handing it on: call
// it just before the overlay hides, which would otherwise hand it along the
// chain to a control beneath first (a list's row control, which moves the
// list's keyboard row there).
void letGo(QWidget *overlay);
// Gives the focus back to that widget when it is in sight again, else (it
// went away, or hides now) to the control in sight nearest to where it
// stood, so the place is never lost; call it once the overlay is hidden.
// Nothing when nobody had the focus.
void giveBack(QWidget *overlay);

} // namespace platform::ui::CoveredFocus
