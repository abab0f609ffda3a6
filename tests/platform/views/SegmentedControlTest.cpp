#include "platform/views/SegmentedControl.h"
#include "tests/support/ColorNear.h"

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

} // namespace
