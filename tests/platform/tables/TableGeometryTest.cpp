/*
 * Checks how the heights of headers, rows and footers add up to vertical positions, and how a
 * position leads back to a row. Every test starts from the same sample layout, which stacks from 0
 * to 175. The two directions must agree on the edges, where one part ends and the next begins.
 */
#include "platform/tables/TableGeometry.h"

#include <gtest/gtest.h>

using platform::ui::IndexPath;
using platform::ui::TableGeometry;

namespace {

// Table header 50; section 0: header 20, rows 10 and 30, footer 5;
// section 1: no header, no rows, footer 8; section 2: header 0, row 40.
TableGeometry sample()
{
    TableGeometry geometry;
    geometry.reset(50, {{20, {10, 30}, 5}, {0, {}, 8}, {0, {40}, 0}}, 12);
    return geometry;
}

} // namespace

TEST(TableGeometry, StacksTableHeaderSectionsAndFooter)
{
    const TableGeometry geometry = sample();
    EXPECT_EQ(geometry.headerTop(0), 50);
    EXPECT_EQ(geometry.rowTop({0, 0}), 70);
    EXPECT_EQ(geometry.rowTop({0, 1}), 80);
    EXPECT_EQ(geometry.footerTop(0), 110);
    EXPECT_EQ(geometry.headerTop(1), 115);
    EXPECT_EQ(geometry.footerTop(1), 115);
    EXPECT_EQ(geometry.rowTop({2, 0}), 123);
    EXPECT_EQ(geometry.tableFooterTop(), 163);
    EXPECT_EQ(geometry.contentHeight(), 175);
}

TEST(TableGeometry, FindsRowsByPositionSkippingHeadersAndFooters)
{
    const TableGeometry geometry = sample();
    EXPECT_FALSE(geometry.rowAt(60)) << "table header";
    EXPECT_FALSE(geometry.rowAt(65)) << "section header";
    EXPECT_EQ(geometry.rowAt(70), (IndexPath{0, 0}));
    EXPECT_EQ(geometry.rowAt(79.9), (IndexPath{0, 0}));
    // A row owns its top edge but not its bottom one: row 0 covers 70 up to 80, so exactly 80 is
    // already row 1.
    EXPECT_EQ(geometry.rowAt(80), (IndexPath{0, 1}));
    EXPECT_FALSE(geometry.rowAt(112)) << "section footer";
    EXPECT_EQ(geometry.rowAt(150), (IndexPath{2, 0}));
    EXPECT_FALSE(geometry.rowAt(170)) << "table footer";

    EXPECT_EQ(geometry.rowsIn(75, 130), (std::vector<IndexPath>{{0, 0}, {0, 1}, {2, 0}}));
    // Touching an edge is not overlap: row 0 ends at 80, where this span starts.
    EXPECT_EQ(geometry.rowsIn(80, 110), (std::vector<IndexPath>{{0, 1}}));
    EXPECT_TRUE(geometry.rowsIn(0, 70).empty());
}

TEST(TableGeometry, ChangingOneRowMovesEverythingAfterIt)
{
    TableGeometry geometry = sample();
    // The row grows by 90, so 80 becomes 170, 123 becomes 213 and 175 becomes 265.
    geometry.setRowHeight({0, 0}, 100);
    EXPECT_EQ(geometry.rowTop({0, 1}), 170);
    EXPECT_EQ(geometry.rowTop({2, 0}), 213);
    EXPECT_EQ(geometry.contentHeight(), 265);
    geometry.setRowHeight({5, 0}, 1); // no such row: ignored
    EXPECT_EQ(geometry.contentHeight(), 265);
}
