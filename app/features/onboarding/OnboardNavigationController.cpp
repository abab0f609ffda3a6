/*
 * Passes the view's disappearance on to the delegate, once the base class has handled it.
 */
#include "app/features/onboarding/OnboardNavigationController.h"

void OnboardNavigationController::viewDidDisappear(bool animated)
{
    NavigationController::viewDidDisappear(animated);
    if (m_dismissDelegate)
        m_dismissDelegate->onbardNavigationControllerDismissed();
}
