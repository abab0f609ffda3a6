#pragma once

#include "platform/ui/ViewController.h"

// Puts the top screen of `screen`'s navigation controller where the bar's
// current translucency says (under a see-through bar, below an opaque one)
// once the running push or pop has ended: a push places the arriving screen
// by the translucency of its start, before that screen set its own.
void relayoutUnderNavigationBar(platform::ui::ViewController &screen);
