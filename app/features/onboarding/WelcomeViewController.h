#pragma once

#include "app/services/account/LoginManager.h"
#include "platform/ui/ViewController.h"

#include <QString>

#include <functional>

class QLabel;

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// The screen a signed-out user meets on the first launch, at the root of an
// OnboardNavigationController: sign in, or "Skip" to a panel that says where
// signing in is found later.
class WelcomeViewController : public platform::ui::ViewController
{
    Q_OBJECT

public:
    static inline const QString kStoryboard = QStringLiteral("WorkoutStoryboard");
    static inline const QString kIdentifier = QStringLiteral("WelcomeViewController");
    // Makes the screen available from the storyboard registry.
    static void registerInStoryboard();

    // Starts a sign-in and reports its end; LoginManager's by default.
    using SignInStarter = std::function<void(LoginManager::Completion completion)>;
    void setSignInStarter(SignInStarter starter) { m_signInStarter = std::move(starter); }

    static constexpr int kLogoTopSpace = 56;
    static constexpr int kMessageToSignInButtonSpace = 24;

    // Pushes the sign-in panel; closing it ends the onboarding.
    void skipButtonAction();
    // Signs in; a successful sign-in ends the onboarding, a failed one
    // leaves this screen up.
    void signInButtonAction();

    platform::ui::ImageView *welcomeBkgImageView() const { return m_welcomeBkgImageView; }
    platform::ui::Button *signInButton() const { return m_signInButton; }
    QLabel *messageLabel() const { return m_messageLabel; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    SignInStarter m_signInStarter;
    platform::ui::ImageView *m_welcomeBkgImageView = nullptr;
    platform::ui::ImageView *m_logoImageView = nullptr;
    QLabel *m_messageLabel = nullptr;
    platform::ui::Button *m_signInButton = nullptr;
};
