// The community tab with its unread badge, rendered for people to look at.

#include "tests/app/program/startup/NotificationsTestSupport.h"

#include "platform/ui/TabBar.h"
#include "platform/views/AlertView.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QPushButton>

namespace kova::test {
namespace {

TEST_F(NotificationsTest, ScreenshotShowsTheCommunityTabWithBadge5)
{
    shell->tabBarController()->setSelectedIndex(TabRoots::CommunityTab);
    for (int i = 0; i < 2; ++i)
        delegate.addMessageFromRemoteNotification(pushPayload(QStringLiteral("Ann liked your run")));
    for (int i = 0; i < 3; ++i)
        delegate.addMessageFromRemoteNotification(pushPayload(QStringLiteral("Bo sent you a message")));
    QCoreApplication::processEvents();
    // Nothing answers the tab's feed here: its alert dims the window, so the
    // user's OK goes first and the badge shows in its own colour.
    for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts()) {
        for (QPushButton *button : alert->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("OK")) {
                EXPECT_TRUE(kova::test::pressAtItsPlace(button));
            }
        }
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());

    const QImage shot = kova::test::screenImage(shell->window());
    const QString dir = QStringLiteral(KOVA_STARTUP_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/community_tab_badge.png")));

    // The red badge sits in the community item's fifth of the bar, at its
    // top, and nowhere over the other items.
    const int scale = int(shot.devicePixelRatio());
    const int barTop = 568 - platform::ui::TabBar::kHeight;
    const QColor badgeRed(255, 59, 48);
    auto redPixelsIn = [&](int left, int right) {
        int count = 0;
        for (int y = barTop; y < barTop + 22; ++y)
            for (int x = left; x < right; ++x)
                count += shot.pixelColor(x * scale, y * scale) == badgeRed ? 1 : 0;
        return count;
    };
    EXPECT_GT(redPixelsIn(64, 128), 40) << "community item";
    EXPECT_EQ(redPixelsIn(0, 64), 0) << "log item";
    EXPECT_EQ(redPixelsIn(128, 320), 0) << "other items";
    EXPECT_EQ(communityBadge(), QStringLiteral("5"));
}

} // namespace
} // namespace kova::test
