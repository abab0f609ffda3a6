#include "app/features/history/badgescreens/KovaBadgeDetailViewController.h"

#include "app/base/foundation/DateHelper.h"
#include "app/features/history/badgescreens/BadgeScreenStyle.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"

#include <QLabel>

#include <cmath>

namespace {
constexpr qint32 kDateFormat = 5; // "MM/dd/yyyy"
const QColor kDimWhite(255, 255, 255, 178);

// Design frames on the 320 x 568 screen.
const QRect kCloseFrame(272, 24, 40, 40);
const QRect kNameFrame(20, 80, 280, 32);
const QRect kBadgeFrame(80, 124, 160, 160);
const QRect kMessageFrame(30, 298, 260, 66);
const QRect kDateFrame(20, 376, 280, 22);
const QRect kNumberFrame(20, 402, 280, 22);
const QRect kShareFrame(70, 470, 180, 44);
} // namespace

void KovaBadgeDetailViewController::viewDidLoad()
{
    QWidget *root = view();
    bgImageView();
    addBackgroundVeil();
    m_closeButton = new platform::ui::Button(root);
    m_closeButton->setImage(platform::ui::Image::named(QStringLiteral("badge_close")));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    QObject::connect(m_closeButton, &QAbstractButton::clicked, this, [this] { didClickCloseButton(); });

    m_nameLabel = BadgeScreenStyle::makeLabel(root, 22, QFont::DemiBold, Qt::white);
    m_badgeImageView = new platform::ui::ImageView(root);
    m_badgeImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_messageLabel = BadgeScreenStyle::makeLabel(root, 14, QFont::Normal, Qt::white,
                                                 Qt::AlignHCenter | Qt::AlignTop, true);
    m_earnedDateLabel = BadgeScreenStyle::makeLabel(root, 14, QFont::Medium, Qt::white);
    m_earnedNumberLabel = BadgeScreenStyle::makeLabel(root, 13, QFont::Normal, kDimWhite);

    m_shareButton = new platform::ui::Button(root);
    m_shareButton->setImage(platform::ui::Image::named(QStringLiteral("badge_share")));
    m_shareButton->setAccessibleName(QStringLiteral("Share"));
    QObject::connect(m_shareButton, &QAbstractButton::clicked, this, [this] { didClickShareButton(); });

    const BadgePtr shown = badge();
    if (shown) {
        m_nameLabel->setText(shown->name());
        m_badgeImageView->setImage(shown->badgeImage());
        const std::optional<QDateTime> earned = shown->earnDate();
        m_earnedDateLabel->setText(earned ? QStringLiteral("Earned on %1")
                                                .arg(DateHelper::dateStringWithFormat(*earned, kDateFormat))
                                          : kNotEarned);
        // The count comes from the service; a badge it has not counted yet
        // shows no count rather than "0 people".
        const auto count = shown->earnedPeopleCount();
        m_earnedNumberLabel->setText(QStringLiteral("%1 people earned this badge this year.").arg(count));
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
    if (!shown->isEarn()) {
        m_messageLabel->setText(shown->earnMessage());
        return;
    }
    m_messageLabel->setText(shown->messageForUser(withName ? std::optional<QString>(displayName()) : std::nullopt));
}

void KovaBadgeDetailViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    fitBackgroundVeil();
    const double x = rateWidth();
    const double y = rateHeight();
    const auto place = [x, y](QWidget *widget, const QRect &frame) {
        widget->setGeometry(int(std::lround(frame.x() * x)), int(std::lround(frame.y() * y)),
                            int(std::lround(frame.width() * x)), int(std::lround(frame.height() * y)));
    };
    place(m_closeButton, kCloseFrame);
    place(m_nameLabel, kNameFrame);
    place(m_badgeImageView, kBadgeFrame);
    place(m_messageLabel, kMessageFrame);
    place(m_earnedDateLabel, kDateFrame);
    place(m_earnedNumberLabel, kNumberFrame);
    place(m_shareButton, kShareFrame);
    styleShareButton(m_shareButton);
}

void KovaBadgeDetailViewController::setIsForShare(bool isForShare)
{
    m_isForShare = isForShare;
    if (!isViewLoaded())
        return;
    // Only an earned badge of the signed-in user is ever shared; its
    // picture names the user.
    if (canShare())
        showMessage(isForShare);
    m_closeButton->setHidden(isForShare);
    m_shareButton->setHidden(isForShare || !canShare());
}

void KovaBadgeDetailViewController::didClickCloseButton()
{
    dismissViewControllerAnimated(true);
}
