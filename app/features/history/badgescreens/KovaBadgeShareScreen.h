#pragma once

#include "app/services/badges/Badge.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/ui/PhotoShareDialog.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <utility>

class MobileUser;
class QLabel;

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// What the detail and the pop-up share: one badge of one user, the share
// mode in which their picture is taken, the share flow, and the views and
// layout both show.
//
// Sharing (didClickShareButton) switches share mode on, takes a picture of
// the whole screen, switches it off and offers the picture on the installed
// share sheet (ShareSheetProvider). The social network gets the picture as
// one photo; the community feed opens the post composer, or the sign-in when
// nobody is signed in. The share button shows only for an earned badge of
// the signed-in user while a share sheet is installed.
class KovaBadgeShareScreen : public KovaTrainerBackgroundViewController,
                             public platform::ui::PhotoShareDialogDelegate
{
    Q_OBJECT
public:
    static inline const QString kShareFailedMessage = QStringLiteral("Server is not responding, please try again.");
    // The social network and the community feed, as the share sheet names them.
    static constexpr int kPlatformCommunity = 1;
    static constexpr int kPlatformSocialNetwork = 2;
    static inline const QColor kShareColor = QColor::fromRgbF(0.992f, 0.576f, 0.169f);

    BadgePtr badge() const { return m_badge; }
    void setBadge(const BadgePtr &badge) { m_badge = badge; }
    std::shared_ptr<MobileUser> user() const { return m_user; }
    void setUser(const std::shared_ptr<MobileUser> &user) { m_user = user; }
    bool isForShare() const { return m_isForShare; }
    virtual void setIsForShare(bool isForShare) = 0;

    void didClickShareButton();
    // The picture the last share took; null before one.
    QImage lastSharePicture() const { return m_lastSharePicture; }

    // Whether `user` is the signed-in user; a screen without a user (signed
    // out after a workout) shows the signed-in user's texts.
    static bool isSignedInUser(const std::shared_ptr<MobileUser> &user);

protected:
    // Frames both screens give their buttons on the 320 x 568 design.
    static inline const QRect kCloseFrame = QRect(272, 24, 40, 40);
    static inline const QRect kShareFrame = QRect(70, 470, 180, 44);

    // Views on the screen's view, in the order a screen adds them: the
    // "Close" button calling `onClose`, the "Share" button starting the
    // share flow, the medal, and the white message wrapping from the top.
    platform::ui::Button *addCloseButton(std::function<void()> onClose);
    platform::ui::Button *addShareButton();
    platform::ui::ImageView *addBadgeImageView();
    QLabel *addMessageLabel();
    // The layout pass after the trainer background's: the veil over the
    // whole view, each view at its design frame scaled to the screen, and
    // the share button's fill at its new size.
    void layOutOnDesign(const QList<std::pair<QWidget *, QRect>> &frames, platform::ui::Button *shareButton);

    // Earned, the signed-in user's, and a share sheet to show it on.
    bool canShare() const;
    // An orange fill at the button's size, corners of half its height.
    static void styleShareButton(platform::ui::Button *button);
    QString displayName() const;
    // A dark veil over the trainer's background, under the badge's views, so
    // the medal and the white texts read over any trainer picture. Made by
    // viewDidLoad after the background; fitted by the layout pass.
    void addBackgroundVeil();
    void fitBackgroundVeil();

    void photoShareDidComplete() override;
    void photoShareDidFail(const platform::Error &error) override;

    bool m_isForShare = false;

private:
    void shareToPlatform(int platform, const QImage &picture);

    BadgePtr m_badge;
    std::shared_ptr<MobileUser> m_user;
    QImage m_lastSharePicture;
    QPointer<QWidget> m_veil;
};
