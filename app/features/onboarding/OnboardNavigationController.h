#pragma once

#include "platform/ui/NavigationController.h"

// Told when the onboarding has left the screen.
class OnboardNavigationControllerDelegate
{
public:
    virtual ~OnboardNavigationControllerDelegate() = default;
    virtual void onbardNavigationControllerDismissed() {}
};

// The navigation controller that carries the welcome flow. Every time its
// view has disappeared it tells its dismissDelegate, which brings up what
// follows the onboarding.
class OnboardNavigationController : public platform::ui::NavigationController
{
    Q_OBJECT

public:
    using platform::ui::NavigationController::NavigationController;

    // Not owned; the delegate outlives the onboarding (the app delegate).
    OnboardNavigationControllerDelegate *dismissDelegate() const { return m_dismissDelegate; }
    void setDismissDelegate(OnboardNavigationControllerDelegate *delegate) { m_dismissDelegate = delegate; }

protected:
    void viewDidDisappear(bool animated) override;

private:
    OnboardNavigationControllerDelegate *m_dismissDelegate = nullptr;
};
