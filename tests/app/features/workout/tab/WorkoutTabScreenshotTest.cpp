// The Workout tab and its preview rendered offscreen into
// build/screenshots/workout/ for people to look at; the checks are key
// pixels in the trainer's colours and text that fits its frame.

#include "tests/app/features/workout/tab/TabTestSupport.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/ColorNear.h"

#include "app/features/workout/tab/WorkoutDetailTableViewCell.h"
#include "app/features/workout/tab/WorkoutDetailsModel.h"
#include "tests/support/Screenshot.h"
#include "tests/support/AccessCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>

#include <algorithm>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

QImage saveTabShot(QWidget &window, const QString &name)
{
    const QString path = QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR) + QLatin1Char('/') + name;
    return kova::test::saveScreenshot(window, path);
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

// A large desktop window: the tab is laid out to it as the Log and Events
// tabs are. The strip and the cards span its width, the shown card stands
// whole in the middle with its neighbours at both sides, and the trainer's
// figure shows whole, at its own proportions, beside the speech text.
TEST_F(WorkoutTabScreenshotTest, ALargeWindowIsFilledAndTheFigureShowsWhole)
{
    openShell();
    settle();
    shell->window().resize(1280, 900);
    settle();
    const QImage shot = saveTabShot(shell->window(), QStringLiteral("tab-large-window.png"));
    QWidget *root = tab()->view();
    ASSERT_EQ(root->width(), 1280);
    const auto inTab = [root](const QWidget *view) { return QRect(view->mapTo(root, QPoint()), view->size()); };

    KovaWorkoutSmallPointView *strip = tab()->smallPointView();
    EXPECT_EQ(inTab(strip), QRect(0, 0, root->width(), strip->height()));
    EXPECT_GT(inTab(strip->freeRunButton()).left(), root->width() - 40) << "the free run at the strip's right end";
    expectCursorWhole();

    KovaWorkoutCardView *card = shownCard();
    const QRect shown = inTab(card);
    EXPECT_TRUE(root->rect().contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                              << shown.height();
    EXPECT_NEAR(shown.center().x(), root->width() / 2, 12) << "the shown card in the middle";
    EXPECT_TRUE(root->rect().contains(inTab(card->startButton())));
    expectCardLook(shot, card);
    // The next card's white panel shows at the right, over the window's
    // right quarter.
    KovaWorkoutCardView *next = tab()->cardScrollView()->cardViewsArray().at(int(tab()->currentWorkoutIndex()) + 1);
    const QRect neighbour = inTab(next);
    ASSERT_LT(neighbour.left() + 20, root->width());
    const QPoint panel = next->bgView()->mapTo(&shell->window(), QPoint(20, 60));
    EXPECT_TRUE(colorNear(shotPixel(shot, panel), Qt::white)) << "the next card's panel";

    const QRect figure = inTab(tab()->trainerImageView());
    EXPECT_TRUE(root->rect().contains(figure))
        << "figure " << figure.x() << "," << figure.y() << " " << figure.width() << "x" << figure.height();
    EXPECT_GE(figure.top(), shown.bottom()) << "the figure under the cards";
    const QSizeF image = tab()->trainerImageView()->image().size();
    ASSERT_FALSE(image.isEmpty());
    EXPECT_NEAR(figure.width() / double(figure.height()), image.width() / image.height(), 0.03)
        << "a figure frame of another shape crops the figure";
    // Drawn, not covered by the backgrounds: the shot differs there from
    // one without the figure.
    tab()->trainerImageView()->hide();
    const QImage withoutFigure = kova::test::screenImage(shell->window());
    tab()->trainerImageView()->show();
    const QRect figureInWindow(tab()->trainerImageView()->mapTo(&shell->window(), QPoint()), figure.size());
    EXPECT_NE(shot.copy(figureInWindow), withoutFigure.copy(figureInWindow)) << "the figure does not show";
    const QRect speech = inTab(tab()->trainerLabel());
    EXPECT_TRUE(root->rect().contains(speech));
    EXPECT_FALSE(speech.intersects(figure)) << "the speech text beside the figure";
    EXPECT_GE(speech.top(), shown.bottom());
}

// Week 4 Day 1 lists more steps than its card holds: every duration shows
// whole, and a bar at the list's right edge tells that it scrolls for as
// long as the preview shows, not only for a moment after it opens, since the
// cut last row alone reads as the end of the list. The kept preview, opened
// next on a day that fits its card, shows no bar.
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
    const auto darkestNearRightEdge = [&](const QImage &image) {
        const QRect list(table->mapTo(&shell->window(), QPoint(0, 0)), table->size());
        int darkest = 255;
        for (int y = list.top(); y <= list.bottom(); ++y)
            for (int x = list.right() - 6; x <= list.right(); ++x)
                darkest = std::min(darkest, qGray(shotPixel(image, QPoint(x, y)).rgb()));
        return darkest;
    };
    EXPECT_LT(darkestNearRightEdge(shot), 200) << "no sign that the list scrolls";
    settle();
    const QImage later = saveTabShot(shell->window(), QStringLiteral("tab-preview-long-later.png"));
    EXPECT_LT(darkestNearRightEdge(later), 200) << "the sign that the list scrolls is gone";

    EXPECT_TRUE(kova::test::pressAtItsPlace(detail->okayBtn()));
    settle();
    tab()->setWorkoutIndex(0);
    settle();
    EXPECT_TRUE(kova::test::pressAtItsPlace(shownCard()->showDetailBtn()));
    settle();
    ASSERT_TRUE(detail->isShowing());
    ASSERT_FALSE(table->isScrollEnabled());
    EXPECT_GT(darkestNearRightEdge(shell->window().grab().toImage()), 240) << "a bar on a list that fits";
}

} // namespace
} // namespace kova::test
