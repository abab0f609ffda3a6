#pragma once

namespace platform::ui {
class ViewController;
}

// Screens that must do more than go back when their custom back button is
// tapped (save, ask, dismiss) implement this; the others just pop.
class LeftBarButtonItemHandler
{
public:
    virtual ~LeftBarButtonItemHandler() = default;
    virtual void didClickLeftBarButtonItem() = 0;
};

namespace ViewControllerUIViewController_UI {

// The navigation item's left button becomes the app's back arrow ("icBack"),
// which calls the screen's LeftBarButtonItemHandler when it has one, else
// didClickLeftBarButtonItem below.
void configureCustomNavigationBackButton(platform::ui::ViewController *controller);
// Pops the screen's navigation stack, animated.
void didClickLeftBarButtonItem(platform::ui::ViewController *controller);

} // namespace ViewControllerUIViewController_UI
