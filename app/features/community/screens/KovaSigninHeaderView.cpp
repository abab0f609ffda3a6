/*
 * Builds an avatar image and a pill-shaped button, centres both horizontally by hand, and passes a
 * click on the button to a callback that the owner may set. The constructor makes the children
 * first and then runs the layout, which later resizes repeat.
 */
#include "app/features/community/screens/KovaSigninHeaderView.h"

#include "app/features/community/screens/CommunityColors.h"
#include "platform/text/SystemFont.h"

using namespace platform::ui;

namespace {
constexpr int kAvatarSize = 48;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 30;
} // namespace

KovaSigninHeaderView::KovaSigninHeaderView(const QRect &frame, QWidget *parent)
    : View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    m_headerImageView = new ImageView(this);
    m_headerImageView->setImage(Image::named(QStringLiteral("img_avatar")));
    m_headerImageView->setContentMode(ContentMode::ScaleAspectFit);
    m_headerImageView->setCornerRadius(kAvatarSize / 2.0);
    m_headerImageView->setClipsToBounds(true);

    m_signinButton = new Button(this);
    m_signinButton->setCornerRadius(kButtonHeight / 2.0);
    m_signinButton->setBorder(1, CommunityColors::clampedColor(1, 1, 255 / 225.0, 0.5));
    m_signinButton->setTitle(kSignInTitle);
    m_signinButton->setTitleFont(systemFontOfSize(12, QFont::DemiBold));
    m_signinButton->setTitleColor(Qt::white);
    connect(m_signinButton, &QAbstractButton::clicked, this, &KovaSigninHeaderView::didClickSigninButton);
    // Lays the children out at once, without waiting for a resize event. Both must exist by now,
    // since the layout dereferences them; null marks a call with no event to pass to the base
    // class.
    resizeEvent(nullptr);
}

void KovaSigninHeaderView::resizeEvent(QResizeEvent *event)
{
    if (event)
        View::resizeEvent(event);
    // At a width of 320 the avatar sits at x 136, y 12 to 60, and the button at x 110, y 80 to
    // 110.
    m_headerImageView->setGeometry((width() - kAvatarSize) / 2, 12, kAvatarSize, kAvatarSize);
    m_signinButton->setGeometry((width() - kButtonWidth) / 2, 12 + kAvatarSize + 20, kButtonWidth, kButtonHeight);
}

void KovaSigninHeaderView::didClickSigninButton()
{
    // Calling an empty std::function throws, so a click does nothing until a callback is set.
    if (m_signinBlock)
        m_signinBlock();
}
