/*
 * Supplies the race sign-up screen that the post-workout chain pushes, taken from the storyboard
 * registry or, failing that, a placeholder with a close button. The result is never null, which
 * matters because dismissModalView pushes it unchecked.
 */
#include "app/screenkit/postworkout/SignUpEventPrompt.h"

#include "app/screenkit/postworkout/KovaWorkoutBasePopModalViewController.h"
#include "app/screenkit/widgets/OnboardingStyle.h"
#include "app/screenkit/shell/KovaTabPlaceholderViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Button.h"

namespace {

// The button is created in viewDidLoad and placed in viewDidLayoutSubviews, so loading has to come
// first.
class SignUpEventPlaceholder : public KovaTabPlaceholderViewController
{
public:
    SignUpEventPlaceholder()
        : KovaTabPlaceholderViewController(QStringLiteral("Race Sign-Up"))
    {
    }

protected:
    void viewDidLoad() override
    {
        KovaTabPlaceholderViewController::viewDidLoad();
        m_closeButton = OnboardingStyle::makeCloseButton(view());
        // `this` as the context object drops the connection when the screen is destroyed.
        QObject::connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
            // Inside a navigation stack the dismissal goes through the navigation controller;
            // shown alone, the screen dismisses itself.
            if (auto *navigation = navigationController())
                navigation->dismissViewControllerAnimated(true);
            else
                dismissViewControllerAnimated(true);
        });
    }
    void viewDidLayoutSubviews() override
    {
        KovaTabPlaceholderViewController::viewDidLayoutSubviews();
        m_closeButton->setGeometry(OnboardingStyle::closeButtonLeft(view()->width()),
                                   OnboardingStyle::closeButtonTop(*this), OnboardingStyle::kCloseButtonSize,
                                   OnboardingStyle::kCloseButtonSize);
    }

private:
    platform::ui::Button *m_closeButton = nullptr;
};

} // namespace

namespace SignUpEventPrompt {

std::shared_ptr<platform::ui::ViewController> make()
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    const QString storyboard = KovaWorkoutBasePopModalViewController::kSignUpEventStoryboard;
    const QString identifier = KovaWorkoutBasePopModalViewController::kSignUpEventIdentifier;
    if (registry.contains(storyboard, identifier)) {
        // A registered name may still give null, and then the placeholder below is used.
        if (auto screen = registry.instantiate(storyboard, identifier))
            return screen;
    }
    return std::make_shared<SignUpEventPlaceholder>();
}

} // namespace SignUpEventPrompt
