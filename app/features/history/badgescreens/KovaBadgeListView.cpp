/*
 * Shows the badges of one group as a white panel of title, tile rows and a thin line, and sizes
 * itself to fit. The constructor builds the fixed views; setBadgesList() then picks the badges to
 * show, replaces the tiles and stacks the content and the line below the title. The width and the
 * select block are read while the tiles are built, so both have to be set before the badges.
 */
#include "app/features/history/badgescreens/KovaBadgeListView.h"

#include "app/features/history/badgescreens/KovaBadgeView.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "app/screenkit/shell/ViewGlobal.h"

#include <QLabel>

#include <algorithm>

#include <cmath>

namespace {
const QColor kTitleColor = QColor::fromRgbF(0.192f, 0.216f, 0.289f);
const QColor kLineColor = QColor::fromRgbF(0.843f, 0.847f, 0.973f);
constexpr int kTitleX = 15;
constexpr int kTitleY = 17;
constexpr int kTitleHeight = 29;
constexpr int kLineInset = 20;
constexpr int kTileGap = 10;

bool sameBadges(const BadgeList &a, const BadgeList &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// The tile's interface file: a tile with its outlets.
KovaBadgeView *loadTile(QWidget *parent)
{
    if (!NibRegistry::shared().contains(KovaBadgeView::kNibName)) {
        NibRegistry::shared().registerNib(KovaBadgeView::kNibName,
                                          [](QObject *) { return QList<QObject *>{new KovaBadgeView}; });
    }
    auto *tile = ViewGlobal::firstViewFromNib<KovaBadgeView>(nullptr, KovaBadgeView::kNibName);
    if (!tile)
        tile = new KovaBadgeView;
    tile->setParent(parent);
    return tile;
}
} // namespace

KovaBadgeListView::KovaBadgeListView(const QRect &frame, QWidget *parent) : platform::ui::View(frame, parent)
{
    setBackgroundColor(Qt::white);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setGeometry(kTitleX, kTitleY, width(), kTitleHeight);
    QFont font = m_titleLabel->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    m_titleLabel->setFont(font);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, kTitleColor);
    m_titleLabel->setPalette(palette);

    m_contentView = new platform::ui::View(QRect(0, kTitleY + kTitleHeight, width(), kTitleHeight), this);
    m_lineView = new platform::ui::View(QRect(kLineInset, 0, width() - 2 * kLineInset, 1), this);
    m_lineView->setBackgroundColor(kLineColor);
}

BadgeList KovaBadgeListView::shownBadges(const BadgeList &badges)
{
    // The group is judged by the first badge alone. In the frequency group, five badges ending in
    // a non-weekly one give the fourth and fifth; ending in the weekly one, just the fifth.
    if (badges.isEmpty() || badges.first()->groupId() != FrequencyBadge::kGroupId)
        return badges;
    const BadgePtr last = badges.last();
    if (last->badgeId() == FrequencyWeeklyBadge::kBadgeId || badges.size() < 2)
        return {last};
    return {badges.at(badges.size() - 2), last};
}

quint64 KovaBadgeListView::weeklyCount(const BadgeList &badges)
{
    quint64 count = 0;
    for (const BadgePtr &badge : badges) {
        if (badge->badgeId() == FrequencyWeeklyBadge::kBadgeId && badge->isEarn())
            ++count;
    }
    return count;
}

void KovaBadgeListView::setBadgesList(const BadgeList &badges)
{
    // The test looks at the badges and not at the width, so a resized view given the same list
    // keeps its old tiles.
    if (sameBadges(badges, m_badgesList))
        return;
    m_badgesList = badges;
    m_titleLabel->setText(badges.isEmpty() ? QString() : badges.first()->groupName());
    for (KovaBadgeView *tile : std::as_const(m_tiles))
        ViewGlobal::removeFromSuperview(tile);
    m_tiles.clear();

    const bool frequency = !badges.isEmpty() && badges.first()->groupId() == FrequencyBadge::kGroupId;
    const BadgeList shown = shownBadges(badges);
    const quint64 weekly = frequency ? weeklyCount(badges) : 0;
    // Three tiles and two gaps fill the width: at 320, w is 100 and h is 126, so tiles start at x
    // 0, 110 and 220 and the fourth wraps to y 126.
    const double w = (width() - 20) / 3.0;
    const double h = w * 126.0 / 100.0;
    for (int k = 0; k < shown.size(); ++k) {
        KovaBadgeView *tile = loadTile(m_contentView);
        tile->setGeometry(int(std::lround((w + kTileGap) * (k % 3))), int(std::lround(h * (k / 3))),
                          int(std::lround(w)), int(std::lround(h)));
        tile->setSelectBlock(m_selectBlock);
        if (shown.at(k)->badgeId() == FrequencyWeeklyBadge::kBadgeId)
            tile->setCount(weekly);
        tile->setBadge(shown.at(k));
        // Qt leaves a new child hidden when it is added to a parent already on screen.
        tile->show();
        m_tiles.append(tile);
    }
    const int n = int(shown.size());
    // Rounds the row count up: 3 tiles give 1 row, 4 give 2, none gives height 0.
    const int contentHeight = int(std::lround(h * ((n + 2) / 3)));
    m_contentView->setGeometry(0, m_contentView->y(), width(), contentHeight);
    // QRect::bottom() is top + height - 1, hence the + 1. One row at width 320 puts the line at 46
    // + 126 = 172 and makes the view 173 high.
    m_lineView->move(m_lineView->x(), m_contentView->geometry().bottom() + 1);
    resize(width(), m_lineView->geometry().bottom() + 1);
}
