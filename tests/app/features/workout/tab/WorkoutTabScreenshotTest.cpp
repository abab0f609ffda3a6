// The Workout tab and its preview rendered offscreen into
// build/screenshots/workout/ for people to look at; the checks are key
// pixels in the trainer's colours and text that fits its frame.

#include "tests/app/features/workout/tab/TabTestSupport.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/ColorNear.h"

#include "app/features/workout/tab/WorkoutDetailTableViewCell.h"
#include "app/features/workout/tab/WorkoutDetailsModel.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>

#include <algorithm>

namespace kova::test {
namespace {

QImage saveTabShot(QWidget &window, const QString &name)
{
    const QString path = QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR) + QLatin1Char('/') + name;
    return kova::test::saveScreenImage(window, path);
}

QColor shotPixel(const QImage &shot, QPoint point)
{
    const int scale = int(shot.devicePixelRatio());
    return shot.pixelColor(point.x() * scale, point.y() * scale);
}

QPoint centreInWindow(const QWidget *view)
{
    return view->mapTo(view->window(), view->rect().center());
}

class WorkoutTabScreenshotTest : public WorkoutTabTest
{
protected:
    // The shown card: white panel, the start button in the highlight colour,
    // and its texts inside their frames.
    void expectCardLook(const QImage &shot, KovaWorkoutCardView *card)
    {
        const auto trainer = TrainerManager::sharedManager().currentTrainer();
        const QPoint panel = card->bgView()->mapTo(card->window(), QPoint(card->bgView()->width() - 12, 60));
        EXPECT_TRUE(colorNear(shotPixel(shot, panel), Qt::white)) << "card panel";
        platform::ui::Button *start = card->style() == 0 ? card->startButton() : card->repeatButton();
        EXPECT_TRUE(colorNear(shotPixel(shot, centreInWindow(start) + QPoint(start->width() / 2 - 6, 0)),
                              trainer->highlightColor()))
            << "start button";
        for (QLabel *label : {card->titleLabel(), card->durationLabel()})
            EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->text()), label->width() + 0.5)
                << qPrintable(label->text());
    }
    // The cursor under the selected day lies whole inside the strip.
    void expectCursorWhole() const
    {
        KovaWorkoutSmallPointView *strip = tab()->smallPointView();
        const QRect cursor = strip->progressCursor()->geometry();
        EXPECT_FALSE(cursor.isEmpty());
        EXPECT_TRUE(strip->rect().contains(cursor))
            << "cursor " << cursor.x() << "," << cursor.y() << " " << cursor.width() << "x" << cursor.height()
            << " in a strip of " << strip->width() << "x" << strip->height();
    }
    KovaWorkoutCardView *shownCard() const
    {
        return tab()->cardScrollView()->cardViewsArray().at(int(tab()->currentWorkoutIndex()));
    }
};

TEST_F(WorkoutTabScreenshotTest, FirstLaunch)
{
    openShell();
    settle();
    const QImage shot = saveTabShot(shell->window(), QStringLiteral("tab-first-launch.png"));
    expectCardLook(shot, shownCard());
    ASSERT_EQ(tab()->currentWorkoutIndex(), 0);
    expectCursorWhole();
    // The speech text lies under the cards, beside the trainer.
    const QRect cards = tab()->cardScrollView()->geometry();
    EXPECT_GE(tab()->trainerLabel()->y(), cards.y() + cards.height() + 10);
    EXPECT_FALSE(tab()->trainerLabel()->text().isEmpty());
}

TEST_F(WorkoutTabScreenshotTest, SomeDaysDone)
{
    for (qint32 index : {0, 1, 2, 3, 4})
        complete(index);
    openShell();
    settle();
    tab()->setWorkoutIndex(4); // a done day: the repeat disc and corner tag
    settle();
    const QImage shot = saveTabShot(shell->window(), QStringLiteral("tab-some-done.png"));
    KovaWorkoutCardView *card = shownCard();
    ASSERT_EQ(card->style(), 1);
    expectCardLook(shot, card);
}

// Two plan days and a free run done: the tab offers the third day, not the
// free run.
TEST_F(WorkoutTabScreenshotTest, AfterAFreeRunTheNextPlanDay)
{
    for (qint32 index : {0, 1, 27})
        complete(index);
    openShell();
    settle();
    const QImage shot = saveTabShot(shell->window(), QStringLiteral("tab-after-free-run.png"));
    ASSERT_EQ(tab()->currentWorkoutIndex(), 2);
    KovaWorkoutCardView *card = shownCard();
    EXPECT_EQ(card->style(), 0);
    expectCardLook(shot, card);
}

TEST_F(WorkoutTabScreenshotTest, FreeRunChosen)
{
    openShell();
    settle();
    EXPECT_TRUE(kova::test::pressAtItsPlace(tab()->smallPointView()->freeRunButton()));
    settle();
    ASSERT_EQ(tab()->currentWorkoutIndex(), 27);
    const QImage shot = saveTabShot(shell->window(), QStringLiteral("tab-free-run.png"));
    expectCardLook(shot, shownCard());
    EXPECT_EQ(shownCard()->durationLabel()->text(), QStringLiteral("Unlimited Time"));
    expectCursorWhole();
}

TEST_F(WorkoutTabScreenshotTest, PreviewWithItsBracket)
{
    openShell();
    settle();
    EXPECT_TRUE(kova::test::pressAtItsPlace(shownCard()->showDetailBtn()));
    settle();
    WorkoutDetailViewController *detail = tab()->detailViewController();
    ASSERT_TRUE(detail && detail->isShowing());
    ASSERT_GT(detail->detailModel()->repeatCount(), 1u);
    const QImage shot = saveTabShot(shell->window(), QStringLiteral("tab-preview.png"));
    const QRect card(detail->cardView()->mapTo(&shell->window(), QPoint(0, 0)), detail->cardView()->size());
    EXPECT_TRUE(colorNear(shotPixel(shot, card.topLeft() + QPoint(card.width() / 2, 6)), Qt::white)) << "card";
    EXPECT_TRUE(colorNear(shotPixel(shot, centreInWindow(detail->okayBtn()) + QPoint(30, 0)),
                          TrainerManager::sharedManager().currentTrainer()->highlightColor()))
        << "OK button";
    EXPECT_LE(card.bottom(), shell->window().height());
}

// Week 4 Day 1 lists more steps than its card holds: every duration shows
// whole, and the list shows for a moment that it scrolls (a bar at its
// right edge, gone again when left alone).
TEST_F(WorkoutTabScreenshotTest, ALongPreviewShowsWholeDurationsAndThatItScrolls)
{
    openShell();
    settle();
    tab()->setWorkoutIndex(9);
    settle();
    ASSERT_EQ(shownCard()->titleLabel()->text().toUpper(), QStringLiteral("WEEK 4 DAY 1"));
    EXPECT_TRUE(kova::test::pressAtItsPlace(shownCard()->showDetailBtn()));
    QCoreApplication::processEvents(); // the card is fitted on the next turn
    QCoreApplication::processEvents();
    WorkoutDetailViewController *detail = tab()->detailViewController();
    ASSERT_TRUE(detail && detail->isShowing());
    platform::ui::TableView *table = detail->exercisesTableView();
    ASSERT_TRUE(table->isScrollEnabled());
    ASSERT_GT(table->contentSize().height(), table->height());
    const QImage shot = saveTabShot(shell->window(), QStringLiteral("tab-preview-long.png"));

    QStringList durations;
    for (platform::ui::TableViewCell *cell : table->visibleCells()) {
        auto *row = qobject_cast<WorkoutDetailTableViewCell *>(cell);
        ASSERT_TRUE(row);
        QLabel *label = row->exerciseDurationLabel();
        durations << label->text();
        const double textWidth = QFontMetricsF(label->font()).horizontalAdvance(label->text());
        EXPECT_LE(textWidth, label->width() + 0.5) << qPrintable(label->text()) << " in " << label->width();
        // The name ends before the right-aligned duration text begins.
        EXPECT_LE(row->exerciseNameLabel()->geometry().right(), label->geometry().right() - textWidth)
            << qPrintable(label->text());
    }
    EXPECT_TRUE(durations.contains(QStringLiteral("2min30sec")));
    EXPECT_TRUE(durations.contains(QStringLiteral("1min30sec")));

    // A dark bar near the list's right edge, over the white card.
    const QRect list(table->mapTo(&shell->window(), QPoint(0, 0)), table->size());
    const auto darkestNearRightEdge = [&](const QImage &image) {
        int darkest = 255;
        for (int y = list.top(); y <= list.bottom(); ++y)
            for (int x = list.right() - 6; x <= list.right(); ++x)
                darkest = std::min(darkest, qGray(shotPixel(image, QPoint(x, y)).rgb()));
        return darkest;
    };
    EXPECT_LT(darkestNearRightEdge(shot), 200) << "no sign that the list scrolls";
    settle();
    EXPECT_GT(darkestNearRightEdge(shell->window().grab().toImage()), 240) << "the bar stays";
}

} // namespace
} // namespace kova::test
