/*
 * Runs the sharing of a badge picture and builds and places the views that the derived badge
 * screens have in common. A press on the share button draws the screen into an image while share
 * mode is on and hands it to the share sheet; the platform chosen there comes back to
 * shareToPlatform(). A derived screen supplies setIsForShare(), adds the veil before its other
 * views so that it lies beneath them, and calls layOutOnDesign() in its layout pass. The callbacks
 * given to the share sheet hold weak pointers, so an answer for a destroyed screen is dropped.
 */
#include "app/features/history/badgescreens/KovaBadgeShareScreen.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "app/screenkit/global/SocialShareManager.h"
#include "app/screenkit/shell/KovaSuccessView.h"
#include "app/features/history/badgescreens/BadgeScreenStyle.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"

#include <QLabel>

#include <cmath>

namespace {

platform::ui::Button *makeImageButton(QWidget *parent, const QString &image, const QString &name)
{
    auto *button = new platform::ui::Button(parent);
    button->setImage(platform::ui::Image::named(image));
    button->setAccessibleName(name);
    return button;
}

} // namespace

bool KovaBadgeShareScreen::isSignedInUser(const std::shared_ptr<MobileUser> &user)
{
    return !user || user->isEqualToCurrentUser();
}

bool KovaBadgeShareScreen::canShare() const
{
    // Stricter than isSignedInUser(): a screen without a user shows the signed-in user's texts but
    // cannot share.
    return m_badge && m_badge->isEarn() && m_user && m_user->isEqualToCurrentUser()
        && ShareSheetProvider::isInstalled();
}

QString KovaBadgeShareScreen::displayName() const
{
    return m_user ? m_user->displayName() : QString();
}

void KovaBadgeShareScreen::addBackgroundVeil()
{
    auto *veil = new platform::ui::View(view());
    veil->setBackgroundColor(QColor(6, 12, 28, 150));
    // Presses go through the veil to whatever lies under it.
    veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_veil = veil;
}

void KovaBadgeShareScreen::fitBackgroundVeil()
{
    if (m_veil)
        m_veil->setGeometry(view()->rect());
}

platform::ui::Button *KovaBadgeShareScreen::addCloseButton(std::function<void()> onClose)
{
    auto *button = makeImageButton(view(), QStringLiteral("badge_close"), QStringLiteral("Close"));
    // With this screen as context, Qt drops the connection when the screen is destroyed, so
    // onClose is not called after that.
    QObject::connect(button, &QAbstractButton::clicked, this, std::move(onClose));
    return button;
}

platform::ui::Button *KovaBadgeShareScreen::addShareButton()
{
    auto *button = makeImageButton(view(), QStringLiteral("badge_share"), QStringLiteral("Share"));
    QObject::connect(button, &QAbstractButton::clicked, this, [this] { didClickShareButton(); });
    return button;
}

platform::ui::ImageView *KovaBadgeShareScreen::addBadgeImageView()
{
    auto *medal = new platform::ui::ImageView(view());
    medal->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    return medal;
}

QLabel *KovaBadgeShareScreen::addMessageLabel()
{
    return ScreenLabel::make(view(), {.font = BadgeScreenStyle::font(14, QFont::Normal),
                                      .alignment = Qt::AlignHCenter | Qt::AlignTop,
                                      .wordWrap = true});
}

void KovaBadgeShareScreen::layOutOnDesign(const QList<std::pair<QWidget *, QRect>> &frames,
                                          platform::ui::Button *shareButton)
{
    fitBackgroundVeil();
    const double x = rateWidth();
    const double y = rateHeight();
    // Width and height scale apart. At rates of 1.5 the share frame (70, 470, 180, 44) becomes
    // (105, 705, 270, 66).
    for (const auto &[widget, frame] : frames)
        widget->setGeometry(int(std::lround(frame.x() * x)), int(std::lround(frame.y() * y)),
                            int(std::lround(frame.width() * x)), int(std::lround(frame.height() * y)));
    // After the loop, since the fill and the corner radius are taken from the button's new size:
    // 66 high gives a radius of 33.
    styleShareButton(shareButton);
}

void KovaBadgeShareScreen::styleShareButton(platform::ui::Button *button)
{
    // A QImage with a zero side is null and cannot be filled, hence at least 1 x 1.
    QImage fill(button->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    fill.fill(kShareColor);
    button->setBackgroundImage(platform::ui::Image(fill));
    platform::ui::ViewStyle style = button->viewStyle();
    style.cornerRadius = button->height() / 2.0;
    style.clipsToBounds = true;
    button->setViewStyle(style);
}

void KovaBadgeShareScreen::didClickShareButton()
{
    if (!ShareSheetProvider::isInstalled())
        return;
    // The picture shows the user's name and no buttons.
    setIsForShare(true);
    const QImage picture = SocialShareManager::imageFromView(view(), QRectF(QPointF(), view()->size()));
    m_lastSharePicture = picture;
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The callback holds its own copy of the picture, so a later share that replaces
    // m_lastSharePicture does not change what this one posts.
    ShareSheetProvider::current().showShareSheet(*this, picture, ShareSheetProvider::kContentTypeScreenshot,
                                                 [weakSelf, picture](int platform) {
        if (auto self = std::static_pointer_cast<KovaBadgeShareScreen>(weakSelf.lock()))
            self->shareToPlatform(platform, picture);
    });
    setIsForShare(false);
}

void KovaBadgeShareScreen::shareToPlatform(int platform, const QImage &picture)
{
    if (platform == kPlatformSocialNetwork) {
        // Shares ownership with the screen while pointing at its delegate base, so the screen
        // lives as long as the delegate is held. shared_from_this() throws unless a shared_ptr
        // already owns the screen.
        std::shared_ptr<platform::ui::PhotoShareDialogDelegate> delegate(
            shared_from_this(), static_cast<platform::ui::PhotoShareDialogDelegate *>(this));
        platform::ui::PhotoShareDialog::show(this, picture, false, delegate);
        return;
    }
    // Any other value from the sheet does nothing.
    if (platform != kPlatformCommunity)
        return;
    auto &login = LoginManager::sharedInstance();
    if (!login.isLoggedIn()) {
        // The completion is empty: this share ends here, and the user presses Share again once
        // signed in.
        login.loginWithCompletion([](const std::optional<platform::Error> &) {});
        return;
    }
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto composer = ShareSheetProvider::current().communityShareScreen(picture, ShareSheetProvider::kPostKindBadge, [weakSelf] {
        if (auto self = weakSelf.lock())
            KovaSuccessView::showInParentview(self->view(), SuccessViewTypePosted);
    });
    // Without a composer nothing is presented.
    if (composer)
        presentViewController(std::make_shared<platform::ui::NavigationController>(composer), true);
}

void KovaBadgeShareScreen::photoShareDidComplete()
{
    KovaSuccessView::showInParentview(view(), SuccessViewTypePosted);
}

void KovaBadgeShareScreen::photoShareDidFail(const platform::Error &)
{
    GlobalAlerts::alertWithTitle(QString(), kShareFailedMessage);
}
