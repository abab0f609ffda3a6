#include "app/features/history/badgescreens/KovaBadgeShareScreen.h"

#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "app/screenkit/global/SocialShareManager.h"
#include "app/screenkit/shell/KovaSuccessView.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/View.h"

bool KovaBadgeShareScreen::isSignedInUser(const std::shared_ptr<MobileUser> &user)
{
    return !user || user->isEqualToCurrentUser();
}

bool KovaBadgeShareScreen::canShare() const
{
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
    veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_veil = veil;
}

void KovaBadgeShareScreen::fitBackgroundVeil()
{
    if (m_veil)
        m_veil->setGeometry(view()->rect());
}

void KovaBadgeShareScreen::styleShareButton(platform::ui::Button *button)
{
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
        std::shared_ptr<platform::ui::PhotoShareDialogDelegate> delegate(
            shared_from_this(), static_cast<platform::ui::PhotoShareDialogDelegate *>(this));
        platform::ui::PhotoShareDialog::show(this, picture, false, delegate);
        return;
    }
    if (platform != kPlatformCommunity)
        return;
    auto &login = LoginManager::sharedInstance();
    if (!login.isLoggedIn()) {
        login.loginWithCompletion([](const std::optional<platform::Error> &) {});
        return;
    }
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto composer = ShareSheetProvider::current().communityShareScreen(picture, ShareSheetProvider::kPostKindBadge, [weakSelf] {
        if (auto self = weakSelf.lock())
            KovaSuccessView::showInParentview(self->view(), SuccessViewTypePosted);
    });
    if (composer)
        presentViewController(std::make_shared<platform::ui::NavigationController>(composer), true);
}

void KovaBadgeShareScreen::photoShareDidComplete()
{
    KovaSuccessView::showInParentview(view(), SuccessViewTypePosted);
}

void KovaBadgeShareScreen::photoShareDidFail(const platform::Error &)
{
    Global::alertWithTitle(QString(), kShareFailedMessage);
}
