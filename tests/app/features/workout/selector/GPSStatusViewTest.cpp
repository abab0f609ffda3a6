/*
 * Checks the GPS badge of GPSStatusViewManager in each status, across status changes, on a tap and
 * in rendered pictures. The fixture places the manager's view in a small host; tests call
 * updateViewForStatus() and read the label, icon, button and geometry back through the manager's
 * accessors. One table holds the expected look of each status and feeds the parameterized test,
 * while the single tests cover what depends on the previous status or on the surrounding app.
 */
#include "tests/app/features/workout/selector/SelectorScreenshot.h"
#include "tests/support/ColorNear.h"

#include "app/features/workout/selector/GPSStatusViewManager.h"
#include "app/screenkit/shell/NibRegistry.h"

#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"

#include <QLabel>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

struct StatusCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    std::uint32_t status;
    QString text;
    std::optional<QColor> colour; // empty: the label's first colour stays
    QString icon;                 // empty: no icon shown
    bool button;
    // Points the centre group takes beyond the label's text. For status 1 the text is empty, so
    // the group is just 66 wide; for status 2 it is the text's width plus 18.
    double extraWidth;
};

// White at 0.7 opacity: 0.7 * 255 is 178.5, rounded to 179.
const QColor kGrey(255, 255, 255, 179);

const StatusCase kStatusCases[] = {
    {"None", 0, QString(), std::nullopt, QString(), false, 0},
    {"NotPermitted", 1, QString(), kGrey, QString(), true, 66},
    {"Strong", 2, QStringLiteral("\u25CF  GPS"), QColor(177, 254, 2), QStringLiteral("exercise_gps_strong"), false, 18},
    {"Medium", 3, QStringLiteral("\u25CF  GPS"), QColor(254, 203, 2), QStringLiteral("exercise_gps_medium"), false, 18},
    {"Weak", 4, QStringLiteral("\u25CF  GPS"), QColor(255, 110, 100), QStringLiteral("exercise_gps_weak"), false, 18},
    {"Searching", 5, QStringLiteral("\u25CF Searching\u2026"), kGrey, QString(), false, 0},
    {"Unknown", 6, QString(), std::nullopt, QString(), false, 0},
};

// A dark 320-point host with the badge in it, as the screens place it.
class GPSStatusViewTest : public testing::Test
{
protected:
    // Reparenting comes before host.show(), because Qt shows a child along with its parent but
    // leaves a child added to a visible parent hidden. A failed ASSERT here keeps the test body
    // from running with a null badge.
    void SetUp() override
    {
        host.resize(320, 80);
        host.setStyleSheet(QStringLiteral("background: #202830;"));
        badge = manager.statusView();
        ASSERT_NE(badge, nullptr);
        badge->setParent(&host);
        badge->move(0, 10);
        host.show();
    }
    QColor labelColour() const { return manager.statusTintLabel()->palette().color(QPalette::WindowText); }
    // isHidden() reports the widget's own hidden flag, so the answer does not depend on whether
    // the host is on screen.
    bool iconShown() const { return !manager.statusImageView()->isHidden(); }
    bool buttonShown() const { return !manager.GPSEnableBtn()->isHidden(); }

    // Declared before the manager and so destroyed after it; as a QWidget it then deletes any
    // child it still has.
    QWidget host;
    GPSStatusViewManager manager;
    QWidget *badge = nullptr;
};

class GPSStatusTableTest : public GPSStatusViewTest, public testing::WithParamInterface<StatusCase>
{
};

} // namespace

TEST_P(GPSStatusTableTest, EachStatusShowsItsTextColourAndIconOrButton)
{
    const StatusCase &row = GetParam();
    // Taken before the update, as the expected colour for rows that leave the colour alone.
    const QColor before = labelColour();
    manager.updateViewForStatus(row.status);

    EXPECT_EQ(manager.currentStatus(), row.status);
    EXPECT_EQ(manager.statusTintLabel()->text(), row.text);
    EXPECT_EQ(labelColour(), row.colour.value_or(before));
    EXPECT_EQ(iconShown(), !row.icon.isEmpty());
    if (!row.icon.isEmpty()) {
        EXPECT_EQ(manager.statusImageView()->image(), platform::ui::Image::named(row.icon));
    }
    EXPECT_EQ(buttonShown(), row.button);
    EXPECT_EQ(GPSStatusViewManager::centerViewExtendWidthForStatus(row.status), row.extraWidth);

    // Text and icon (or button) form one group in the middle of the badge,
    // and the label is as wide as its text.
    EXPECT_EQ(badge->geometry(), QRect(70, 10, 180, 60));
    const QLabel *label = manager.statusTintLabel();
    const double textWidth =
        std::ceil(platform::ui::FontMetrics::widthOfText(label->text(), label->font()));
    EXPECT_EQ(label->width(), textWidth);
    const QRect guide = manager.centerView()->geometry();
    // QRect::center() rounds down to a whole pixel, hence the half added and the tolerance of 1. A
    // group at x 50 with width 80 has its middle at 90 and comes out as 89.5. The target 90 is
    // half the badge's width.
    EXPECT_NEAR(guide.center().x() + 0.5, 90, 1);
    EXPECT_EQ(guide.width(), textWidth + row.extraWidth);
    if (!row.icon.isEmpty()) {
        const QRect icon = manager.statusImageView()->geometry();
        // QRect::right() is the last pixel inside, so 1 leads to the first pixel past the label
        // and 3 is the gap. A label covering 50 to 99 puts the icon at 103.
        EXPECT_EQ(icon.left(), label->geometry().right() + 1 + 3);
        EXPECT_LE(icon.right(), guide.right());
    }
    if (row.button) {
        const platform::ui::Button *button = manager.GPSEnableBtn();
        EXPECT_NEAR(button->geometry().center().x() + 0.5, 90, 1);
        // Asks for at least 8 points of room beside the title, so a title 50 wide needs a button
        // of 58.
        EXPECT_LE(platform::ui::FontMetrics::widthOfText(button->titleForState(platform::ui::ControlStateNormal),
                                                         button->titleFont()) + 8,
                  button->width())
            << "the title fits the pill";
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, GPSStatusTableTest, testing::ValuesIn(kStatusCases),
                         [](const testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

TEST_F(GPSStatusViewTest, ANewBadgeShowsNothing)
{
    EXPECT_EQ(manager.currentStatus(), 0u);
    EXPECT_TRUE(manager.statusTintLabel()->text().isEmpty());
    EXPECT_FALSE(iconShown());
    EXPECT_FALSE(buttonShown());
}

TEST_F(GPSStatusViewTest, ChangesHideWhatTheNewStatusDoesNotShow)
{
    manager.updateViewForStatus(2);
    manager.updateViewForStatus(5);
    EXPECT_FALSE(iconShown());
    EXPECT_EQ(labelColour(), kGrey);
    EXPECT_EQ(manager.statusTintLabel()->text(), QStringLiteral("\u25CF Searching\u2026"));

    manager.updateViewForStatus(1);
    manager.updateViewForStatus(4);
    EXPECT_FALSE(buttonShown());
    // The weak colour expected below comes from the status 4 set just before, since status 0 sets
    // no colour of its own.
    manager.updateViewForStatus(0);
    EXPECT_EQ(labelColour(), QColor(255, 110, 100)) << "status 0 keeps the weak colour";
    EXPECT_TRUE(manager.statusTintLabel()->text().isEmpty());
    EXPECT_FALSE(iconShown());
}

TEST_F(GPSStatusViewTest, TheEnableButtonOpensTheSettings)
{
    // The app's tab bar in the key window: the Settings tab is the fifth.
    platform::ui::Window window;
    // Needs all five pages, or index 4 could not be selected.
    auto tabs = std::make_shared<platform::ui::TabBarController>();
    QList<std::shared_ptr<platform::ui::ViewController>> pages;
    for (int i = 0; i < 5; ++i)
        pages.append(std::make_shared<platform::ui::ViewController>());
    tabs->setViewControllers(pages);
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    // Starting on another tab is what makes the later check for index 4 meaningful.
    ASSERT_EQ(tabs->selectedIndex(), 0);

    // Status 1 is the one in the table that shows the button, so it has to be set before the
    // click.
    manager.updateViewForStatus(1);
    QTest::mouseClick(manager.GPSEnableBtn(), Qt::LeftButton);
    EXPECT_EQ(tabs->selectedIndex(), 4);
}

TEST_F(GPSStatusViewTest, AnInterfaceWithTwoViewsGivesNoBadge)
{
    // Replaces the interface with one that yields two top-level views, which the manager answers
    // with null from both accessors.
    NibRegistry::shared().registerNib(GPSStatusViewManager::kNibName,
                                      [](QObject *) { return QList<QObject *>{new QWidget, new QWidget}; });
    GPSStatusViewManager other;
    EXPECT_EQ(other.statusView(), nullptr);
    EXPECT_EQ(other.gpsStatusView(), nullptr);
    // The registry is shared, so the false interface must go before another manager is made, here
    // and in later tests.
    NibRegistry::shared().unregisterNib(GPSStatusViewManager::kNibName);
    GPSStatusViewManager again; // registers the real interface anew
    EXPECT_NE(again.statusView(), nullptr);
}

TEST_F(GPSStatusViewTest, ScreenshotsShowTheLabelInTheStatusColour)
{
    struct Shot
    {
        std::uint32_t status;
        QColor colour;
    };
    // These are the statuses whose text starts with the dot. Status 5 has a translucent colour, so
    // the picture is compared with the opaque blend.
    for (const Shot &shot : {Shot{2, QColor(177, 254, 2)}, Shot{3, QColor(254, 203, 2)}, Shot{4, QColor(255, 110, 100)},
                             Shot{5, QColor(180, 181, 182)} /* white at 0.7 over the backing */}) {
        manager.updateViewForStatus(shot.status);
        const QImage image =
            selector_test::saveShot(host, QStringLiteral("gps-status-%1.png").arg(shot.status));
        // The dot's centre: a full circle at the label's start, half the line
        // height down.
        const QRect label = manager.statusTintLabel()->geometry().translated(badge->pos());
        const QFontMetricsF metrics(manager.statusTintLabel()->font());
        const double dotCentreX = label.left() + metrics.horizontalAdvance(QChar(0x25CF)) / 2;
        // The baseline lies one ascent below the top, and the dot's centre half an x-height above
        // that. With top 20, ascent 15 and x-height 8, y is 31.
        const QPoint dot(int(dotCentreX), int(label.top() + metrics.ascent() - metrics.xHeight() / 2));
        EXPECT_TRUE(kova::test::colorNear(selector_test::pixelAt(image, dot), shot.colour, 12))
            << "status " << shot.status;
    }
    // Has no dot to sample, so the picture is only saved.
    manager.updateViewForStatus(1);
    selector_test::saveShot(host, QStringLiteral("gps-status-1.png"));
}
