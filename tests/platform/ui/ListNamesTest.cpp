// What a screen reader learns of a table: a list, named by what names the
// screen it is on.
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewController.h"

#include <QAccessible>

#include <gtest/gtest.h>

#include <memory>

using platform::ui::TableView;
using platform::ui::ViewController;

namespace {

// A screen holding a child screen whose view holds the table.
struct NestedScreens
{
    // Both screens are held here for the whole test, while the table belongs to the inner screen's
    // view through its Qt parent, so nothing here deletes it.
    std::shared_ptr<ViewController> outer = std::make_shared<ViewController>();
    std::shared_ptr<ViewController> inner = std::make_shared<ViewController>();
    TableView *table = nullptr;

    NestedScreens()
    {
        // The child is embedded before the table is made, so the table sits in a complete chain
        // from its view up to the outer screen. The child fills what a 44 high bar leaves of a 568
        // high screen: 44 + 524 = 568.
        outer->embedChildViewController(inner, QRect(0, 44, 320, 524));
        table = new TableView(platform::ui::TableViewStyle::Plain, inner->view());
    }

    // Qt keeps the interface in its own cache and owns it, so callers must not delete it.
    QAccessibleInterface *reader() const { return QAccessible::queryAccessibleInterface(table); }
};

// One mix of titles and the name a reader should give for it; a field left as {} stands for a
// title or name that is not set.
struct NameCase
{
    const char *name;
    QString outerTitle;
    QString outerTabTitle;
    QString innerTitle;
    QString innerNavigationTitle;
    QString tableName;
    QString expected;
};

class ListName : public testing::TestWithParam<NameCase>
{
};

TEST_P(ListName, IsTheNearestScreenTitleUnlessTheTableIsNamed)
{
    const NameCase &c = GetParam();
    NestedScreens screens;
    screens.outer->setTitle(c.outerTitle);
    // The tab item and, below, the navigation item are touched only when a case gives them a
    // title, so the other cases run with the items as a new screen has them.
    if (!c.outerTabTitle.isEmpty())
        screens.outer->tabBarItem().setTitle(c.outerTabTitle);
    screens.inner->setTitle(c.innerTitle);
    if (!c.innerNavigationTitle.isEmpty())
        screens.inner->navigationItem().setTitle(c.innerNavigationTitle);
    screens.table->setAccessibleName(c.tableName);
    QAccessibleInterface *reader = screens.reader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::List);
    EXPECT_EQ(reader->text(QAccessible::Name), c.expected);
}

// The cases fix an order of precedence: the table's own name, then the inner screen, then the
// outer one. With "Following" as the inner title and "People" as its bar title, "People" wins over
// both "Following" and the outer "Connections".
INSTANTIATE_TEST_SUITE_P(
    Tables, ListName,
    testing::Values(NameCase{"its_own_screen", "Connections", {}, "Following", {}, {}, "Following"},
                    NameCase{"the_bar_title_over_the_title", "Connections", {}, "Following", "People", {}, "People"},
                    NameCase{"an_untitled_screen_in_a_titled_one", "Connections", {}, {}, {}, {}, "Connections"},
                    NameCase{"an_untitled_screen_in_a_tab", {}, "Log", {}, {}, {}, "Log"},
                    NameCase{"its_own_name_first", "Connections", {}, "Following", {}, "Albums", "Albums"},
                    NameCase{"no_title_anywhere", {}, {}, {}, {}, {}, {}}),
    [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

TEST(ListNameTest, FollowsATitleSetAfterTheReaderFirstAsked)
{
    // The interface exists before any title does, so a name fixed at its creation would miss
    // "Music". The inner screen stays untitled, so the answer has to come from the outer one.
    NestedScreens screens;
    QAccessibleInterface *reader = screens.reader();
    ASSERT_NE(reader, nullptr);
    screens.outer->setTitle(QStringLiteral("Music"));
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Music"));
}

} // namespace
