#include "platform/views/PickerView.h"

#include "platform/dispatch/ManualClock.h"

#include <QAccessible>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using platform::ui::PickerView;

// Two wheels of 10 rows ("0".."9") and 3 rows, the first 100 points wide.
class Wheels : public platform::ui::PickerViewDataSource, public platform::ui::PickerViewDelegate
{
public:
    int rowsOfSecond = 3;
    QList<QPair<int, int>> selected; // (row, component)

    int numberOfComponentsInPickerView(PickerView &) override { return 2; }
    int numberOfRowsInComponent(PickerView &, int component) override { return component == 0 ? 10 : rowsOfSecond; }
    double widthForComponent(PickerView &, int component) override { return component == 0 ? 100 : 0; }
    QString titleForRow(PickerView &, int row, int) override { return QString::number(row); }
    void didSelectRow(PickerView &, int row, int component) override { selected.append({row, component}); }
};

class PickerViewTest : public ::testing::Test
{
protected:
    PickerViewTest()
    {
        picker.resize(300, 180);
        picker.setDataSource(&wheels);
        picker.setDelegate(&wheels);
    }
    ~PickerViewTest() override
    {
        picker.setDataSource(nullptr);
        picker.setDelegate(nullptr);
    }

    void drag(int component, double rows)
    {
        const QPoint from = picker.rectForComponent(component).center();
        const QPoint to = from - QPoint(0, int(rows * PickerView::kRowHeight));
        QTest::mousePress(&picker, Qt::LeftButton, {}, from);
        QTest::mouseMove(&picker, (from + to) / 2);
        QTest::mouseMove(&picker, to);
        QTest::mouseRelease(&picker, Qt::LeftButton, {}, to);
    }

    platform::ScopedManualClock clock;
    Wheels wheels;
    PickerView picker;
};

TEST_F(PickerViewTest, WheelsTakeTheirWidthsAndShareTheRest)
{
    EXPECT_EQ(picker.numberOfComponents(), 2);
    EXPECT_EQ(picker.widthForComponent(0), 100);
    EXPECT_EQ(picker.widthForComponent(1), 200);
    EXPECT_EQ(picker.rectForComponent(1).left(), picker.rectForComponent(0).right() + 1);
    EXPECT_EQ(picker.titleForRow(7, 0), QStringLiteral("7"));
    EXPECT_EQ(picker.titleForRow(10, 0), QString()) << "no such row";
}

// A drag comes to rest on the nearest row and tells the delegate once; a
// drag that ends where it began tells nothing.
TEST_F(PickerViewTest, DraggingTurnsAWheelToTheNearestRow)
{
    drag(0, 3.4);
    EXPECT_EQ(picker.selectedRowInComponent(0), 3);
    drag(0, 0.2);
    EXPECT_EQ(picker.selectedRowInComponent(0), 3);
    drag(0, 40);
    EXPECT_EQ(picker.selectedRowInComponent(0), 9) << "held at the last row";
    EXPECT_EQ(wheels.selected, (QList<QPair<int, int>>{{3, 0}, {9, 0}}));
}

TEST_F(PickerViewTest, MouseWheelTurnsOneRowANotch)
{
    const QPoint at = picker.rectForComponent(1).center();
    QWheelEvent down(at, picker.mapToGlobal(at), {}, QPoint(0, -240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&picker, &down);
    EXPECT_EQ(picker.selectedRowInComponent(1), 2);
    EXPECT_EQ(wheels.selected, (QList<QPair<int, int>>{{2, 1}}));
}

// selectRow() never tells the delegate; animated it glides on the clock.
TEST_F(PickerViewTest, SelectRowGlidesWhenAnimated)
{
    picker.selectRow(5, 0, true);
    EXPECT_EQ(picker.selectedRowInComponent(0), 5);
    EXPECT_TRUE(picker.isAnimating());
    clock.clock.advance(PickerView::kAnimationDuration + 0.05);
    EXPECT_FALSE(picker.isAnimating());
    picker.selectRow(42, 1, false);
    EXPECT_EQ(picker.selectedRowInComponent(1), 2) << "clamped";
    EXPECT_FALSE(picker.isAnimating());
    EXPECT_TRUE(wheels.selected.isEmpty());
}

TEST_F(PickerViewTest, ReloadKeepsSelectionsInRange)
{
    picker.selectRow(2, 1, false);
    wheels.rowsOfSecond = 1;
    picker.reloadAllComponents();
    EXPECT_EQ(picker.selectedRowInComponent(1), 0);
    wheels.rowsOfSecond = 0;
    picker.reloadAllComponents();
    EXPECT_EQ(picker.selectedRowInComponent(1), -1) << "a wheel without rows selects none";
}

} // namespace

namespace {

// A screen reader hears the wheels as one spin box, named by its screen,
// whose value is the selected row of each wheel, left to right.
TEST_F(PickerViewTest, ReadsAsASpinBoxOfTheSelectedRows)
{
    picker.setAccessibleName(QStringLiteral("Weight"));
    picker.selectRow(7, 0, false);
    picker.selectRow(2, 1, false);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&picker);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::SpinBox);
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Weight"));
    EXPECT_EQ(reader->text(QAccessible::Value), QStringLiteral("7 2"));
}

} // namespace
