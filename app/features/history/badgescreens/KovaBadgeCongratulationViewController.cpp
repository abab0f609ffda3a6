/*
 * Builds the badge pop-up, fills it from the badge and the user, and switches its wording between
 * the user's own view and one that names the user. viewDidLoad creates the widgets and calls
 * showTexts; setIsForShare calls it again for the shared picture and hides the buttons there. User
 * and badge must be set before the view loads, since the image and the badge's name are filled in
 * only then.
 */
#include "app/features/history/badgescreens/KovaBadgeCongratulationViewController.h"

#include "app/features/history/badgescreens/BadgeScreenStyle.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"

#include <QLabel>

namespace {
// Design frames on the 320 x 568 screen.
const QRect kLogoFrame(20, 28, 36, 36);
// Frames are x, y, width and height. The rows from the title down are centred, as in 20 + 280 + 20
// = 320 or 80 + 160 + 80 = 320.
const QRect kAppNameFrame(64, 28, 180, 36);
const QRect kTitleFrame(20, 100, 280, 36);
const QRect kDetailFrame(20, 138, 280, 22);
const QRect kBadgeFrame(80, 178, 160, 160);
const QRect kNameFrame(20, 350, 280, 28);
const QRect kMessageFrame(30, 382, 260, 66);
} // namespace

void KovaBadgeCongratulationViewController::viewDidLoad()
{
    QWidget *root = view();
    // Background and veil come first: Qt stacks a later child above its earlier siblings, so what
    // is created below shows over them.
    bgImageView();
    addBackgroundVeil();
    m_logoImageView = new platform::ui::ImageView(root);
    m_logoImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_logoImageView->setImage(platform::ui::Image::named(QStringLiteral("app_icon_1024")));

    // The product title, white, its first letter in lime.
    m_appNameLabel = new QLabel(root);
    m_appNameLabel->setTextFormat(Qt::RichText);
    // Starts from the label's own font, so only the size changes and the family stays.
    QFont nameFont = m_appNameLabel->font();
    nameFont.setPixelSize(20);
    m_appNameLabel->setFont(nameFont);
    m_appNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With "Kova Run" the "K" gets kLime, written by name() as "#b1fe00", and "ova Run" gets
    // white. Both parts are escaped because the label reads its text as HTML.
    m_appNameLabel->setText(QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:#ffffff\">%3</span>")
                                .arg(kLime.name(), kProductTitle.left(1).toHtmlEscaped(),
                                     kProductTitle.mid(1).toHtmlEscaped()));

    m_closeButton = addCloseButton([this] { didClickCloseButton(); });

    m_titleLabel =
        ScreenLabel::make(root, {.font = BadgeScreenStyle::font(28, QFont::Bold), .alignment = Qt::AlignCenter});
    m_earnedDetailLabel =
        ScreenLabel::make(root, {.font = BadgeScreenStyle::font(16, QFont::Normal), .alignment = Qt::AlignCenter});
    m_badgeImageView = addBadgeImageView();
    m_nameLabel =
        ScreenLabel::make(root, {.font = BadgeScreenStyle::font(20, QFont::DemiBold), .alignment = Qt::AlignCenter});
    m_messageLabel = addMessageLabel();
    m_shareButton = addShareButton();

    // Without a badge the image, name and message stay empty, while title and detail are still
    // set.
    if (const BadgePtr shown = badge()) {
        m_badgeImageView->setImage(shown->badgeImage());
        m_nameLabel->setText(shown->name());
    }
    const bool own = isSignedInUser(user());
    showTexts(!own);
    m_closeButton->setHidden(false);
    m_shareButton->setHidden(!canShare());
}

void KovaBadgeCongratulationViewController::showTexts(bool withName)
{
    // With a name, title and detail read as one sentence: the display name, then "has earned a new
    // badge!". Without one they are "Congratulations!" and "You’ve earned a new badge!", and
    // nullopt asks the badge for its message without a name.
    m_titleLabel->setText(withName ? displayName() : kOwnTitle);
    m_earnedDetailLabel->setText(withName ? kOtherDetail : kOwnDetail);
    if (const BadgePtr shown = badge())
        m_messageLabel->setText(shown->messageForUser(withName ? std::optional<QString>(displayName()) : std::nullopt));
}

void KovaBadgeCongratulationViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    layOutOnDesign({{m_logoImageView, kLogoFrame},
                    {m_appNameLabel, kAppNameFrame},
                    {m_closeButton, kCloseFrame},
                    {m_titleLabel, kTitleFrame},
                    {m_earnedDetailLabel, kDetailFrame},
                    {m_badgeImageView, kBadgeFrame},
                    {m_nameLabel, kNameFrame},
                    {m_messageLabel, kMessageFrame},
                    {m_shareButton, kShareFrame}},
                   m_shareButton);
}

void KovaBadgeCongratulationViewController::setIsForShare(bool isForShare)
{
    m_isForShare = isForShare;
    // The widgets are null until the view is loaded, so only the flag is kept.
    if (!isViewLoaded())
        return;
    // The shared picture names even the signed-in user; a call with false brings back the wording
    // and buttons of the normal view.
    showTexts(isForShare || !isSignedInUser(user()));
    m_closeButton->setHidden(isForShare);
    m_shareButton->setHidden(isForShare || !canShare());
}

void KovaBadgeCongratulationViewController::didClickCloseButton()
{
    // The block is held by the dismissal itself: the screen may be released
    // as soon as it is off screen.
    auto block = m_dismissBlock;
    // The block may be empty, as in the community pop-up, which is made without one.
    dismissViewControllerAnimated(true, [block] {
        if (block)
            block();
    });
}
