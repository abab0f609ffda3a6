#pragma once

#include "app/services/badges/Badge.h"
#include "platform/views/View.h"

#include <functional>

class KovaBadgeView;
class QLabel;

// The grid of one badge group: its name, three tiles a row, and a
// separator line under the tiles. Its height follows the tiles: set the
// width (the frame) before the badges.
class KovaBadgeListView : public platform::ui::View
{
    Q_OBJECT
public:
    explicit KovaBadgeListView(const QRect &frame, QWidget *parent = nullptr);

    BadgeList badgesList() const { return m_badgesList; }
    // Rebuilds the tiles for one group's badges; the same list again changes
    // nothing. In the frequency group only the last badge and the one before
    // it show (only the weekly badge when it is last), the weekly tile
    // counting the earned weekly badges of the whole list.
    void setBadgesList(const BadgeList &badges);
    void setSelectBlock(std::function<void(const BadgePtr &)> block) { m_selectBlock = std::move(block); }

    QLabel *titleLabel() const { return m_titleLabel; }
    QWidget *contentView() const { return m_contentView; }
    QWidget *lineView() const { return m_lineView; }
    QList<KovaBadgeView *> tiles() const { return m_tiles; }

    // The tiles a group shows, and the weekly count (frequency group only).
    static BadgeList shownBadges(const BadgeList &badges);
    static quint64 weeklyCount(const BadgeList &badges);

private:
    BadgeList m_badgesList;
    std::function<void(const BadgePtr &)> m_selectBlock;
    QLabel *m_titleLabel = nullptr;
    platform::ui::View *m_contentView = nullptr;
    platform::ui::View *m_lineView = nullptr;
    QList<KovaBadgeView *> m_tiles;
};
