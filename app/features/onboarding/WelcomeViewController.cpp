/*
 * Builds the sign-in screen, lays it out by hand and routes its two ways onward. viewDidLoad
 * creates the views that viewDidLayoutSubviews later positions, so it has to run first. A tap on
 * the button goes through the replaceable sign-in starter or, when none is set, through
 * LoginManager; both receive the same completion, which dismisses the flow on success and does
 * nothing on an error. Skip leaves through the navigation controller instead, by pushing the
 * educational panel on top of this screen.
 */
#include "app/features/onboarding/WelcomeViewController.h"

#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/screenkit/global/AnalyticsText.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "app/screenkit/widgets/OnboardingStyle.h"
#include "app/screenkit/shell/NavigationBarAppearance.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QLabel>

using platform::ui::BundledFont;

namespace {

const QColor kSkipColor(177, 250, 0);
constexpr int kLogoWidth = 220;
constexpr int kLogoHeight = 110;
constexpr int kSignInButtonHeight = 48;
constexpr int kSignInButtonBottomSpace = 40;
constexpr int kMessageHeight = 66;

} // namespace

// The factory hands out shared pointers because signInButtonAction relies on weak_from_this: an
// instance without a shared owner would give an expired pointer, and a successful sign-in would
// then dismiss nothing.
void WelcomeViewController::registerInStoryboard()
{
    platform::ui::StoryboardRegistry::shared().registerController(
        kStoryboard, kIdentifier, [] { return std::make_shared<WelcomeViewController>(); });
}

void WelcomeViewController::viewDidLoad()
{
    QWidget *root = view();
    OnboardingStyle::fillBackground(root);
    // Created before its siblings, since Qt stacks later children above earlier ones: the picture
    // fills the whole view and would otherwise cover the logo, message and button.
    m_welcomeBkgImageView = new platform::ui::ImageView(root);
    m_welcomeBkgImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    m_welcomeBkgImageView->setImage(platform::ui::Image::named(QStringLiteral("welcomeBkgImage-568")));

    m_logoImageView = new platform::ui::ImageView(root);
    m_logoImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_logoImageView->setImage(platform::ui::Image::named(QStringLiteral("welcomeLogo")));

    m_messageLabel = ScreenLabel::make(
        root, {.font = BundledFont::systemFont(17), .alignment = Qt::AlignHCenter | Qt::AlignBottom, .wordWrap = true});
    m_messageLabel->setText(QStringLiteral("Sign in to save your workouts and follow your friends."));

    m_signInButton = OnboardingStyle::makeActionButton(root, QStringLiteral("Sign In"), kSignInButtonHeight);
    QObject::connect(m_signInButton, &QAbstractButton::clicked, this, [this] { signInButtonAction(); });

    auto skip = platform::ui::BarButtonItem::withTitle(QStringLiteral("Skip"), [this] { skipButtonAction(); },
                                                       platform::ui::BarButtonItem::Style::Plain);
    skip->setTintColor(kSkipColor);
    navigationItem().setRightBarButtonItem(skip);
}

void WelcomeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Without a navigation controller there is no bar to configure, and only the title is set.
    if (auto *navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
        NavigationBarAppearance::setTranslucentAppearance(navigation->navigationBar());
    }
    setTitle(Global::appDisplayName());
}

void WelcomeViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // The title is blank while another screen covers this one; viewWillAppear puts it back on each
    // return.
    setTitle(QString());
}

void WelcomeViewController::viewDidLayoutSubviews()
{
    QWidget *root = view();
    const int width = root->width();
    const int height = root->height();
    // Under a see-through bar the view starts at the top of the window; the
    // layout guide is the bar's bottom then.
    const auto *navigation = navigationController();
    const bool underBar = navigation && !navigation->isNavigationBarHidden() && root->y() == 0;
    const int topGuide = underBar ? platform::ui::NavigationBar::kHeight : 0;

    m_welcomeBkgImageView->setGeometry(0, 0, width, height);
    // Centred by halving the spare width: at 320 points the logo starts at (320 - 220) / 2 = 50.
    // Only the logo moves down with the guide; the background stays at the top so that it shows
    // through the bar.
    m_logoImageView->setGeometry((width - kLogoWidth) / 2, topGuide + kLogoTopSpace, kLogoWidth, kLogoHeight);
    // The lower part is stacked upwards from the bottom edge. In a view 568 high the button's top
    // is 568 - 40 - 48 = 480 and the message's is 480 - 24 - 66 = 390. The message thus ends at
    // 456, 24 above the button.
    const int buttonTop = height - kSignInButtonBottomSpace - kSignInButtonHeight;
    m_signInButton->setGeometry(32, buttonTop, width - 64, kSignInButtonHeight);
    m_messageLabel->setGeometry(24, buttonTop - kMessageToSignInButtonSpace - kMessageHeight, width - 48,
                                kMessageHeight);
}

void WelcomeViewController::skipButtonAction()
{
    auto panel = std::make_shared<KovaEducationalPanelViewController>();
    panel->setEducationalType(EducationalPanelTypeSignIn);
    panel->setDismissBlock([] {});
    if (auto *navigation = navigationController())
        navigation->pushViewController(panel, true);
}

void WelcomeViewController::signInButtonAction()
{
    // Whether this is the user's first sign-in, as it stood when they tapped.
    const QString firstLogin = yesNoStringFromBool(!Global::hasLoggedInBefore());
    // Held weakly so that a pending sign-in does not keep the screen alive; if it has gone by
    // then, the completion has nothing to dismiss.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    LoginManager::Completion completion = [weakSelf](const std::optional<platform::Error> &error) {
        if (error)
            return; // the welcome screen stays up
        // Dismissing touches the interface, so it moves to the main thread whichever thread
        // reports the end of the sign-in. The weak pointer is locked only there, after the hop.
        platform::Dispatch::runOnMainThread([weakSelf] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            // From the screen the welcome flow was presented over: the
            // sign-in screen may still be on its way out above the flow, and
            // dismissing from the welcome screen would take only that one.
            if (platform::ui::ViewController *presenter = self->presentingViewController())
                presenter->dismissViewControllerAnimated(false);
            else
                self->dismissViewControllerAnimated(false);
        });
    };
    // An injected starter replaces LoginManager entirely. The completion is moved into just one of
    // the two branches, so it must not be used after them.
    if (m_signInStarter)
        m_signInStarter(std::move(completion));
    else
        LoginManager::sharedInstance().loginWithCompletion(std::move(completion));
    // Logged once per tap and independent of the outcome: a failed attempt followed by another tap
    // gives two events.
    EventLogger::logEvent(QStringLiteral("LOGIN_SIGNIN_SCREEN_LOADED"), {{QStringLiteral("FIRST_LOGIN"), firstLogin}});
}
