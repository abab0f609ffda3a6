// Table code only: the table and view kits each define EdgeInsets.
#include "app/screenkit/shell/TableViewCellUITabeViewCell_kova.h"
#include "app/screenkit/shell/TableviewEditCalculator.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using platform::ui::EdgeInsets;
using platform::ui::TableView;

namespace {

// One row of the inset table; name becomes the test's suffix, and expected lists top, left,
// bottom, right.
struct InsetCase
{
    const char *name;
    int type;
    EdgeInsets expected;
};

class SeparatorInsetTest : public testing::TestWithParam<InsetCase>
{
};

TEST_P(SeparatorInsetTest, TypeChoosesTheInset)
{
    platform::ui::TableViewCell cell;
    TableViewCellUITabeViewCell_kova::updateSeperoterInsetWithType(&cell, GetParam().type);
    // The inset is optional, so the test stops here if none was set, before the next line
    // dereferences it.
    ASSERT_TRUE(cell.separatorInset().has_value());
    EXPECT_EQ(*cell.separatorInset(), GetParam().expected);
}

// Types 0 and 9 both expect 15 on the left alone, the fallback beside the cases for 1, 2 and 3.
// Type 2 hides the line by moving its left end a whole design width to the right.
INSTANTIATE_TEST_SUITE_P(
    TableViewCellUITabeViewCell_kova, SeparatorInsetTest,
    testing::Values(InsetCase{"BothSides", 1, {0, 15, 0, 15}},
                    InsetCase{"OutOfSight", 2, {0, double(platform::ui::Window::designSize().width()), 0, 0}},
                    InsetCase{"FullWidth", 3, {0, 0, 0, 0}}, InsetCase{"ZeroIsLeftOnly", 0, {0, 15, 0, 0}},
                    InsetCase{"UnknownIsLeftOnly", 9, {0, 15, 0, 0}}),
    [](const testing::TestParamInfo<InsetCase> &info) { return info.param.name; });

TEST(TableViewCellUITabeViewCell_kova, TrainerAccessoryReplacesTheAccessoryView)
{
    platform::ui::TableViewCell cell;
    TableViewCellUITabeViewCell_kova::configkovaTrainerAccessoryView(&cell);
    EXPECT_NE(cell.accessoryView(), nullptr);
}

TEST(TableviewEditCalculator, RecordsTheTableHeightOnceAndEveryKeyboardHeight)
{
    TableView table;
    table.resize(320, 400);
    TableviewEditCalculator calculator(&table);
    // Builds the notification for a keyboard standing on the bottom of a 568-high screen: height
    // 216 puts its top at 352, height 0 leaves an empty rectangle at 568.
    const auto keyboard = [](double height) {
        return platform::Notification{TableviewEditCalculator::kKeyboardWillChangeFrameNotification, nullptr,
                                      {{TableviewEditCalculator::kKeyboardFrameEndUserInfoKey,
                                        QRectF(0, 568 - height, 320, height)}}};
    };
    calculator.keyboardWillChangeFrame(keyboard(216));
    EXPECT_EQ(calculator.originalHeight(), 400);
    EXPECT_EQ(calculator.keyboardHeight(), 216);

    // 184 is 400 less the 216 of the keyboard, as if the table had made room. The calculator must
    // still report 400, or the full height could not be restored.
    table.resize(320, 184);
    calculator.keyboardWillChangeFrame(keyboard(0));
    EXPECT_EQ(calculator.originalHeight(), 400);
    EXPECT_EQ(calculator.keyboardHeight(), 0);

    TableviewEditCalculator second(&table);
    second.keyboardWillChangeFrame(keyboard(216));
    EXPECT_EQ(second.originalHeight(), 184) << "each calculator records its own";
}

} // namespace
