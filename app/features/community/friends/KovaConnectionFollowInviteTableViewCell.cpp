/*
 * Shows one row of a friend finder list: a member with a follow button, a contact with an invite
 * button, or a sentence when there is nobody to list. The mode, section and guidance text held by
 * the cell decide the sentence, so they must be set before the empty fill. Cells are reused, so
 * each fill sets the label, its right gap and the button's visibility again, then lays the row
 * out. A click is passed to the stored block, if there is one.
 */
#include "app/features/community/friends/KovaConnectionFollowInviteTableViewCell.h"

#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/features/community/friends/FollowButtonLook.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

#include <QLabel>

namespace {

// Compares ids as numbers, so the text "42" matches the integer 42. Missing, non-numeric, zero and
// negative ids match nothing, not even each other; two members without an id are not taken for the
// same person.
bool sameUserId(const QVariant &left, const QVariant &right)
{
    bool leftOk = false;
    bool rightOk = false;
    const qint64 a = left.toLongLong(&leftOk);
    const qint64 b = right.toLongLong(&rightOk);
    return leftOk && rightOk && a > 0 && a == b;
}

} // namespace

KovaConnectionFollowInviteTableViewCell::KovaConnectionFollowInviteTableViewCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    m_nameLabel = new QLabel(contentView());
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFont(platform::ui::BundledFont::systemFont(15));
    m_nameLabel->setWordWrap(true);
    QPalette palette = m_nameLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(51, 51, 51));
    m_nameLabel->setPalette(palette);
    m_followButton = new platform::ui::Button(contentView());
    m_followButton->setTitleFont(platform::ui::BundledFont::systemFont(12, QFont::DemiBold));
    m_followButton->resize(100, 30);
    connect(m_followButton, &QAbstractButton::clicked, this, [this] { didClickFollowButton(); });
}

// Mode 2 shows the guidance text in any section. Otherwise section 0 names the app, and later
// sections have a sentence only in mode 0; elsewhere the row is blank.
QString KovaConnectionFollowInviteTableViewCell::emptyText(int mode, int section, const QString &searchGuidanceTxt)
{
    if (mode == 2)
        return searchGuidanceTxt;
    if (section == 0)
        return QStringLiteral("No friends on %1. Please invite some.").arg(Global::appDisplayName());
    return mode == 0 ? QStringLiteral("No friends to invite.") : QString();
}

void KovaConnectionFollowInviteTableViewCell::setShowEmpty(bool showEmpty)
{
    m_showEmpty = showEmpty;
    m_followButton->hide();
    m_nameLabel->setWordWrap(true);
    m_nameLabelRightConstraint = kEmptyRightGap;
    // This fill clears both pointers, while setUser and setContact each set just their own.
    m_user.reset();
    m_contact.reset();
    m_nameLabel->setText(emptyText(m_followInviteMode, m_section, m_searchGuidanceTxt));
    layoutSubviews();
}

void KovaConnectionFollowInviteTableViewCell::setUser(const std::shared_ptr<MobileUser> &user)
{
    m_user = user;
    m_nameLabelRightConstraint = kPersonRightGap;
    m_nameLabel->setText(user ? user->displayName() : QString());
    const QColor color = trainerBarColor();
    // Shown again because the empty look, or the user's own row, may have hidden it in an earlier
    // use of this cell.
    m_followButton->show();
    FollowButtonLook::styleOutlined(m_followButton, color);
    // The signed-in user's own row in a search has no button. The ids
    // decide: two members may share a display name.
    const auto me = LoginManager::sharedInstance().loggedInUser();
    if (m_followInviteMode == 2 && user && me && sameUserId(user->userId(), me->userId())) {
        m_followButton->hide();
        layoutSubviews();
        return;
    }
    if (user)
        FollowButtonLook::applySharingState(m_followButton, user->friendSharing(), color);
    layoutSubviews();
}

void KovaConnectionFollowInviteTableViewCell::setContact(const std::shared_ptr<CommunityContact> &contact)
{
    m_contact = contact;
    m_nameLabelRightConstraint = kPersonRightGap;
    m_nameLabel->setText(contact ? displayNameWithContactWithContact(*contact) : QString());
    const QColor color = trainerBarColor();
    m_followButton->show();
    FollowButtonLook::styleOutlined(m_followButton, color);
    m_followButton->setTitle(QStringLiteral("Invite"));
    // Removes an image an earlier fill may have left on the button.
    m_followButton->setImage(platform::ui::Image());
    layoutSubviews();
}

// "Ann" and "Lee" give "Ann Lee", and a last name alone gives "Lee". The first email is used only
// when both names are empty; with no email either, the result is an empty string.
QString KovaConnectionFollowInviteTableViewCell::displayNameWithContactWithContact(const CommunityContact &contact)
{
    QString name;
    if (!contact.firstName.isEmpty())
        name = contact.firstName + QLatin1Char(' ');
    if (!contact.lastName.isEmpty())
        name += contact.lastName;
    if (name.isEmpty() && !contact.emails.isEmpty())
        name = contact.emails.first();
    return name;
}

void KovaConnectionFollowInviteTableViewCell::didClickFollowButton()
{
    if (m_followBlock)
        m_followBlock(m_followButton);
}

void KovaConnectionFollowInviteTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    m_nameLabel->setGeometry(15, 0, qMax(0, int(w - 15 - m_nameLabelRightConstraint)), h);
    // At width 320 and height 50 the button spans 210 to 310 across and 10 to 40 down. The name
    // ends at the width less its right gap, so a person's gap below 110 would run it under the
    // button.
    m_followButton->setGeometry(w - 110, (h - 30) / 2, 100, 30);
}
