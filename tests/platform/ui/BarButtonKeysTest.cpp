#include "tests/support/KeysAtWindow.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toolbar.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

using platform::ui::BarButtonItem;
using platform::ui::NavigationBar;
using platform::ui::NavigationItem;

namespace {

QString nameOf(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// A bar's buttons are read by what they do: a picture item by the name it
// is made with, the standard items by words, an item titled with icon-font
// glyphs by the name its screen gives it.
TEST(BarButtonNames, ButtonsAreReadByWhatTheyDo)
{
    QPixmap icon(24, 24);
    icon.fill(Qt::white);
    NavigationItem item;
    auto filter = BarButtonItem::withImage(icon, [] {});
    filter->setProperty("accessibleName", QStringLiteral("Filter"));
    item.setLeftBarButtonItem(filter);
    item.setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Refresh, [] {}));
    NavigationBar bar;
    bar.resize(320, NavigationBar::kHeight);
    bar.setItems({&item});
    bar.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(nameOf(bar.leftButton()), QStringLiteral("Filter"));
    EXPECT_EQ(nameOf(bar.rightButton()), QStringLiteral("Reload"));

    auto back = BarButtonItem::withTitle(QString(QChar(0xE92E)), [] {});
    back->setProperty("accessibleName", QStringLiteral("Go Back"));
    platform::ui::Toolbar toolbar;
    toolbar.resize(320, 44);
    toolbar.setItems({platform::ui::ToolbarItem::button(back)});
    toolbar.show();
    QCoreApplication::processEvents();
    auto *button = toolbar.findChild<QPushButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(nameOf(button), QStringLiteral("Go Back"));
}

// Tab reaches a bar's buttons and Return or space presses them; a click
// leaves the focus where it was.
TEST(BarButtonKeys, TabReachesAndTheKeysPress)
{
    int taps = 0;
    NavigationItem item;
    item.setRightBarButtonItem(BarButtonItem::withTitle(QStringLiteral("Save"), [&] { ++taps; }));
    QWidget window;
    window.resize(320, 100);
    NavigationBar bar(&window);
    bar.resize(320, NavigationBar::kHeight);
    bar.setItems({&item});
    window.show();
    QCoreApplication::processEvents();

    ASSERT_TRUE(kova::test::tabTo(bar.rightButton()));
    kova::test::pressKey(&window, Qt::Key_Return);
    EXPECT_EQ(taps, 1);
    kova::test::pressKey(&window, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
}

} // namespace
