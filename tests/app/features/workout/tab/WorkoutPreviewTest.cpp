/*
 * Opens the workout preview over the real shell and checks what a user meets: the listed rows, the
 * bracket beside a repeated block, the card's size and the ways to close it. Each test starts from
 * a fixed plan whose first three days give a repeated block, a short list without repetition and a
 * list too long for the card. preview taps a day's information button and hands back the
 * controller, and the helpers then read cells and bracket views from its table. Mouse,
 * accessibility and keyboard input are each sent through their own route, because each must be
 * able to close the preview.
 */
#include "tests/app/features/workout/tab/TabTestSupport.h"

#include "app/features/workout/tab/WorkoutDetailTableViewCell.h"
#include "app/features/workout/tab/WorkoutDetailsModel.h"
#include "platform/views/ViewTag.h"
#include "tests/support/KeysAtWindow.h"

#include <QAccessible>
#include <QApplication>

namespace kova::test {
namespace {

using platform::ui::ViewTag::tag;

struct PlanStep
{
    const char *name;
    qint64 type;
    qint64 seconds;
};

std::shared_ptr<WorkoutItem> planWorkout(const QString &name, const QList<PlanStep> &steps)
{
    QList<std::shared_ptr<ExerciseItem>> items;
    for (const PlanStep &step : steps) {
        auto item = std::make_shared<ExerciseItem>();
        item->setExerciseName(QString::fromLatin1(step.name));
        item->setExerciseType(step.type);
        item->setExerciseDurationSeconds(step.seconds);
        items << item;
    }
    auto workout = std::make_shared<WorkoutItem>();
    workout->setName(name);
    workout->setExerciseItems(items);
    return workout;
}

// Day 0: warm-up, 8 x (jog 60 s, walk 90 s), cool-down. Day 1: no
// repetition. Day 2: twelve different steps, more than the card holds.
std::shared_ptr<AppData> previewPlan()
{
    const PlanStep lead{"GET READY", -1, 10};
    const PlanStep warm{"WARM UP!", 0, 300};
    const PlanStep cool{"COOL DOWN", 4, 300};
    QList<PlanStep> eight = {lead, warm};
    // Sixteen middle steps, which the preview should fold into two rows and a count of 8.
    for (int i = 0; i < 8; ++i)
        eight << PlanStep{"JOG", 2, 60} << PlanStep{"WALK", 1, 90};
    eight << cool;
    QList<PlanStep> many = {lead, warm};
    // The durations run 30, 60 and so on up to 360, so no two steps are equal and nothing can be
    // folded.
    for (int i = 1; i <= 12; ++i)
        many << PlanStep{"JOG", 2, 30 * i};
    many << cool;
    QList<std::shared_ptr<WorkoutItem>> items = {
        planWorkout("WEEK 1 DAY 1", eight),
        planWorkout("WEEK 1 DAY 2", {lead, warm, {"JOG", 2, 60}, {"WALK", 1, 90}, {"JOG", 2, 45}, cool}),
        planWorkout("WEEK 1 DAY 3", many)};
    // Fills the plan from 3 to 28 entries; the tests open only the first three.
    while (items.size() < 28)
        items << planWorkout("FREE RUN", {lead, {"FREE RUN", 3, 60}});
    auto data = std::make_shared<WorkoutData>();
    data->setWorkoutItems(items);
    auto app = std::make_shared<AppData>();
    app->setWorkoutData(data);
    return app;
}

class WorkoutPreviewTest : public WorkoutTabTest
{
protected:
    void SetUp() override
    {
        WorkoutTabTest::SetUp();
        // The plan has to be in place before openShell, so that the shell opens on these workouts.
        // It also has to follow the base SetUp.
        kovaAppDelegate::shared().setAppData(previewPlan());
        openShell();
        settle();
    }
    // The information button of the day's card, as the user taps it.
    WorkoutDetailViewController *preview(int day)
    {
        // Clicks the real button, so the path from card to tab to preview is tested too. settle
        // comes before the controller is read, to let the opening finish.
        tab()->cardScrollView()->cardViewsArray().at(day)->showDetailBtn()->click();
        settle();
        return tab()->detailViewController();
    }
    static QList<WorkoutDetailTableViewCell *> rows(WorkoutDetailViewController *detail)
    {
        QList<WorkoutDetailTableViewCell *> cells;
        platform::ui::TableView *table = detail->exercisesTableView();
        // An entry is null when the table gives no cell of this class for the row. rowTexts shows
        // such a row as "<off screen>"; a caller that uses the cells directly needs the rows to be
        // in view.
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
            cells << qobject_cast<WorkoutDetailTableViewCell *>(table->cellForRowAtIndexPath({0, row}));
        return cells;
    }
    static QStringList rowTexts(WorkoutDetailViewController *detail)
    {
        QStringList texts;
        for (WorkoutDetailTableViewCell *cell : rows(detail))
            texts << (cell ? cell->exerciseNameLabel()->text() + " " + cell->exerciseDurationLabel()->text()
                           : QStringLiteral("<off screen>"));
        return texts;
    }
    static QList<QWidget *> bracketViews(WorkoutDetailViewController *detail, int wanted)
    {
        QList<QWidget *> found;
        // Looks at direct children only, so that widgets nested inside the cells are not counted
        // as bracket parts.
        for (QWidget *child : detail->exercisesTableView()->contentView()->findChildren<QWidget *>(
                 QString(), Qt::FindDirectChildrenOnly))
            if (tag(child) == wanted)
                found << child;
        return found;
    }
};

TEST_F(WorkoutPreviewTest, ARepeatedBlockIsListedOnceWithItsBracketAndCount)
{
    WorkoutDetailViewController *detail = preview(0);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isShowing());
    EXPECT_EQ(tab()->currentWorkoutIndex(), 0);
    EXPECT_EQ(rowTexts(detail), (QStringList{"Warm Up 5min", "Jog 1min", "Walk 1min30sec", "Cool Down 5min"}));
    // The bracket needs room at the right, so the warm-up and cool-down rows take the narrower
    // layout too, not just the block's two rows.
    for (WorkoutDetailTableViewCell *cell : rows(detail))
        EXPECT_TRUE(cell->usesRepeatWidth());

    const auto lines = bracketViews(detail, WorkoutDetailViewController::kBracketLineTag);
    const auto xs = bracketViews(detail, WorkoutDetailViewController::kBracketXTag);
    const auto counts = bracketViews(detail, WorkoutDetailViewController::kBracketCountTag);
    // These sizes are asserted, not just expected, because first() on an empty list is undefined.
    ASSERT_EQ(lines.size(), 1);
    ASSERT_EQ(xs.size(), 1);
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(qobject_cast<QLabel *>(xs.first())->text(), QStringLiteral("x"));
    EXPECT_EQ(qobject_cast<QLabel *>(counts.first())->text(), QStringLiteral("8"));

    // The line runs beside the two block rows' durations, from the first's
    // top to the last's bottom; "x" and the count follow it.
    QWidget *content = detail->exercisesTableView()->contentView();
    QLabel *jog = rows(detail).at(1)->exerciseDurationLabel();
    QLabel *walk = rows(detail).at(2)->exerciseDurationLabel();
    // The labels sit deeper in the tree than the line, which is a direct child of the content
    // view. Mapping both label corners to the content view makes the frames comparable with the
    // line's geometry.
    const QRect jogFrame(jog->mapTo(content, QPoint(0, 0)), jog->size());
    const QRect walkFrame(walk->mapTo(content, QPoint(0, 0)), walk->size());
    const QRect line = lines.first()->geometry();
    EXPECT_EQ(line.x(), jogFrame.x() + jogFrame.width() + 15);
    EXPECT_EQ(line.width(), 1);
    EXPECT_EQ(line.top(), jogFrame.top());
    // Uses y plus height because QRect::bottom() is one less than that sum.
    EXPECT_EQ(line.y() + line.height(), walkFrame.y() + walkFrame.height());
    // The line's own width of 1 and a gap of 11 put the "x" 12 to the right of the line's left
    // edge.
    EXPECT_EQ(xs.first()->x(), line.x() + 1 + 11);
    EXPECT_EQ(counts.first()->x(), xs.first()->x() + xs.first()->width() + 4);
    // The count is the rightmost part, so if it fits in the table's width the whole bracket does.
    EXPECT_LE(counts.first()->geometry().right(), detail->exercisesTableView()->width());

    // The card lines up with the tapped card and stays closed to scrolling.
    const QRect cards(tab()->cardScrollView()->mapTo(&shell->window(), QPoint(0, 0)), tab()->cardScrollView()->size());
    EXPECT_EQ(detail->cardView()->y(), cards.y() - 18);
    EXPECT_EQ(detail->cardView()->width(), qRound(tab()->cardScrollView()->currentPageSize().width() - 20));
    EXPECT_FALSE(detail->exercisesTableView()->isScrollEnabled());
    // Two block rows plus warm-up and cool-down make 4 rows: 4 * 26 + 30 = 134 for the table, to
    // which the card's top and bottom parts are added. The minimum height wins when that sum is
    // smaller.
    EXPECT_EQ(detail->cardView()->height(),
              qRound(std::max((2 + 2) * 26.0 + 30 + detail->cardTopPartHeight() + detail->cardBottomPartHeight(),
                              detail->minCardHeight())));

    detail->okayBtn()->click();
    // There is no settle before this check, so the click itself must end the showing state.
    EXPECT_FALSE(detail->isShowing());
}

TEST_F(WorkoutPreviewTest, AnotherWorkoutReplacesTheBracketOrShowsNone)
{
    WorkoutDetailViewController *detail = preview(0);
    // Calls the handler directly; the click on OK is covered by the test above.
    detail->okayBtnClicked();
    detail = preview(1); // a neighbour card's information button
    EXPECT_EQ(tab()->currentWorkoutIndex(), 1);
    // The second jog lasts 45 seconds and the first 60, so they are different steps and the block
    // is listed in full.
    EXPECT_EQ(rowTexts(detail),
              (QStringList{"Warm Up 5min", "Jog 1min", "Walk 1min30sec", "Jog 45sec", "Cool Down 5min"}));
    for (WorkoutDetailTableViewCell *cell : rows(detail))
        EXPECT_FALSE(cell->usesRepeatWidth());
    // The first day's bracket must not be left behind when a day without repetition is shown.
    for (int wanted : {WorkoutDetailViewController::kBracketLineTag, WorkoutDetailViewController::kBracketXTag,
                       WorkoutDetailViewController::kBracketCountTag})
        EXPECT_TRUE(bracketViews(detail, wanted).isEmpty()) << wanted;

    detail->okayBtnClicked();
    detail = preview(0);
    // Exactly one of each: reopening a repeated block must bring the bracket back without piling
    // up a second one.
    EXPECT_EQ(bracketViews(detail, WorkoutDetailViewController::kBracketLineTag).size(), 1);
    EXPECT_EQ(bracketViews(detail, WorkoutDetailViewController::kBracketCountTag).size(), 1);
}

TEST_F(WorkoutPreviewTest, ALongWorkoutStopsTheCardGrowingAndScrolls)
{
    WorkoutDetailViewController *detail = preview(2);
    EXPECT_EQ(detail->detailModel()->repeatExercises().size(), 12);
    // Checks the premise of this test: 14 rows need 14 * 26 + 30 = 394, which must be more than
    // the table may take. Otherwise the limit would never be reached.
    ASSERT_GT((12 + 2) * 26.0 + 30, detail->maxTableViewHeight());
    EXPECT_EQ(detail->cardView()->height(),
              qRound(detail->maxTableViewHeight() + detail->cardTopPartHeight() + detail->cardBottomPartHeight()));
    EXPECT_TRUE(detail->exercisesTableView()->isScrollEnabled());
    EXPECT_EQ(detail->tableViewBottomConstraint(), 0);
    // Even at its greatest height the card has to end inside the window.
    EXPECT_LE(detail->cardView()->geometry().bottom(), shell->window().height());
}

TEST_F(WorkoutPreviewTest, ATapOutsideTheCardCloses)
{
    WorkoutDetailViewController *detail = preview(0);
    ASSERT_TRUE(detail->isShowing());
    // What lies under the finger outside the card takes the tap.
    QWidget *outside = shell->window().childAt(5, 5);
    // Makes sure that the point belongs to the preview's own view and not to the tab below;
    // otherwise the click would prove nothing about closing.
    ASSERT_TRUE(outside && detail->view()->isAncestorOf(outside));
    // The point is given in window coordinates, while mouseClick wants those of the widget it is
    // sent to.
    QTest::mouseClick(outside, Qt::LeftButton, {}, outside->mapFrom(&shell->window(), QPoint(5, 5)));
    settle();
    EXPECT_FALSE(detail->isShowing());
}

// A screen reader finds what lies outside the card as a button that closes
// the preview, as the tap there does.
TEST_F(WorkoutPreviewTest, AScreenReaderPressesTheCloseOutsideTheCard)
{
    WorkoutDetailViewController *detail = preview(0);
    ASSERT_TRUE(detail->isShowing());
    QWidget *outside = shell->window().childAt(5, 5);
    ASSERT_TRUE(outside && detail->view()->isAncestorOf(outside));
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(outside);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::Button);
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Close preview"));
    QAccessibleActionInterface *actions = reader->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Presses through the accessibility interface, with no mouse event, so the close must be bound
    // to the action as well as to the tap.
    actions->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_FALSE(detail->isShowing());
}

// By the keyboard: the preview opened by the card's information button
// takes the focus at its OK (not on the button it covers); Escape closes it,
// as OK does, and the focus comes back to that information button.
TEST_F(WorkoutPreviewTest, OpensOnItsOkAndEscapeClosesItBackToTheButtonThatOpenedIt)
{
    // Taken before the preview opens, because the last check compares the returned focus with this
    // same button.
    platform::ui::Button *info = tab()->cardScrollView()->cardViewsArray().at(0)->showDetailBtn();
    ASSERT_TRUE(tabTo(info));
    // The key goes to the window, not to the button, so it works only if the focus really is on
    // the button.
    pressKey(&shell->window(), Qt::Key_Return);
    settle();
    WorkoutDetailViewController *detail = tab()->detailViewController();
    ASSERT_TRUE(detail && detail->isShowing());
    EXPECT_TRUE(detail->okayBtn()->hasFocus())
        << "the focus is on " << qPrintable(describeWidget(QApplication::focusWidget()));
    pressKey(&shell->window(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(detail->isShowing());
    EXPECT_TRUE(info->hasFocus()) << "the focus is on " << qPrintable(describeWidget(QApplication::focusWidget()));
}

} // namespace
} // namespace kova::test
