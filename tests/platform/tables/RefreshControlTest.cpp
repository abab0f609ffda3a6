#include "TableTestSupport.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/tables/KeyboardAvoidingTableView.h"
#include "platform/tables/RefreshControl.h"
#include "platform/views/ActivityIndicatorView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>

using namespace platform::ui;
using platform::ui::test::drag;
using platform::ui::test::FakeTableSource;

namespace {

// A 320 x 200 table of ten 44-point rows with a refresh control.
class RefreshControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.setGeometry(0, 0, 320, 200);
        table.setDataSource(&source);
        control = new RefreshControl;
        QObject::connect(control, &RefreshControl::valueChanged, [this] { ++valueChangedCount; });
        table.setRefreshControl(control);
        table.show();
    }
    void TearDown() override { table.setDataSource(nullptr); }

    void wheelUp(int notches = 1)
    {
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&table, &event);
    }
    void settle() { clock.clock.advance(1); }
    double offsetY() const { return table.contentOffset().y(); }

    platform::ScopedManualClock clock;
    FakeTableSource source{{10}};
    TableView table;
    RefreshControl *control = nullptr;
    int valueChangedCount = 0;
};

} // namespace

TEST_F(RefreshControlTest, SitsAboveTheFirstRowAndShowsOnlyWhilePulledDown)
{
    EXPECT_EQ(control->parentWidget(), &table);
    EXPECT_EQ(control->geometry(), QRect(0, -60, 320, 60));
    table.setContentOffset(QPointF(0, -30));
    EXPECT_EQ(control->geometry(), QRect(0, -30, 320, 60));
    EXPECT_EQ(control->pullDistance(), 30);
}

TEST_F(RefreshControlTest, ReleasingAPullPastTheTriggerRefreshesAndHoldsTheContentBelowTheControl)
{
    // 200 points of finger travel pull the content 100 down (rubber band).
    drag(&table, QPoint(100, 10), QPoint(100, 210));
    EXPECT_EQ(valueChangedCount, 1);
    EXPECT_TRUE(control->isRefreshing());
    EXPECT_TRUE(control->activityIndicator()->isAnimating());
    const int spoke = control->activityIndicator()->leadingSpoke();
    clock.clock.advance(0.25);
    EXPECT_NE(control->activityIndicator()->leadingSpoke(), spoke);
    settle();
    EXPECT_EQ(offsetY(), -60);
    EXPECT_EQ(table.adjustedContentInset().top, 60);
    EXPECT_EQ(table.contentInset().top, 0);

    // While refreshing another pull starts nothing.
    drag(&table, QPoint(100, 10), QPoint(100, 210));
    settle();
    EXPECT_EQ(valueChangedCount, 1);

    control->endRefreshing();
    EXPECT_FALSE(control->activityIndicator()->isAnimating());
    settle();
    EXPECT_EQ(offsetY(), 0);
    EXPECT_EQ(table.adjustedContentInset().top, 0);
}

TEST_F(RefreshControlTest, PullsThatStartNothing)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        QPoint to;
    };
    const std::vector<Case> cases = {
        {"short of the trigger", [] {}, QPoint(100, 160)},
        {"hidden control", [this] { control->hide(); }, QPoint(100, 250)},
        {"control taken away", [this] { table.setRefreshControl(nullptr); }, QPoint(100, 250)},
        {"scrolling disabled", [this] { table.setScrollEnabled(false); }, QPoint(100, 250)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        table.setRefreshControl(control);
        control->show();
        table.setScrollEnabled(true);
        c.prepare();
        drag(&table, QPoint(100, 10), c.to);
        settle();
        EXPECT_EQ(valueChangedCount, 0);
        EXPECT_FALSE(control->isRefreshing());
        EXPECT_EQ(offsetY(), 0);
    }
    // A control taken away stays with the table, hidden, and may come back.
    table.setRefreshControl(nullptr);
    EXPECT_EQ(control->parentWidget(), &table);
    EXPECT_TRUE(control->isHidden());
    table.setRefreshControl(control);
    EXPECT_FALSE(control->isHidden());
}

TEST_F(RefreshControlTest, WheelTurnsUpPastTheTopAddUpToAPull)
{
    wheelUp(); // 40 points past the top
    clock.clock.advance(0.2);
    EXPECT_EQ(valueChangedCount, 0);
    EXPECT_EQ(offsetY(), 0);
    // A pause longer than half a second starts the count again.
    clock.clock.advance(1);
    wheelUp();
    clock.clock.advance(0.1);
    wheelUp();
    EXPECT_EQ(valueChangedCount, 0);
    clock.clock.advance(0.1);
    wheelUp();
    EXPECT_EQ(valueChangedCount, 1);
    settle();
    EXPECT_EQ(offsetY(), -60);

    // Turning up from further down only counts what passes the top.
    control->endRefreshing();
    settle();
    table.setContentOffset(QPointF(0, 100));
    clock.clock.advance(1);
    wheelUp(3); // 120 points: 20 past the top
    EXPECT_EQ(valueChangedCount, 1);
    EXPECT_EQ(offsetY(), 0);
}

TEST_F(RefreshControlTest, RefreshingStartedByCodeSendsNothingAndEndingReturnsToTheTop)
{
    control->beginRefreshing();
    EXPECT_EQ(valueChangedCount, 0);
    EXPECT_EQ(offsetY(), 0);
    EXPECT_EQ(table.minimumContentOffset().y(), -60);
    table.setContentOffset(QPointF(0, -60));

    // Taking the control away while it refreshes gives the space back too.
    table.setRefreshControl(nullptr);
    settle();
    EXPECT_EQ(offsetY(), 0);
    EXPECT_EQ(table.adjustedContentInset().top, 0);
}

TEST_F(RefreshControlTest, EndingDuringTheSettleAfterAPullStillReturnsToTheTop)
{
    QObject::connect(control, &RefreshControl::valueChanged, control, &RefreshControl::endRefreshing);
    drag(&table, QPoint(100, 10), QPoint(100, 210));
    settle();
    EXPECT_EQ(valueChangedCount, 1);
    EXPECT_EQ(offsetY(), 0);
}

// Keyboard avoidance: a 200-point table at y 100 of a 400-point window.
class KeyboardAvoidingTableViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(320, 400);
        table = new KeyboardAvoidingTableView(TableViewStyle::Plain, &window);
        table->setGeometry(0, 100, 320, 200);
        table->setDataSource(&source);
        window.show();
    }
    void TearDown() override { table->setDataSource(nullptr); }

    FakeTableSource source{{10}};
    QWidget window;
    KeyboardAvoidingTableView *table = nullptr;
};

TEST_F(KeyboardAvoidingTableViewTest, CoveredPartBecomesBottomInsetUntilTheKeyboardGoes)
{
    // Content 440 high in a 200-point view: the last offset is 240.
    table->setKeyboardHeight(150); // keyboard top at 250: covers 50 of the table
    EXPECT_EQ(table->keyboardOverlap(), 50);
    EXPECT_EQ(table->maximumContentOffset().y(), 290);
    table->setContentOffset(QPointF(0, 290));
    // The last row can be brought fully above the keyboard.
    EXPECT_LE(table->rectForRowAtIndexPath({0, 9}).bottom(), table->contentOffset().y() + 200 - 50);

    table->setKeyboardFrame({});
    EXPECT_EQ(table->keyboardOverlap(), 0);
    EXPECT_EQ(table->contentOffset().y(), 240);

    // A keyboard clear of the table changes nothing.
    table->setKeyboardFrame(QRectF(0, 320, 320, 80));
    EXPECT_EQ(table->keyboardOverlap(), 0);
}

TEST_F(KeyboardAvoidingTableViewTest, FocusedFieldInTheContentIsScrolledAboveTheKeyboard)
{
    // A field where row 3 is (132..176), which a 150-point keyboard covers.
    auto *field = new QLineEdit(table->contentView());
    field->setGeometry(0, 132, 320, 44);
    field->show();
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    table->setKeyboardHeight(150);
    EXPECT_EQ(table->contentOffset().y(), 176 - 150);
}
