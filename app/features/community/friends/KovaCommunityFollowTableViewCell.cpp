/*
 * Lays out one row of a connections page as either a person with buttons or a sentence for an
 * empty section. The page type and section must be set before either fill runs, because both
 * decide what the row shows. The empty fill hides the buttons and drops the person; the person
 * fill then shows the ones that apply. Clicks leave through the blocks the page has stored, so the
 * cell itself changes no follow state.
 */
#include "app/features/community/friends/KovaCommunityFollowTableViewCell.h"

#include "app/services/account/MobileUser.h"
#include "app/features/community/friends/FollowButtonLook.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

#include <QLabel>

namespace {

// Must stay equal to FollowingPage in KovaCommunityFollowViewController, whose page type reaches
// this cell as a plain int.
constexpr int kFollowingPage = 0;
constexpr int kRoundButtonSide = 30;

} // namespace

KovaCommunityFollowTableViewCell::KovaCommunityFollowTableViewCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    m_nameLabel = new QLabel(contentView());
    // Display names are shown as typed; by default a QLabel would render markup found in them.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setWordWrap(true);
    m_nameLabel->setFont(nameFont());
    QPalette palette = m_nameLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(51, 51, 51));
    m_nameLabel->setPalette(palette);

    m_followButton = new platform::ui::Button(contentView());
    m_followButton->setTitleFont(platform::ui::BundledFont::systemFont(12, QFont::DemiBold));
    m_followButton->resize(100, 30);
    m_acceptButton = new platform::ui::Button(contentView());
    m_acceptButton->setAccessibleName(QStringLiteral("Accept"));
    m_rejectButton = new platform::ui::Button(contentView());
    m_rejectButton->setAccessibleName(QStringLiteral("Reject"));
    // Connected once for the cell's life. The blocks are looked up at click time, so a reused cell
    // calls those of its current person.
    connect(m_acceptButton, &QAbstractButton::clicked, this, [this] { didClickAcceptButton(); });
    connect(m_rejectButton, &QAbstractButton::clicked, this, [this] { didClickRejectButton(); });
    connect(m_followButton, &QAbstractButton::clicked, this, [this] { didClickFollowButton(); });
}

QFont KovaCommunityFollowTableViewCell::nameFont()
{
    return platform::ui::BundledFont::systemFont(15);
}

QString KovaCommunityFollowTableViewCell::emptyText(int followType, int sectionType)
{
    if (followType == kFollowingPage) {
        return sectionType == 0 ? QStringLiteral("You have not sent any follow requests recently.")
                                : QStringLiteral("You are not following anyone yet. Invite your friends or search the "
                                                 "community.");
    }
    return sectionType == 0 ? QStringLiteral("You have not received any follow requests recently.")
                            : QStringLiteral("No one is following you yet. Invite your friends to follow you.");
}

// Applies the empty look whatever the argument, which is only stored. A person's row therefore
// needs setUser afterwards, or it would keep the sentence and no buttons.
void KovaCommunityFollowTableViewCell::setShowEmpty(bool showEmpty)
{
    m_showEmpty = showEmpty;
    m_nameLabelRightConstraint = kEmptyRightGap;
    m_followButton->hide();
    m_rejectButton->hide();
    m_acceptButton->hide();
    m_user.reset();
    m_nameLabel->setText(emptyText(m_followType, m_sectionType));
    layoutSubviews();
}

void KovaCommunityFollowTableViewCell::setUser(const std::shared_ptr<MobileUser> &user)
{
    m_user = user;
    m_nameLabelRightConstraint = kPersonRightGap;
    m_nameLabel->setText(user ? user->displayName() : QString());

    const QColor color = trainerBarColor();
    FollowButtonLook::styleOutlined(m_followButton, color);
    for (platform::ui::Button *button : {m_rejectButton, m_acceptButton}) {
        button->setTitleColor(color);
        button->setTintColor(color);
    }
    m_followButton->hide();
    m_rejectButton->hide();
    m_acceptButton->hide();
    if (user) {
        // On Following the follow button always shows. On Followers a request with userSharing 2
        // gets accept and reject; once approval sets it to 1, the same row in section 0 falls
        // through to the follow button. Other values show no button.
        if (m_followType == kFollowingPage) {
            m_followButton->show();
            FollowButtonLook::applySharingState(m_followButton, user->friendSharing(), color);
        } else if (m_sectionType == 0 && user->userSharing() == 2) {
            m_acceptButton->setImage(ImageGlobal::imageWithImageName(QStringLiteral("btnAccept"), color));
            m_rejectButton->setImage(ImageGlobal::imageWithImageName(QStringLiteral("btnReject"), color));
            m_acceptButton->show();
            m_rejectButton->show();
        } else if (user->userSharing() == 1) {
            m_followButton->show();
            FollowButtonLook::applySharingState(m_followButton, user->friendSharing(), color);
        }
    }
    layoutSubviews();
}

void KovaCommunityFollowTableViewCell::didClickAcceptButton()
{
    if (m_acceptBlock)
        m_acceptBlock();
}

void KovaCommunityFollowTableViewCell::didClickRejectButton()
{
    if (m_rejectBlock)
        m_rejectBlock();
}

void KovaCommunityFollowTableViewCell::didClickFollowButton()
{
    if (m_followBlock)
        m_followBlock(m_followButton);
}

void KovaCommunityFollowTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    // The gap counts from the right edge. At width 320 a person's name is 190 wide and ends at
    // 205, just before the follow button at 210; the empty text is 290 wide. The clamp keeps a
    // very narrow cell from giving a negative width.
    m_nameLabel->setGeometry(15, 0, qMax(0, int(w - 15 - m_nameLabelRightConstraint)), h);
    m_followButton->setGeometry(w - 110, (h - 30) / 2, 100, 30);
    m_rejectButton->setGeometry(w - 15 - kRoundButtonSide, (h - kRoundButtonSide) / 2, kRoundButtonSide, kRoundButtonSide);
    // At width 320 accept spans 235 to 265 and reject 275 to 305, leaving 10 between them.
    m_acceptButton->setGeometry(w - 25 - 2 * kRoundButtonSide, (h - kRoundButtonSide) / 2, kRoundButtonSide,
                                kRoundButtonSide);
}
