#include "platform/views/SegmentedControl.h"
#include "tests/support/ColorNear.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::ui;
using kova::test::colorNear;

namespace {

struct SegmentsFixture
{
    explicit SegmentsFixture(const QStringList &titles)
    {
        window.resize(320, 100);
        control = new SegmentedControl(titles, &window);
        control->setGeometry(10, 10, 200, 30);
        control->addTarget(nullptr, ControlEventValueChanged, [this](Control &) {
            reported.append(control->selectedSegmentIndex());
        });
        window.show();
    }
    void click(int segment)
    {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(segment).center().toPoint());
    }
    QWidget window;
    SegmentedControl *control = nullptr;
    QList<int> reported;
};

TEST(SegmentedControlTest, ReportsOnlyUserChanges)
{
    SegmentsFixture f({QStringLiteral("Male"), QStringLiteral("Female")});
    f.control->setSelectedSegmentIndex(1);
    EXPECT_TRUE(f.reported.isEmpty()) << "a selection made in code is not reported";
    f.click(0);
    f.click(0); // already selected: nothing changes
    f.click(1);
    EXPECT_EQ(f.reported, QList<int>({0, 1}));
    EXPECT_EQ(f.control->selectedSegmentIndex(), 1);
    f.control->setEnabled(false);
    f.click(0);
    EXPECT_EQ(f.control->selectedSegmentIndex(), 1);
}

TEST(SegmentedControlTest, MomentaryReportsTheSegmentThenShowsNone)
{
    SegmentsFixture f({QStringLiteral("Previous"), QStringLiteral("Next")});
    f.control->setMomentary(true);
    f.click(1);
    f.click(1);
    f.click(0);
    EXPECT_EQ(f.reported, QList<int>({1, 1, 0}));
    EXPECT_EQ(f.control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST(SegmentedControlTest, SizedSegmentsKeepTheirWidthAndTheRestShare)
{
    SegmentsFixture f({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    f.control->setWidth(100, 0);
    EXPECT_EQ(f.control->segmentRect(0), QRectF(0, 0, 100, 30));
    EXPECT_EQ(f.control->segmentRect(1), QRectF(100, 0, 50, 30));
    EXPECT_EQ(f.control->segmentRect(2), QRectF(150, 0, 50, 30));
    f.control->insertSegmentWithTitle(QStringLiteral("first"), 0);
    EXPECT_EQ(f.control->titleForSegment(0), QStringLiteral("first"));
    EXPECT_EQ(f.control->widthForSegment(1), 100.0);
}

TEST(SegmentedControlTest, SelectedSegmentIsFilledWithTheTint)
{
    SegmentsFixture f({QStringLiteral("Done")});
    f.control->setTintColor(QColor(253, 184, 19));
    QImage image(f.control->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    f.control->render(&image);
    EXPECT_TRUE(colorNear(image.pixelColor(5, 15), Qt::white, 8));
    f.control->setSelectedSegmentIndex(0);
    image.fill(Qt::white);
    f.control->render(&image);
    EXPECT_TRUE(colorNear(image.pixelColor(5, 15), QColor(253, 184, 19), 8));
}

// A segment the reader presses is chosen as a click on it would be.
TEST(SegmentedControlTest, IsReadAsNamedPageTabsTheChosenOneSelected)
{
    SegmentsFixture f({QStringLiteral("Metric"), QStringLiteral("Imperial")});
    f.control->setAccessibleName(QStringLiteral("Units"));
    f.control->setSelectedSegmentIndex(0);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(f.control);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::PageTabList);
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Units"));
    ASSERT_EQ(reader->childCount(), 2);
    QAccessibleInterface *imperial = reader->child(1);
    ASSERT_NE(imperial, nullptr);
    EXPECT_EQ(imperial->role(), QAccessible::PageTab);
    EXPECT_EQ(imperial->text(QAccessible::Name), QStringLiteral("Imperial"));
    EXPECT_EQ(imperial->rect(), QRect(f.control->mapToGlobal(QPoint(100, 0)), QSize(100, 30)));
    EXPECT_EQ(reader->childAt(imperial->rect().center().x(), imperial->rect().center().y()), imperial);
    EXPECT_TRUE(imperial->state().selectable);
    EXPECT_FALSE(imperial->state().selected);
    EXPECT_TRUE(reader->child(0)->state().selected);

    ASSERT_NE(imperial->actionInterface(), nullptr);
    imperial->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.reported, QList<int>({1}));
    EXPECT_TRUE(imperial->state().selected);
    EXPECT_FALSE(reader->child(0)->state().selected);

    f.control->setEnabled(false);
    reader->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.control->selectedSegmentIndex(), 1) << "a disabled control takes no press";
}

// Momentary segments do something and stay unchosen: buttons, not tabs.
TEST(SegmentedControlTest, MomentarySegmentsAreReadAsButtons)
{
    SegmentsFixture f({QStringLiteral("Previous"), QStringLiteral("Next")});
    f.control->setMomentary(true);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(f.control);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::ToolBar);
    ASSERT_EQ(reader->childCount(), 2);
    QAccessibleInterface *next = reader->child(1);
    EXPECT_EQ(next->role(), QAccessible::PushButton);
    EXPECT_EQ(next->text(QAccessible::Name), QStringLiteral("Next"));
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.reported, QList<int>({1}));
    EXPECT_EQ(f.control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

} // namespace
