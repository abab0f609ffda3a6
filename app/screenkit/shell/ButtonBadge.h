#pragma once

#include "platform/views/Button.h"
#include "platform/views/Image.h"

#include <QColor>

// Buttons in the current trainer's colours. Buttons honour the enlarged touch
// area of ViewGlobal::setHitTestEdgeInsets while enabled and shown (the
// platform button's own hit test). Main thread only.
namespace ButtonBadge {

// Pill button: the trainer's highlight colour behind the trainer's text
// colour (darkened where needed so that it reads), corners rounded by half
// the height.
void setupButtonForCurrentTrainer(platform::ui::Button *button);
void setBackgroundImageWithColor(platform::ui::Button *button, const QColor &color, unsigned state);
// On: corner radius half the current height and clipped; off: square.
void setRoundedCorner(platform::ui::Button *button, bool rounded);
// An image of the button's current size at scale 1 filled with `color`;
// null while the button has no size.
platform::ui::Image imageWithColor(const platform::ui::Button *button, const QColor &color);

} // namespace ButtonBadge
