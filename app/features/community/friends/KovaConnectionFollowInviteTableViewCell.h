#pragma once

#include "app/services/community/KovaCommunityAPIManager.h"

#include "platform/tables/TableViewCell.h"

#include <functional>
#include <memory>

class MobileUser;
class QLabel;

namespace platform::ui {
class Button;
}

// One row of the follow and invite list: a member with a follow button, a
// contact with "Invite", or the empty-state text of its section. The list
// sets, in order, the section, the mode, the search guidance, showEmpty,
// then the member or the contact and the block.
class KovaConnectionFollowInviteTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static inline const QString kReuseIdentifier = QStringLiteral("KovaConnectionFollowInviteTableViewCell");
    static constexpr double kPersonRightGap = 115;
    static constexpr double kEmptyRightGap = 15;
    using FollowBlock = std::function<void(platform::ui::Button *button)>;

    explicit KovaConnectionFollowInviteTableViewCell(const QString &reuseIdentifier = kReuseIdentifier);

    void setSection(int section) { m_section = section; }
    void setFollowInviteMode(int mode) { m_followInviteMode = mode; }
    void setSearchGuidanceTxt(const QString &text) { m_searchGuidanceTxt = text; }
    // Every row passes here first: an empty row shows its section's text.
    void setShowEmpty(bool showEmpty);
    void setUser(const std::shared_ptr<MobileUser> &user);
    void setContact(const std::shared_ptr<CommunityContact> &contact);
    void setFollowBlock(FollowBlock block) { m_followBlock = std::move(block); }

    // The first name and a blank when there is one, then the last name;
    // when that is empty, the first e-mail address.
    static QString displayNameWithContactWithContact(const CommunityContact &contact);
    // The empty-state text of a mode's section (mode 2: the guidance).
    static QString emptyText(int mode, int section, const QString &searchGuidanceTxt);

    void didClickFollowButton();

    QLabel *nameLabel() const { return m_nameLabel; }
    platform::ui::Button *followButton() const { return m_followButton; }
    double nameLabelRightConstraint() const { return m_nameLabelRightConstraint; }
    bool showEmpty() const { return m_showEmpty; }
    std::shared_ptr<MobileUser> user() const { return m_user; }
    std::shared_ptr<CommunityContact> contact() const { return m_contact; }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_nameLabel = nullptr;
    platform::ui::Button *m_followButton = nullptr;
    double m_nameLabelRightConstraint = kEmptyRightGap;
    FollowBlock m_followBlock;
    int m_section = 0;
    int m_followInviteMode = 0;
    QString m_searchGuidanceTxt;
    bool m_showEmpty = false;
    std::shared_ptr<MobileUser> m_user;
    std::shared_ptr<CommunityContact> m_contact;
};
