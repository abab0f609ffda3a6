#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using platform::ui::BarButtonItem;
using platform::ui::NavigationBar;
using platform::ui::NavigationItem;

namespace {

// A bar showing one screen's item with an image button on its left.
class BarButtonBadgeTest : public ::testing::Test
{
protected:
    NavigationBar bar;
    NavigationItem item;
    int taps = 0;
    std::shared_ptr<BarButtonItem> button;

    void SetUp() override
    {
        QPixmap icon(24, 24);
        icon.fill(Qt::white);
        button = BarButtonItem::withImage(icon, [this] { ++taps; });
        item.setLeftBarButtonItem(button);
        bar.resize(320, NavigationBar::kHeight);
        bar.setItems({&item});
        bar.show();
        QCoreApplication::processEvents();
    }
};

} // namespace

// The badge shows its value at its origin of the button; "0" hides it only
// while the item hides zero, and an empty value never shows.
TEST_F(BarButtonBadgeTest, ShowsTheValueAtItsOriginAndHidesAtZero)
{
    QLabel *badge = bar.leftBadgeLabel();
    EXPECT_FALSE(badge->isVisible()) << "no value, no badge";

    button->setBadgeBackgroundColor(QColor(10, 20, 30));
    button->setBadgeOrigin(QPoint(41, 0));
    button->setBadgePadding(5);
    button->setBadgeValue(QStringLiteral("3"));
    ASSERT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), QStringLiteral("3"));
    EXPECT_EQ(badge->pos() - bar.leftButton()->pos(), QPoint(41, 0));
    EXPECT_GE(badge->width(), badge->height());

    button->setBadgeValue(QStringLiteral("0"));
    EXPECT_FALSE(badge->isVisible());
    button->setShouldHideBadgeAtZero(false);
    EXPECT_TRUE(badge->isVisible());
    button->setBadgeValue(QString());
    EXPECT_FALSE(badge->isVisible());
}

// A tap on the badge reaches the button under it.
TEST_F(BarButtonBadgeTest, ATapOnTheBadgeTriggersTheButton)
{
    button->setBadgeOrigin(QPoint(4, 4));
    button->setBadgeValue(QStringLiteral("12"));
    QLabel *badge = bar.leftBadgeLabel();
    ASSERT_TRUE(badge->isVisible());
    const QPoint onBadge = badge->geometry().topLeft() + QPoint(2, 2);
    ASSERT_TRUE(bar.leftButton()->geometry().contains(onBadge));
    // The window hands a click to the widget under the point.
    QWidget *hit = bar.childAt(onBadge);
    ASSERT_EQ(hit, bar.leftButton());
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&bar, onBadge));
    EXPECT_EQ(taps, 1);
}
