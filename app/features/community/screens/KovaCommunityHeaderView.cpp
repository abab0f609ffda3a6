/*
 * Builds a profile header whose child views are made on first use and then kept. The getters do
 * the making: asking for the edit button also makes the dark band and the four counters, and the
 * counter getters go through it for that reason. setUserSummary() fills the views from a summary
 * and reads the isSelf flag, so that flag has to be set before the summary is handed over.
 * Positions come from layoutSubviews(), which reads the members directly and so never creates a
 * view. Clicks leave through two blocks that the owner sets.
 */
#include "app/features/community/screens/KovaCommunityHeaderView.h"

#include "app/services/account/MobileUser.h"
#include "app/features/community/screens/CommunityColors.h"
#include "platform/text/SystemFont.h"

using namespace platform::ui;

namespace {

constexpr int kAvatarSize = 48;
constexpr int kEditWidth = 100;
constexpr int kEditHeight = 30;

QColor white(double alpha = 1.0)
{
    // The design's white has blue 255/225, drawn as 1.
    return CommunityColors::clampedColor(1.0, 1.0, 255 / 225.0, alpha);
}

} // namespace

// State 0 and any value not listed fall to the default, so an unknown state reads as not
// following.
QString KovaCommunityHeaderView::titleForFollowState(int state)
{
    switch (state) {
    case 1: return QStringLiteral("\u2713 Following");
    case 2: return QStringLiteral("Requested");
    default: return QStringLiteral("+ Follow");
    }
}

KovaCommunityHeaderView::KovaCommunityHeaderView(const QRect &frame, QWidget *parent)
    : View(frame, parent)
    , m_ringColor(CommunityColors::clampedColor(176 / 255.0, 250 / 255.0, 2 / 225.0, 1.0))
{
}

// The avatar is made with the current m_ringColor, so a colour set earlier is not lost. A corner
// radius of half the side, 24 of 48, together with clipping turns the square into a circle.
ImageView *KovaCommunityHeaderView::headerImageView()
{
    if (!m_headerImageView) {
        m_headerImageView = new ImageView(this);
        m_headerImageView->setGeometry(16, 12, kAvatarSize, kAvatarSize);
        m_headerImageView->setContentMode(ContentMode::ScaleAspectFit);
        m_headerImageView->setBorder(2, m_ringColor);
        m_headerImageView->setCornerRadius(kAvatarSize / 2.0);
        m_headerImageView->setClipsToBounds(true);
        m_headerImageView->setImage(Image::named(QStringLiteral("img_avatar")));
        centreAvatar();
        // Made when the user or the summary first arrives, which may be after
        // the header shows: a child added then stays hidden unless shown.
        m_headerImageView->show();
    }
    return m_headerImageView;
}

QLabel *KovaCommunityHeaderView::nameLabel()
{
    if (!m_nameLabel) {
        m_nameLabel = new QLabel(this);
        // Plain text keeps a name that contains markup from being drawn as rich text.
        m_nameLabel->setTextFormat(Qt::PlainText);
        m_nameLabel->setAlignment(Qt::AlignCenter);
        m_nameLabel->setFont(systemFontOfSize(14, QFont::DemiBold));
        QPalette palette = m_nameLabel->palette();
        palette.setColor(QPalette::WindowText, white());
        m_nameLabel->setPalette(palette);
        m_nameLabel->show();
        layoutSubviews();
    }
    return m_nameLabel;
}

// No show() here, unlike the other children: setUserSummary() shows or hides this button by
// isSelf. m_editButton is assigned before makeButtons() and layoutSubviews() run, and neither
// calls this getter, so there is no recursion.
Button *KovaCommunityHeaderView::editButton()
{
    if (!m_editButton) {
        m_editButton = new Button(this);
        m_editButton->setTitleFont(systemFontOfSize(12, QFont::DemiBold));
        m_editButton->setCornerRadius(kEditHeight / 2.0);
        m_editButton->setBorder(1, white(0.5));
        m_editButton->setBackgroundColor(white(0.1));
        m_editButton->setTitleColor(white());
        connect(m_editButton, &QAbstractButton::clicked, this, [this] { didClickDetailButton(m_editButton); });
        makeButtons();
        layoutSubviews();
    }
    return m_editButton;
}

void KovaCommunityHeaderView::makeButtons()
{
    // Keeps a second set of counters from being added should the edit button ever have to be made
    // again.
    if (!m_counters.isEmpty())
        return;
    m_scrim = new View(this);
    m_scrim->setBackgroundColor(QColor(0, 0, 0, 89));
    m_scrim->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The band is created after the edit button and would cover it; lowering it puts it behind its
    // siblings.
    m_scrim->lower();
    m_scrim->show();
    // The order must match CounterTag: the loop index becomes the button's "tag", its place in
    // m_counters and its caption. These are the captions for the signed-in user; setUserSummary()
    // replaces them for anyone else.
    static const QStringList captions = {QStringLiteral("My Posts"), QStringLiteral("My Badges"),
                                         QStringLiteral("Followers"), QStringLiteral("Followings")};
    for (int tag = 0; tag < captions.size(); ++tag) {
        auto *button = new KovaNumberInfoButton(this);
        button->setProperty("tag", tag);
        button->setHideLineView(true);
        button->setName(captions.at(tag));
        connect(button, &QAbstractButton::clicked, this, [this, button] { didClickButton(button); });
        // Made after the header may already show (the Community tab shows it
        // before the summary arrives): a child added then stays hidden
        // unless shown.
        button->show();
        m_counters << button;
    }
    layoutSubviews();
}

// editButton() is called for its side effect of filling m_counters. value() gives a null pointer
// instead of failing if the index has no entry.
KovaNumberInfoButton *KovaCommunityHeaderView::postsButton()
{
    editButton();
    return m_counters.value(PostsTag);
}

KovaNumberInfoButton *KovaCommunityHeaderView::badgesButton()
{
    editButton();
    return m_counters.value(BadgesTag);
}

KovaNumberInfoButton *KovaCommunityHeaderView::followersButton()
{
    editButton();
    return m_counters.value(FollowersTag);
}

KovaNumberInfoButton *KovaCommunityHeaderView::followingsButton()
{
    editButton();
    return m_counters.value(FollowingsTag);
}

void KovaCommunityHeaderView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    layoutSubviews();
}

void KovaCommunityHeaderView::centreAvatar()
{
    if (m_headerImageView)
        m_headerImageView->move((width() - kAvatarSize) / 2, 12);
}

// Children not made yet are skipped, so this may run at any stage. From the top: avatar 12 to 60,
// name 70 to 86, edit button 96 to 126. The counters hang from the bottom edge instead, so a
// taller header widens the gap between the two groups.
void KovaCommunityHeaderView::layoutSubviews()
{
    centreAvatar();
    const int avatarBottom = 12 + kAvatarSize;
    if (m_nameLabel)
        m_nameLabel->setGeometry(0, avatarBottom + 10, width(), 16);
    const int nameBottom = avatarBottom + 10 + 16;
    if (m_editButton)
        m_editButton->setGeometry((width() - kEditWidth) / 2, nameBottom + 10, kEditWidth, kEditHeight);
    // In a header 220 high the band starts at 66 and is 220 - 6 - 66 = 148 high, ending at 214.
    // The counters, from 170 to 210, lie inside it.
    if (m_scrim)
        m_scrim->setGeometry(0, avatarBottom + 6, width(), height() - 6 - (avatarBottom + 6));
    // Integer division: at a width of 375 a counter is 93 wide, and the 3 pixels left over stay
    // empty at the right.
    const int quarter = width() / 4;
    for (int index = 0; index < m_counters.size(); ++index) {
        if (m_counters.at(index))
            m_counters.at(index)->setGeometry(index * quarter, height() - 50, quarter, 40);
    }
}

// Without a summary the header keeps what it showed before.
void KovaCommunityHeaderView::setUserSummary(const std::shared_ptr<UserSummary> &summary)
{
    if (!summary)
        return;
    m_userSummary = summary;
    ImageView *avatar = headerImageView();
    centreAvatar();
    avatar->setImageWithURL(QUrl(summary->pictureURLStr()), Image::named(QStringLiteral("img_avatar")));
    nameLabel()->setText(summary->displayName());

    // This call also makes the counters, which the caption loop below relies on.
    Button *follow = editButton();
    if (m_isSelf) {
        follow->hide();
    } else {
        follow->setTitle(titleForFollowState(summary->friendSharing()));
        follow->show();
        static const QStringList captions = {QStringLiteral("Posts"), QStringLiteral("Badges"),
                                             QStringLiteral("Followers"), QStringLiteral("Followings")};
        for (int tag = 0; tag < m_counters.size(); ++tag)
            m_counters.at(tag)->setName(captions.at(tag));
    }
    postsButton()->setNum(QString::number(summary->totalPosts()));
    followersButton()->setNum(QString::number(summary->totalFollowers()));
    followingsButton()->setNum(QString::number(summary->totalFollowing()));
    // The badge count is not taken from the summary. It comes from setBadgesCount(), and writing
    // the stored value here lets the two calls arrive in either order.
    badgesButton()->setNum(QString::number(m_badgesCount));
}

void KovaCommunityHeaderView::setBadgesCount(quint64 count)
{
    m_badgesCount = count;
    badgesButton()->setNum(QString::number(count));
}

// Leaves m_userSummary and the counters alone. A summary that arrives later overwrites both the
// avatar and the name.
void KovaCommunityHeaderView::updateUserInfoWithUser(const std::shared_ptr<MobileUser> &user)
{
    if (!user)
        return;
    headerImageView()->setImageWithURL(QUrl(user->pictureURLStr()), Image::named(QStringLiteral("img_avatar")));
    nameLabel()->setText(user->displayName());
}

// An invalid colour, such as a default QColor, keeps the present ring.
void KovaCommunityHeaderView::changeColorByColor(const QColor &color)
{
    if (!color.isValid())
        return;
    m_ringColor = color;
    headerImageView()->setBorder(2, color);
}

// The block receives the CounterTag value stored by makeButtons(). A button without that property
// would report 0, the same as PostsTag.
void KovaCommunityHeaderView::didClickButton(KovaNumberInfoButton *button)
{
    if (button && m_headerBlock)
        m_headerBlock(button->property("tag").toInt());
}

void KovaCommunityHeaderView::didClickDetailButton(Button *button)
{
    if (m_detailBlock)
        m_detailBlock(button);
}
