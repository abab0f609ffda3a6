#include "app/features/history/badgescreens/KovaBadgeCongratulationViewController.h"

#include "app/features/history/badgescreens/BadgeScreenStyle.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"

#include <QLabel>

#include <cmath>

namespace {
// Design frames on the 320 x 568 screen.
const QRect kLogoFrame(20, 28, 36, 36);
const QRect kAppNameFrame(64, 28, 180, 36);
const QRect kCloseFrame(272, 24, 40, 40);
const QRect kTitleFrame(20, 100, 280, 36);
const QRect kDetailFrame(20, 138, 280, 22);
const QRect kBadgeFrame(80, 178, 160, 160);
const QRect kNameFrame(20, 350, 280, 28);
const QRect kMessageFrame(30, 382, 260, 66);
const QRect kShareFrame(70, 470, 180, 44);
} // namespace

void KovaBadgeCongratulationViewController::viewDidLoad()
{
    QWidget *root = view();
    bgImageView();
    addBackgroundVeil();
    m_logoImageView = new platform::ui::ImageView(root);
    m_logoImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_logoImageView->setImage(platform::ui::Image::named(QStringLiteral("app_icon_1024")));

    // The product title, white, its first letter in lime.
    m_appNameLabel = new QLabel(root);
    m_appNameLabel->setTextFormat(Qt::RichText);
    QFont nameFont = m_appNameLabel->font();
    nameFont.setPixelSize(20);
    m_appNameLabel->setFont(nameFont);
    m_appNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_appNameLabel->setText(QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:#ffffff\">%3</span>")
                                .arg(kLime.name(), kProductTitle.left(1).toHtmlEscaped(),
                                     kProductTitle.mid(1).toHtmlEscaped()));

    m_closeButton = new platform::ui::Button(root);
    m_closeButton->setImage(platform::ui::Image::named(QStringLiteral("badge_close")));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    QObject::connect(m_closeButton, &QAbstractButton::clicked, this, [this] { didClickCloseButton(); });

    m_titleLabel = BadgeScreenStyle::makeLabel(root, 28, QFont::Bold, Qt::white);
    m_earnedDetailLabel = BadgeScreenStyle::makeLabel(root, 16, QFont::Normal, Qt::white);
    m_badgeImageView = new platform::ui::ImageView(root);
    m_badgeImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_nameLabel = BadgeScreenStyle::makeLabel(root, 20, QFont::DemiBold, Qt::white);
    m_messageLabel = BadgeScreenStyle::makeLabel(root, 14, QFont::Normal, Qt::white,
                                                 Qt::AlignHCenter | Qt::AlignTop, true);

    m_shareButton = new platform::ui::Button(root);
    m_shareButton->setImage(platform::ui::Image::named(QStringLiteral("badge_share")));
    m_shareButton->setAccessibleName(QStringLiteral("Share"));
    QObject::connect(m_shareButton, &QAbstractButton::clicked, this, [this] { didClickShareButton(); });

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
    m_titleLabel->setText(withName ? displayName() : kOwnTitle);
    m_earnedDetailLabel->setText(withName ? kOtherDetail : kOwnDetail);
    if (const BadgePtr shown = badge())
        m_messageLabel->setText(shown->messageForUser(withName ? std::optional<QString>(displayName()) : std::nullopt));
}

void KovaBadgeCongratulationViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    fitBackgroundVeil();
    const double x = rateWidth();
    const double y = rateHeight();
    const auto place = [x, y](QWidget *widget, const QRect &frame) {
        widget->setGeometry(int(std::lround(frame.x() * x)), int(std::lround(frame.y() * y)),
                            int(std::lround(frame.width() * x)), int(std::lround(frame.height() * y)));
    };
    place(m_logoImageView, kLogoFrame);
    place(m_appNameLabel, kAppNameFrame);
    place(m_closeButton, kCloseFrame);
    place(m_titleLabel, kTitleFrame);
    place(m_earnedDetailLabel, kDetailFrame);
    place(m_badgeImageView, kBadgeFrame);
    place(m_nameLabel, kNameFrame);
    place(m_messageLabel, kMessageFrame);
    place(m_shareButton, kShareFrame);
    styleShareButton(m_shareButton);
}

void KovaBadgeCongratulationViewController::setIsForShare(bool isForShare)
{
    m_isForShare = isForShare;
    if (!isViewLoaded())
        return;
    showTexts(isForShare || !isSignedInUser(user()));
    m_closeButton->setHidden(isForShare);
    m_shareButton->setHidden(isForShare || !canShare());
}

void KovaBadgeCongratulationViewController::didClickCloseButton()
{
    // The block is held by the dismissal itself: the screen may be released
    // as soon as it is off screen.
    auto block = m_dismissBlock;
    dismissViewControllerAnimated(true, [block] {
        if (block)
            block();
    });
}
