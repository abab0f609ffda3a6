#pragma once

#include "platform/ui/ViewController.h"

// A panel that slides up from the bottom edge of the key window, over every
// screen, and away again. Both moves are queued to the main thread in the
// order asked, so a panel shown after another was hidden slides in once the
// other has gone.
class SlidingModalViewController : public platform::ui::ViewController
{
public:
    virtual void showModal();
    virtual void hideModal();
    // Whether the panel is in the window now.
    bool isShowingModal() const;
};
