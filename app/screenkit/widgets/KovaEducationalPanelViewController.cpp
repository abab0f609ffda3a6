/*
 * Shows one of several full-screen messages, picked by the educational type, with a button that
 * closes it. Loading the view creates the widgets and fills them from contentForType(), layout
 * places them in proportion to the view's height, and the button and Escape both end in
 * didClickCloseButton(). The type is read for the texts and picture only while the view loads, so
 * it has to be set before then. The navigation bar is matched to the type at loading and again at
 * each appearance.
 */
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"

#include "app/screenkit/global/Shared.h"
#include "app/screenkit/widgets/EscapeCloses.h"
#include "app/screenkit/widgets/OnboardingStyle.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QLabel>

using platform::ui::BundledFont;

namespace {
// Used for both the button's corner radius and its laid-out height; the two must agree for the
// ends to stay half circles (radius 22).
constexpr int kDismissButtonHeight = 44;
constexpr int kTextMargin = 24;
// Title top and subtitle spacing are measured on a view 568 high and scaled with the real height
// in viewDidLayoutSubviews().
constexpr double kTitleTop = 64;
constexpr double kSubTitleSpacing = 8;
} // namespace

KovaEducationalPanelViewController::Content KovaEducationalPanelViewController::contentForType(int type)
{
    switch (type) {
    case EducationalPanelTypeConnectFriends:
        return {QStringLiteral("Connect with friends and follow their progress!"), BundledFont::boldSystemFont(32),
                QStringLiteral("imgConnectFriends.png")};
    case EducationalPanelTypeKeyFeatures:
        return {QStringLiteral("Check out some key features"), BundledFont::boldSystemFont(32),
                QStringLiteral("imgKeyFeature.png")};
    case EducationalPanelTypeSignIn:
        return {QStringLiteral("You can always Sign In to your account from Settings to save all of your workouts"),
                BundledFont::systemFont(18), QStringLiteral("imgSignIn.png")};
    case EducationalPanelTypeSignUpEvents:
        return {QStringLiteral("Sign up today!"), BundledFont::boldSystemFont(32),
                QStringLiteral("imgSignUpEvents.png")};
    // Shares its branch with default, so an unknown number still yields a complete Content.
    case EducationalPanelTypeAudioCues:
    default:
        return {QStringLiteral("To hear audio cues"), BundledFont::boldSystemFont(32),
                QStringLiteral("imgHearAudioCues.png")};
    }
}

void KovaEducationalPanelViewController::viewDidLoad()
{
    QWidget *root = view();
    OnboardingStyle::fillBackground(root); // shows while the picture is missing
    // Created before the labels and the button: later siblings are stacked above earlier ones, so
    // the picture stays behind them.
    m_bgImageView = new platform::ui::ImageView(root);
    m_bgImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    const Content content = contentForType(m_educationalType);
    m_titleLabel = ScreenLabel::make(
        root, {.font = content.titleFont, .alignment = Qt::AlignHCenter | Qt::AlignTop, .wordWrap = true});
    m_subTitleLabel = ScreenLabel::make(
        root, {.font = BundledFont::systemFont(17), .alignment = Qt::AlignHCenter | Qt::AlignTop, .wordWrap = true});
    // Hidden unless the sign-up type below gives it a text; layout still places it either way.
    m_subTitleLabel->hide();
    m_dismissButton = OnboardingStyle::makeActionButton(root, QStringLiteral("Got it"), kDismissButtonHeight);
    QObject::connect(m_dismissButton, &QAbstractButton::clicked, this, [this] { didClickCloseButton(); });
    // Escape closes the panel as its button does.
    EscapeCloses::install(root, [this] { didClickCloseButton(); });

    m_titleLabel->setText(content.title);
    m_bgImageView->setImage(platform::ui::Image::named(content.imageName));

    // Runs after the common setup because it replaces the "Got it" title and reveals the subtitle
    // made above.
    if (m_educationalType == EducationalPanelTypeSignUpEvents) {
        m_dismissButton->setTitle(QStringLiteral("Dismiss"));
        m_subTitleLabel->setText(
            QStringLiteral("Put your training to use and sign up for a %1!").arg(Shared::string5Kor10K()));
        m_subTitleLabel->show();
    }
    showNavigationBarForType();
}

void KovaEducationalPanelViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // A panel whose view was made before it joined its navigation controller
    // still gets the bar its type asks for.
    showNavigationBarForType();
}

// Sets the bar both ways, so a bar hidden for the sign-in type comes back for a panel of another
// type. Without a navigation controller it does nothing, which is why viewWillAppear() tries
// again.
void KovaEducationalPanelViewController::showNavigationBarForType()
{
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(m_educationalType == EducationalPanelTypeSignIn);
}

void KovaEducationalPanelViewController::viewDidLayoutSubviews()
{
    const int width = view()->width();
    const int height = view()->height();
    // A view 1136 high gives rate 2: the title starts at 128, the subtitle 16 below the title's
    // end and the button at 976. Side margins, fonts and the button's height are not scaled.
    const double rate = height / 568.0;
    m_bgImageView->setGeometry(0, 0, width, height);
    // The title starts clear of the navigation bar the other types show over
    // the picture. Each text gets the height its wrapped lines need, and the
    // subtitle follows right under the title, so that no line is cut and
    // both stay above the drawing in the middle of the picture.
    const int textWidth = width - 2 * kTextMargin;
    const int titleTop = int(kTitleTop * rate);
    // The height depends on the wrapping width, so the text must already be set; viewDidLoad()
    // does that. The subtitle's top then builds on this result.
    const int titleHeight = m_titleLabel->heightForWidth(textWidth);
    m_titleLabel->setGeometry(kTextMargin, titleTop, textWidth, titleHeight);
    const int subTitleTop = titleTop + titleHeight + int(kSubTitleSpacing * rate);
    m_subTitleLabel->setGeometry(kTextMargin, subTitleTop, textWidth, m_subTitleLabel->heightForWidth(textWidth));
    m_dismissButton->setGeometry(40, height - int(80 * rate), width - 80, kDismissButtonHeight);
}

void KovaEducationalPanelViewController::didClickCloseButton()
{
    // The completion captures a copy of the block and not the panel, so it does not depend on the
    // panel still existing when the dismissal ends. An unset block is skipped.
    std::function<void()> block = m_dismissBlock;
    dismissViewControllerAnimated(true, [block] {
        if (block)
            block();
    });
}
