#pragma once

#include "platform/tables/TableViewCell.h"

#include <QFont>

#include <functional>
#include <memory>

class MobileUser;
class QLabel;

namespace platform::ui {
class Button;
}

// One row of a connections page: a person with the buttons the page offers
// (follow state, or accept and reject of a request to the signed-in user),
// or the empty-state text of its section. The page sets, in order, the page
// type, the section, showEmpty, then the person and the three blocks.
class KovaCommunityFollowTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static inline const QString kReuseIdentifier = QStringLiteral("KovaCommunityFollowTableViewCell");
    static constexpr double kPersonRightGap = 115;
    static constexpr double kEmptyRightGap = 15;
    using Block = std::function<void()>;
    using FollowBlock = std::function<void(platform::ui::Button *button)>;

    explicit KovaCommunityFollowTableViewCell(const QString &reuseIdentifier = kReuseIdentifier);

    void setFollowType(int followType) { m_followType = followType; }
    void setSectionType(int sectionType) { m_sectionType = sectionType; }
    void setShowEmpty(bool showEmpty);
    void setUser(const std::shared_ptr<MobileUser> &user);
    void setAcceptBlock(Block block) { m_acceptBlock = std::move(block); }
    void setRejectBlock(Block block) { m_rejectBlock = std::move(block); }
    void setFollowBlock(FollowBlock block) { m_followBlock = std::move(block); }

    // The empty-state text of a page's section.
    static QString emptyText(int followType, int sectionType);
    // The font of a person's name and of the empty-state text.
    static QFont nameFont();

    void didClickAcceptButton();
    void didClickRejectButton();
    void didClickFollowButton();

    QLabel *nameLabel() const { return m_nameLabel; }
    platform::ui::Button *acceptButton() const { return m_acceptButton; }
    platform::ui::Button *rejectButton() const { return m_rejectButton; }
    platform::ui::Button *followButton() const { return m_followButton; }
    double nameLabelRightConstraint() const { return m_nameLabelRightConstraint; }
    bool showEmpty() const { return m_showEmpty; }
    std::shared_ptr<MobileUser> user() const { return m_user; }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_nameLabel = nullptr;
    platform::ui::Button *m_acceptButton = nullptr;
    platform::ui::Button *m_rejectButton = nullptr;
    platform::ui::Button *m_followButton = nullptr;
    Block m_acceptBlock;
    Block m_rejectBlock;
    FollowBlock m_followBlock;
    int m_sectionType = 0;
    int m_followType = 0;
    bool m_showEmpty = false;
    std::shared_ptr<MobileUser> m_user;
    double m_nameLabelRightConstraint = kEmptyRightGap;
};
