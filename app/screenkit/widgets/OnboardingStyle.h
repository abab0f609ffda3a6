#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace platform::ui {
class Button;
class ViewController;
} // namespace platform::ui

// The look the welcome flow and the prompts share: navy ground, white text,
// lime call-to-action buttons.
namespace OnboardingStyle {

inline const QColor kNavy(12, 35, 64);
inline const QColor kLime(177, 250, 0);

// Fills `view` with navy where nothing else is drawn.
void fillBackground(QWidget *view);
// A rounded lime button with a navy title.
platform::ui::Button *makeActionButton(QWidget *parent, const QString &title, int height);
// The "×" in the top-right corner of a prompt.
platform::ui::Button *makeCloseButton(QWidget *parent);
// Where the close button sits in a view `width` points wide.
constexpr int kCloseButtonSize = 44;
constexpr int kCloseButtonTop = 20;
inline int closeButtonLeft(int width) { return width - kCloseButtonSize - 8; }
// The close button's top in `screen`'s view: kCloseButtonTop, or the bottom
// edge of the navigation bar when the screen's navigation controller shows
// its bar over the view, so that the whole button can be seen and tapped.
int closeButtonTop(const platform::ui::ViewController &screen);

} // namespace OnboardingStyle
