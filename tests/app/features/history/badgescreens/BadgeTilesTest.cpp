#include "app/base/foundation/ReadableColor.h"
#include "app/features/history/badgescreens/KovaBadgeListView.h"
#include "app/features/history/badgescreens/KovaBadgeView.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewLayer.h"
#include "tests/app/features/history/badgescreens/BadgeScreensTestSupport.h"

#include <QLabel>
#include <QTest>

namespace kova::test {
namespace {

const QString kDistance = QStringLiteral("badge-distance");
const QString kFrequency = QStringLiteral("badge-frequency");
const QString kNewYear = QStringLiteral("badge-new-year-2018");

struct TileCase
{
    const char *name;
    quint64 count;
    bool earned;
    QString number; // empty: the label is hidden
    double alpha;
};

class BadgeTile : public ::testing::TestWithParam<TileCase>
{
};

// The count label and the opacity of a tile's medal, as the count and the
// earn state decide them; the count is read when the badge is set. The
// name is never faded with the medal: it reads on the white list.
TEST_P(BadgeTile, ShowsItsCountAndEarnState)
{
    const TileCase &c = GetParam();
    KovaBadgeView tile;
    tile.resize(100, 126);
    tile.setCount(c.count);
    tile.setBadge(c.earned ? earnedBadge("badge-distance-1-mile", kDistance) : placeholder("badge-distance-1-mile", kDistance));
    EXPECT_EQ(tile.numberLabel()->isHidden(), c.number.isEmpty());
    if (!c.number.isEmpty()) {
        EXPECT_EQ(tile.numberLabel()->text(), c.number);
    }
    EXPECT_DOUBLE_EQ(platform::ui::ViewLayer::alpha(tile.imageView()), c.alpha);
    EXPECT_DOUBLE_EQ(platform::ui::ViewLayer::alpha(&tile), 1.0);
    EXPECT_EQ(tile.nameLabel()->text(), tile.badge()->name());
    EXPECT_GE(ReadableColor::contrastRatio(tile.nameLabel()->palette().color(QPalette::WindowText), Qt::white),
              ReadableColor::kReadableContrast);
    EXPECT_FALSE(tile.imageView()->image().isNull());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadgeTile,
                         ::testing::Values(TileCase{"NoCount", 0, true, "", 1.0},
                                           TileCase{"CountOneShowsNoNumber", 1, true, "", 1.0},
                                           TileCase{"CountTwo", 2, true, "2", 1.0},
                                           TileCase{"Count99", 99, true, "99", 1.0},
                                           TileCase{"Count100IsCapped", 100, true, "99+", 1.0},
                                           TileCase{"NotEarnedIsDimmed", 0, false, "", 0.4}),
                         [](const auto &info) { return std::string(info.param.name); });

// A click anywhere on the tile hands its badge to the select block.
TEST(BadgeTileTap, ReportsTheTilesBadge)
{
    platform::ScopedManualClock clock;
    KovaBadgeView tile;
    tile.resize(100, 126);
    BadgePtr selected;
    tile.setSelectBlock([&](const BadgePtr &badge) { selected = badge; });
    const BadgePtr badge = earnedBadge("badge-distance-5-miles", kDistance);
    tile.setBadge(badge);
    tile.show();
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(50, 110));
    EXPECT_EQ(selected, badge);
}

// Weekly badges in seven weeks and the New Year badge: two tiles, the
// weekly one numbered 7, in the group's frame; a user without weekly
// badges sees the weekly placeholder without a number.
TEST(BadgeGroupGrid, FrequencyGroupShowsTheWeeklyCountAndTheLastBadge)
{
    BadgeList group;
    for (int week = 0; week < 7; ++week)
        group << earnedBadge(kWeekly, kFrequency, utcAt(2023, 1, 2 + 7 * week));
    group << earnedBadge(kNewYear, kFrequency, utcAt(2018, 1, 1));
    KovaBadgeListView grid(QRect(0, 0, 320, 0));
    grid.setBadgesList(group);
    ASSERT_EQ(grid.tiles().size(), 2);
    EXPECT_EQ(grid.tiles()[0]->badge()->badgeId(), kWeekly);
    EXPECT_EQ(grid.tiles()[0]->numberLabel()->text(), QStringLiteral("7"));
    EXPECT_FALSE(grid.tiles()[0]->numberLabel()->isHidden());
    EXPECT_EQ(grid.tiles()[1]->badge()->badgeId(), kNewYear);
    EXPECT_TRUE(grid.tiles()[1]->numberLabel()->isHidden());
    EXPECT_EQ(grid.titleLabel()->text(), QStringLiteral("Frequency"));

    KovaBadgeListView never(QRect(0, 0, 320, 0));
    never.setBadgesList({placeholder(kWeekly, kFrequency)});
    ASSERT_EQ(never.tiles().size(), 1);
    EXPECT_TRUE(never.tiles()[0]->numberLabel()->isHidden());
    EXPECT_DOUBLE_EQ(platform::ui::ViewLayer::alpha(never.tiles()[0]->imageView()), 0.4);
}

struct GridCase
{
    const char *name;
    int badges;
    int rows;
};

class BadgeGridRows : public ::testing::TestWithParam<GridCase>
{
};

// Tiles three a row, w = (width - 20) / 3 wide and w x 1.26 high; the line
// sits under the last row and ends the grid.
TEST_P(BadgeGridRows, TakesRowsOfThree)
{
    static const char *const kIds[] = {"badge-distance-1-mile", "badge-distance-5-miles", "badge-distance-10-miles",
                                       "badge-distance-26-2-miles", "badge-distance-50-miles",
                                       "badge-distance-100-miles"};
    BadgeList group;
    for (int k = 0; k < GetParam().badges; ++k)
        group << earnedBadge(kIds[k], kDistance);
    KovaBadgeListView grid(QRect(0, 0, 320, 0));
    grid.setBadgesList(group);
    ASSERT_EQ(grid.tiles().size(), GetParam().badges);
    EXPECT_EQ(grid.tiles().last()->geometry(),
              QRect(110 * ((GetParam().badges - 1) % 3), 126 * ((GetParam().badges - 1) / 3), 100, 126));
    EXPECT_EQ(grid.contentView()->geometry(), QRect(0, 46, 320, 126 * GetParam().rows));
    EXPECT_EQ(grid.lineView()->geometry(), QRect(20, 46 + 126 * GetParam().rows, 280, 1));
    EXPECT_EQ(grid.height(), 46 + 126 * GetParam().rows + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadgeGridRows,
                         ::testing::Values(GridCase{"OneBadgeOneRow", 1, 1}, GridCase{"ThreeBadgesOneRow", 3, 1},
                                           GridCase{"FourBadgesTwoRows", 4, 2}, GridCase{"SixBadgesTwoRows", 6, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kova::test
