/*
 * Builds a screen that offers a store button and a tappable mail address. viewDidLoad creates the
 * views and reads the support address into m_email; viewDidLayoutSubviews then places them with
 * gaps scaled by rateHeight(). A tap on the address runs eMailSupport, which shows a composer with
 * this controller as its delegate, and the outcome comes back through mailComposeController.
 * Rating and closing both dismiss the screen, while finishing a mail closes only the composer.
 */
#include "app/features/onboarding/KovaRatePromptViewController.h"

#include "app/base/AppSettings.h"
#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/screenkit/global/Shared.h"
#include "app/services/network/UrlOpener.h"
#include "app/services/device/DeviceHardware.h"
#include "app/screenkit/widgets/OnboardingStyle.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/screenkit/shell/FontGlobal.h"
#include "app/screenkit/shell/ViewControllerGlobal.h"
#include "app/screenkit/widgets/TapLinkLabel.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/foundation/Bundle.h"
#include "platform/text/TextAttributes.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QLabel>
#include <QUrl>

#include <algorithm>

using platform::mail::MailComposeResult;
using platform::mail::MailComposeViewController;
using platform::ui::BundledFont;

namespace {

const QColor kAddressColor(31, 182, 199);
// Sizes in points that are not scaled by rateHeight(); only the gaps between the views are.
// kEmailLabelHeight is a minimum, the others are exact.
constexpr int kLoveLabelHeight = 34;
constexpr int kRateLabelHeight = 44;
constexpr int kStarViewHeight = 30;
constexpr int kStarViewWidth = 180;
constexpr int kRateButtonHeight = 44;
constexpr int kEmailLabelHeight = 70;

} // namespace

void KovaRatePromptViewController::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    hideBgImageView();
    QWidget *root = view();
    OnboardingStyle::fillBackground(root);

    m_loveLabel = ScreenLabel::make(
        root,
        {.font = BundledFont::boldSystemFont(28), .alignment = Qt::AlignHCenter | Qt::AlignTop, .wordWrap = true});
    m_loveLabel->setText(QStringLiteral("Loving %1?").arg(Global::appDisplayName()));
    m_rateLabel = ScreenLabel::make(
        root, {.font = BundledFont::systemFont(16), .alignment = Qt::AlignHCenter | Qt::AlignTop, .wordWrap = true});
    m_rateLabel->setText(QStringLiteral("Help other runners find us: rate the app in the store."));
    m_starView = new platform::ui::ImageView(platform::ui::Image::named(QStringLiteral("imgRateStars")), root);
    m_starView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);

    m_rateButton = OnboardingStyle::makeActionButton(root, QStringLiteral("Rate Now"), kRateButtonHeight);
    // Round ends: half the height, clipped.
    m_rateButton->setCornerRadius(kRateButtonHeight / 2.0);
    QObject::connect(m_rateButton, &QAbstractButton::clicked, this, [this] { didClickRateButton(); });
    m_closeButton = OnboardingStyle::makeCloseButton(root);
    QObject::connect(m_closeButton, &QAbstractButton::clicked, this, [this] { didClickCloseButton(); });

    // Kept in a member because eMailSupport uses it as the recipient, so the address shown and the
    // address written to are the same string.
    m_email = AppSettings::stringValue(AppSettings::kSupportEmail);
    platform::ui::ParagraphStyle centred;
    centred.alignment = platform::ui::TextAlignment::Center;
    // Both runs share font and centring and differ only in colour. The lambda holds centred by
    // reference, so it must not outlive this method.
    const auto attributes = [&centred](const QColor &color) {
        return platform::ui::TextAttributes{
            {platform::ui::TextAttribute::Font, BundledFont::systemFont(14)},
            {platform::ui::TextAttribute::ForegroundColor, color},
            {platform::ui::TextAttribute::ParagraphStyle, QVariant::fromValue(centred)},
        };
    };
    platform::ui::TextAttributes addressAttributes = attributes(kAddressColor);
    // Only this run carries the attribute, so a tap on the words before the address does not open
    // the composer.
    addressAttributes.insert(FontGlobal::kTappableAttribute, true);
    platform::ui::MutableAttributedString text(kEmailText, attributes(Qt::white));
    text.append(platform::ui::AttributedString(m_email, addressAttributes));
    m_emailLabel = new TapLinkLabel(root);
    m_emailLabel->setNumberOfLines(0);
    // The address is the one link: the tappable run. Handles are not looked
    // for, so the "@" inside the address starts none; tappable runs are
    // gathered as long as the hashtag kind is on.
    m_emailLabel->setLinkDetectionTypes(TapLinkLabel::kLinkDetectionHashtag);
    m_emailLabel->setSelectedLinkBackgroundColor(QColor()); // no tap highlight
    m_emailLabel->setTappableTextLinkTapHandler(
        [this](TapLinkLabel *, const QString &, platform::ui::TextRange, const QVariantMap &) { eMailSupport(); });
    m_emailLabel->setAttributedText(text);
}

// Works out every position afresh from the view's current size, so a repeated pass builds on
// nothing left by the last one. It needs the views that viewDidLoad created.
void KovaRatePromptViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    // The "×" at the top is read first, then the action below it: set once
    // the screen is in its window, whose chain it joins.
    QWidget::setTabOrder(m_closeButton, m_rateButton);
    const double rate = rateHeight();
    m_loveLabelTopConstraint = kLoveLabelTop * rate;
    m_rateLabelTopConstraint = kRateLabelTop * rate;
    m_starViewTopConstraint = kStarViewTop * rate;
    m_rateButtonTopConstraint = kRateButtonTop * rate;
    m_emailLabelBottomConstraint = kEmailLabelBottom * rate;

    // Each top space is measured from the bottom of the view above it.
    const int width = view()->width();
    const int height = view()->height();
    // For example, at 320 x 568 points and a rate of 1, the headline starts at 102, the text below
    // it at 102 + 34 + 87 = 223, the stars at 223 + 44 + 23 = 290 and the button at 290 + 30 + 39
    // = 359. int() drops fractions, so a gap of 112.2 counts as 112.
    int y = int(m_loveLabelTopConstraint);
    m_loveLabel->setGeometry(20, y, width - 40, kLoveLabelHeight);
    y += kLoveLabelHeight + int(m_rateLabelTopConstraint);
    m_rateLabel->setGeometry(30, y, width - 60, kRateLabelHeight);
    y += kRateLabelHeight + int(m_starViewTopConstraint);
    m_starView->setGeometry((width - kStarViewWidth) / 2, y, kStarViewWidth, kStarViewHeight);
    y += kStarViewHeight + int(m_rateButtonTopConstraint);
    m_rateButton->setGeometry(50, y, width - 100, kRateButtonHeight);
    // The label grows upwards when its text needs more than the design
    // height (a narrow screen), so the address is always laid out, drawn and
    // tappable.
    const int emailWidth = width - 40;
    const int emailHeight = std::max(
        kEmailLabelHeight,
        static_cast<int>(m_emailLabel->textRectForBounds(QRectF(0, 0, emailWidth, height), 0).height()));
    // Placed from the bottom edge, unlike the views above. With a height of 568 and a rate of 1
    // the lower edge stays at 568 - 82 = 486; a label 70 high then starts at 416, one 80 high at
    // 406.
    m_emailLabel->setGeometry(20, height - int(m_emailLabelBottomConstraint) - emailHeight, emailWidth,
                              emailHeight);
    m_closeButton->setGeometry(OnboardingStyle::closeButtonLeft(width), OnboardingStyle::closeButtonTop(*this),
                               OnboardingStyle::kCloseButtonSize, OnboardingStyle::kCloseButtonSize);
}

// The app counts as rated from the tap on: the flag is saved before the store page opens, and
// neither the result of openURL nor an actual rating is looked at.
void KovaRatePromptViewController::didClickRateButton()
{
    UserDefaultsExtension::saveIsRatedApp(true);
    const QString &key = Shared::isKOVA() ? AppSettings::kAppStoreURL : AppSettings::kSiblingAppStoreURL;
    UrlOpener::current()->openURL(QUrl(AppSettings::stringValue(key)));
    dismissViewControllerAnimated(true);
}

// Leaves the rated flag as it was, unlike the rate button.
void KovaRatePromptViewController::didClickCloseButton()
{
    dismissViewControllerAnimated(true);
}

// Each value is filled into its own piece of text before the pieces are joined, so a "%1" inside
// one value cannot be taken for the placeholder of the next.
QString KovaRatePromptViewController::feedbackBody()
{
    QString body = QStringLiteral("\n\n\n\n\nApp Version: %1\n").arg(platform::Bundle::main().shortVersion());
    body += QStringLiteral("OS Version: %1\n").arg(DeviceHardware::desktopSystemName());
    body += QStringLiteral("Device: %1\n").arg(DeviceHardware::desktopMachineName());
    body += QStringLiteral("Log: %1\n").arg(Global::identifierForVendorString());
    return body;
}

void KovaRatePromptViewController::eMailSupport()
{
    // Checked before a composer is built: without a mail account the user gets an explanation and
    // the prompt stays as it is.
    if (!MailComposeViewController::canSendMail()) {
        GlobalAlerts::alertWithTitle(QStringLiteral("Mail not set up"),
                               QStringLiteral("Sorry - you cannot send mail because you have not yet configured an "
                                              "email account in the Mail app. Please do that and then try again."));
        return;
    }
    auto composer = std::make_shared<MailComposeViewController>();
    // The delegate is set before the composer is shown, so that its result reaches
    // mailComposeController, which also has to close it.
    composer->setMailComposeDelegate(this);
    composer->setSubject(kMailSubject);
    composer->setToRecipients({m_email});
    composer->setMessageBody(feedbackBody(), false);
    ViewControllerGlobal::presentComposeViewController(this, composer);
}

// The composer is closed first, whatever the result, before an alert is asked for. A result other
// than Failed or Sent closes it without a message. The choice rests on result alone; error is not
// read.
void KovaRatePromptViewController::mailComposeController(MailComposeViewController &controller,
                                                         MailComposeResult result,
                                                         const std::optional<platform::Error> &error)
{
    controller.dismissViewControllerAnimated(true);
    // A mail that did not go out is not thanked for: the user is told so.
    if (result == MailComposeResult::Failed) {
        GlobalAlerts::alertWithTitle(QStringLiteral("Mail not sent"),
                               QStringLiteral("Your feedback could not be sent. Please try again later."));
    } else if (result == MailComposeResult::Sent) {
        platform::ui::AlertView::showOnMainThread({QStringLiteral("Thanks!"),
                                                   QStringLiteral("Thank you for sharing your feedback."), nullptr,
                                                   QStringLiteral("You're welcome"),
                                                   {},
                                                   platform::ui::AlertViewStyle::Default});
    }
}
