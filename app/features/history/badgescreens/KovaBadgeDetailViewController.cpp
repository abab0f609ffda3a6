/*
 * Shows one badge with its message, the date it was earned and how many people earned it.
 * viewDidLoad fills the labels once from the badge, so the badge has to be set before; showMessage
 * alone runs again later, when setIsForShare switches to the shared picture and back. Unlike the
 * congratulation pop-up, this screen also handles badges that are not earned yet.
 */
#include "app/features/history/badgescreens/KovaBadgeDetailViewController.h"

#include "app/base/foundation/DateHelper.h"
#include "app/features/history/badgescreens/BadgeScreenStyle.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"

#include <QLabel>

namespace {
constexpr qint32 kDateFormat = 5; // "MM/dd/yyyy"
// White at about 70 percent, 178 of 255, for the people count.
const QColor kDimWhite(255, 255, 255, 178);

// Design frames on the 320 x 568 screen.
const QRect kNameFrame(20, 80, 280, 32);
// Centred on the design width: 80 + 160 + 80 = 320. The image ends at y 124 + 160 = 284, 14 above
// the message.
const QRect kBadgeFrame(80, 124, 160, 160);
const QRect kMessageFrame(30, 298, 260, 66);
const QRect kDateFrame(20, 376, 280, 22);
const QRect kNumberFrame(20, 402, 280, 22);
} // namespace

void KovaBadgeDetailViewController::viewDidLoad()
{
    QWidget *root = view();
    bgImageView();
    addBackgroundVeil();
    m_closeButton = addCloseButton([this] { didClickCloseButton(); });

    m_nameLabel =
        ScreenLabel::make(root, {.font = BadgeScreenStyle::font(22, QFont::DemiBold), .alignment = Qt::AlignCenter});
    m_badgeImageView = addBadgeImageView();
    m_messageLabel = addMessageLabel();
    m_earnedDateLabel =
        ScreenLabel::make(root, {.font = BadgeScreenStyle::font(14, QFont::Medium), .alignment = Qt::AlignCenter});
    m_earnedNumberLabel = ScreenLabel::make(
        root, {.font = BadgeScreenStyle::font(13, QFont::Normal), .colour = kDimWhite, .alignment = Qt::AlignCenter});
    m_shareButton = addShareButton();

    const BadgePtr shown = badge();
    // Without a badge the labels keep no text and the image stays empty; showMessage makes the
    // same check for itself.
    if (shown) {
        m_nameLabel->setText(shown->name());
        m_badgeImageView->setImage(shown->badgeImage());
        // The date line goes by earnDate(), while showMessage goes by isEarn() to choose the
        // message.
        const std::optional<QDateTime> earned = shown->earnDate();
        m_earnedDateLabel->setText(earned ? QStringLiteral("Earned on %1")
                                                .arg(DateHelper::dateStringWithFormat(*earned, kDateFormat))
                                          : kNotEarned);
        // The count comes from the service; a badge it has not counted yet
        // shows no count rather than "0 people".
        const auto count = shown->earnedPeopleCount();
        m_earnedNumberLabel->setText(QStringLiteral("%1 people earned this badge this year.").arg(count));
        // The test also covers a negative count; with a count of 12 the line reads "12 people
        // earned this badge this year."
        m_earnedNumberLabel->setHidden(count <= 0);
    }
    showMessage(!isSignedInUser(user()));
    m_shareButton->setHidden(!canShare());
}

// An earned badge's message names the user unless it is the signed-in
// user's; a badge not earned tells how to earn it.
void KovaBadgeDetailViewController::showMessage(bool withName)
{
    const BadgePtr shown = badge();
    if (!shown)
        return;
    // An unearned badge has the same text for every user, so withName plays no part here.
    if (!shown->isEarn()) {
        m_messageLabel->setText(shown->earnMessage());
        return;
    }
    m_messageLabel->setText(shown->messageForUser(withName ? std::optional<QString>(displayName()) : std::nullopt));
}

void KovaBadgeDetailViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    layOutOnDesign({{m_closeButton, kCloseFrame},
                    {m_nameLabel, kNameFrame},
                    {m_badgeImageView, kBadgeFrame},
                    {m_messageLabel, kMessageFrame},
                    {m_earnedDateLabel, kDateFrame},
                    {m_earnedNumberLabel, kNumberFrame},
                    {m_shareButton, kShareFrame}},
                   m_shareButton);
}

void KovaBadgeDetailViewController::setIsForShare(bool isForShare)
{
    m_isForShare = isForShare;
    // Before the view is loaded there are no labels or buttons to change, so only the flag is
    // stored.
    if (!isViewLoaded())
        return;
    // Only an earned badge of the signed-in user is ever shared; its
    // picture names the user.
    if (canShare())
        showMessage(isForShare);
    // A call with false shows the close button again; the share button returns only if the badge
    // can be shared.
    m_closeButton->setHidden(isForShare);
    m_shareButton->setHidden(isForShare || !canShare());
}

void KovaBadgeDetailViewController::didClickCloseButton()
{
    // No completion is passed: nothing waits for this screen to close.
    dismissViewControllerAnimated(true);
}
