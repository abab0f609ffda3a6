/*
 * Checks the strip of plan dots and the strip of workout cards, which must agree on the chosen
 * day. The first tests use the whole tab and look at layout, touch, colours and button states.
 * CardSwipeTest then joins just the two widgets: each one's select block sets the index of the
 * other, and counters show that a choice is echoed once and does not go round in a circle. There a
 * manual clock moves time on, so flicks, rests and scrolling give the same result on each run. The
 * last test walks the tab by keyboard.
 */
#include "tests/app/features/workout/tab/TabTestSupport.h"

#include "app/screenkit/shell/ImageGlobal.h"
#include "tests/support/KeysAtWindow.h"

namespace kova::test {
namespace {

using platform::ui::Image;

KovaWorkoutSmallPointView *stripOf(KovaWorkoutViewController *tab) { return tab->smallPointView(); }

// Samples one pixel in the middle, which is enough to tell which colour a dot is filled with.
QColor centreColour(const Image &image)
{
    const QImage &bitmap = image.bitmap();
    return bitmap.pixelColor(bitmap.width() / 2, bitmap.height() / 2);
}

TEST_F(WorkoutTabTest, TheDotsStandInWeeksOfThreeLeftOfTheMark)
{
    openShell();
    KovaWorkoutSmallPointView *strip = stripOf(tab());
    const auto &dots = strip->smallPointsArray();
    ASSERT_EQ(dots.size(), 27);
    // Works the dot size back from the space left of the mark: 35 slots with 34 gaps of 2 between
    // them, which is the 68, and 16 more kept free.
    const double side = (strip->appNameLabel()->x() - 16 - 68) / 35.0;
    QSet<int> usedSlots;
    for (int i = 0; i < dots.size(); ++i) {
        SCOPED_TRACE(i);
        const int slot = KovaWorkoutSmallPointView::slotOfDot(i);
        EXPECT_NE(slot % 4, 3); // every fourth slot stays empty
        usedSlots.insert(slot);
        EXPECT_EQ(dots.at(i)->x(), qRound(8 + slot * (side + 2)));
        EXPECT_NEAR(dots.at(i)->width(), side, 1.0);
    }
    EXPECT_EQ(usedSlots.size(), 27);
    // Slots 0 to 34 without 3, 7 and so on up to 31 are 27 places. With 27 different slots and 34
    // as the highest, the nine weeks fill the strip with no hole but the gaps between weeks.
    EXPECT_EQ(*std::max_element(usedSlots.begin(), usedSlots.end()), 34);
    EXPECT_LT(dots.last()->geometry().right(), strip->appNameLabel()->x());
}

TEST_F(WorkoutTabTest, ATouchPicksTheDayUnderItsX)
{
    openShell();
    KovaWorkoutSmallPointView *strip = stripOf(tab());
    const auto &dots = strip->smallPointsArray();
    const int mark = strip->appNameLabel()->x();
    const struct
    {
        // The cases lie on both sides of each border. A gap belongs to the dot on its left: one
        // pixel before dot 3 still picks 2. Past the last dot, 26 holds until the mark, and beyond
        // the mark comes the free run, 27.
        const char *name;
        int x;
        qint64 index;
    } cases[] = {
        {"far left", 0, 0},
        {"left of dot 1", dots.at(1)->x() - 1, 0},
        {"at dot 1", dots.at(1)->x(), 1},
        {"in the gap after dot 2", dots.at(3)->x() - 1, 2},
        {"at dot 26", dots.at(26)->x(), 26},
        {"between dot 26 and the mark", mark - 1, 26},
        {"right of the mark", mark + 1, 27},
    };
    const int y = dots.first()->geometry().center().y();
    // Holds the index from before each press, so that a press that selects too early is noticed.
    qint64 previous = tab()->currentWorkoutIndex();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(c.x, y));
        EXPECT_EQ(tab()->currentWorkoutIndex(), previous); // a touch selects when it lifts
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(c.x, y));
        EXPECT_EQ(tab()->currentWorkoutIndex(), c.index);
        EXPECT_EQ(tab()->cardScrollView()->currentPageIndex(), c.index);
        previous = c.index;
    }
    // A moving finger selects as it goes.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(dots.at(3)->x(), y));
    QTest::mouseMove(strip, QPoint(dots.at(10)->x() + 1, y));
    // Read before the release, so the move alone must have made the choice.
    EXPECT_EQ(tab()->currentWorkoutIndex(), 10);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(dots.at(10)->x() + 1, y));
}

TEST_F(WorkoutTabTest, DoneOpenAndSelectedDotsWearTheTrainersLook)
{
    // With day 3 done the tab offers the one after it, so one strip shows a done dot, a selected
    // dot and open dots together.
    complete(3);
    openShell();
    ASSERT_EQ(tab()->currentWorkoutIndex(), 4);
    KovaWorkoutSmallPointView *strip = stripOf(tab());
    const auto &dots = strip->smallPointsArray();
    const QString done = kovaAppDelegate::shared().getTexNameByTrainerTexType(14);
    const QString open = kovaAppDelegate::shared().getTexNameByTrainerTexType(15);
    // If the name gave no picture, the image comparisons below would say little.
    ASSERT_FALSE(Image::named(open).isNull());
    for (int i = 0; i < dots.size(); ++i) {
        SCOPED_TRACE(i);
        const int expected = i == 3 ? KovaSmallPointView::Done : i == 4 ? KovaSmallPointView::Selected
                                                                         : KovaSmallPointView::Open;
        EXPECT_EQ(dots.at(i)->style(), expected);
        // The selected dot is left out here, because its look is checked by the trainer's
        // highlight colour below.
        if (expected != KovaSmallPointView::Selected) {
            EXPECT_TRUE(dots.at(i)->image() == Image::named(expected == KovaSmallPointView::Done ? done : open));
        }
    }
    EXPECT_EQ(centreColour(dots.at(4)->image()).rgb(),
              TrainerManager::sharedManager().currentTrainer()->highlightColor().rgb());
    EXPECT_EQ(strip->progressCursor()->geometry().center().x(), dots.at(4)->geometry().center().x());

    // Another trainer: the next appearance shows its colours.
    TrainerManager::sharedManager().setCurrentTrainerType(2);
    // Leaves the tab and comes back, which makes it appear again; the dots are checked for the new
    // trainer's colour only after that.
    selectTab(TabRoots::LogTab);
    selectTab(TabRoots::WorkoutTab);
    EXPECT_EQ(centreColour(dots.at(4)->image()).rgb(),
              TrainerManager::sharedManager().currentTrainer()->highlightColor().rgb());
    // The manager is shared by the whole process, so the trainer is put back for the tests that
    // follow.
    TrainerManager::sharedManager().setCurrentTrainerType(0);

    // The free run: the button is selected and the cursor moves under it.
    tab()->setWorkoutIndex(27);
    EXPECT_TRUE(strip->freeRunButton()->state() & platform::ui::ControlStateSelected);
    EXPECT_EQ(strip->progressCursor()->geometry().center().x(), strip->freeRunButton()->geometry().center().x());
    // Day 4 was selected but never completed, so it falls back to Open and not to Done.
    EXPECT_EQ(dots.at(4)->style(), KovaSmallPointView::Open);
}

TEST_F(WorkoutTabTest, CardsShowTheDoneLookAndTheFreeRunCardNeverDoes)
{
    complete(3);
    // The free run is recorded as completed too, so its unchanged look below is a real exception
    // and not just a missing record.
    complete(27);
    openShell();
    const auto &cards = tab()->cardScrollView()->cardViewsArray();
    ASSERT_EQ(cards.size(), 28);

    KovaWorkoutCardView *done = cards.at(3);
    EXPECT_EQ(done->style(), 1);
    // isVisibleTo asks whether the button would show if its card did, so the check also holds for
    // a card that is not on screen.
    EXPECT_FALSE(done->startButton()->isVisibleTo(done));
    EXPECT_TRUE(done->repeatButton()->isVisibleTo(done));
    EXPECT_TRUE(done->checkMarkView()->isVisibleTo(done));

    KovaWorkoutCardView *open = cards.at(4);
    EXPECT_EQ(open->style(), 0);
    EXPECT_TRUE(open->startButton()->isVisibleTo(open));
    EXPECT_EQ(open->startButton()->currentTitle(), QStringLiteral("Go to Workout"));
    EXPECT_FALSE(open->repeatButton()->isVisibleTo(open));
    // Three days make a week and the index counts from 0: 4 is one full week and one day, so week
    // 2, day 2.
    EXPECT_EQ(open->titleLabel()->text(), QStringLiteral("Week 2 Day 2"));
    EXPECT_TRUE(open->showDetailBtn()->isVisibleTo(open));

    KovaWorkoutCardView *freeRun = cards.at(27);
    EXPECT_TRUE(freeRun->isFreeRun());
    EXPECT_EQ(freeRun->style(), 0);
    EXPECT_TRUE(freeRun->startButton()->isVisibleTo(freeRun));
    EXPECT_FALSE(freeRun->showDetailBtn()->isVisibleTo(freeRun));
    EXPECT_FALSE(freeRun->tintImgView()->isVisibleTo(freeRun));
    EXPECT_EQ(freeRun->durationLabel()->text(), QStringLiteral("Unlimited Time"));
    EXPECT_EQ(freeRun->hintMotionLabel()->text(), KovaWorkoutCardView::kFreeRunHint);
}

// Decision: a neighbour card's buttons act for that card.
TEST_F(WorkoutTabTest, ANeighbourCardsStartOpensTheWorkoutScreenForThatCard)
{
    // Saved as already viewed, so that the start click leads straight to the workout screen.
    UserDefaultsExtension::saveIsViewedRingDndPlaneModeEducPanel(true);
    complete(4);
    openShell();
    settle(); // the cards scroll to the offered day
    ASSERT_EQ(tab()->currentWorkoutIndex(), 5);
    KovaWorkoutCardView *next = tab()->cardScrollView()->cardViewsArray().at(6);
    // The neighbour shows at the right edge of the strip.
    const QRect onStrip(next->mapTo(tab()->cardScrollView(), QPoint(0, 0)), next->size());
    // Only the left edge has to be inside: the neighbour may be cut off, but part of it must be
    // there to tap.
    EXPECT_LT(onStrip.left(), tab()->cardScrollView()->width());

    next->startButton()->click();
    settle();
    EXPECT_EQ(tab()->currentWorkoutIndex(), 6);
    ASSERT_NE(workoutScreen(), nullptr);
    EXPECT_EQ(workoutScreen()->workoutIndex(), 6u);
}

// The card strip and the plan strip wired as the tab wires them, counting
// what each reports.
class CardSwipeTest : public ::testing::Test, public LogStoreFixture
{
protected:
    void SetUp() override
    {
        openStore();
        host.resize(320, 400);
        // Both strips are children of host, which deletes them; the raw pointers below do not own
        // them.
        cards = new KovaWorkoutCardScrollView(QRect(0, 100, 320, 242), &host);
        strip = new KovaWorkoutSmallPointView(QRect(0, 0, 320, 86), &host);
        // The two blocks call into each other. A swipe to page 1 reports here, sets the strip to
        // 1, the strip reports in turn and sets the cards to the page they already have. The echo
        // has to end there, which the counters check.
        cards->setSelectBlock([this](qint64 index) {
            ++cardReports;
            strip->setCurrentIndex(quint64(index));
        });
        strip->setSelectBlock([this](quint64 index) {
            ++stripReports;
            cards->setCurrentPageIndex(qint64(index));
        });
        // Each page is 268 wide, so page n rests at an offset of n * 268.
        cards->setCurrentPageSize(QSizeF(268, 242));
        host.show();
        QCoreApplication::processEvents();
    }
    // A finger moving `dx` across the cards from `start`, resting before it
    // lifts (or flicking), then the cards settle.
    void drag(QPoint start, int dx, bool rest = true)
    {
        QWidget *target = cards->scrollerView();
        QTest::mousePress(target, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 8; ++i) {
            // Eight moves of a sixtieth of a second each: a drag of 60 takes about 0.13 seconds,
            // fast enough to count as a flick if the finger lifts at once.
            clock.clock.advance(1.0 / 60);
            QTest::mouseMove(target, start + QPoint(dx * i / 8, 0));
        }
        if (rest)
            clock.clock.advance(0.3);
        QTest::mouseRelease(target, Qt::LeftButton, {}, start + QPoint(dx, 0));
        // Two seconds on the manual clock let the scrolling come to rest before the offset is
        // read.
        clock.clock.advance(2);
        QCoreApplication::processEvents();
    }
    void TearDown() override { closeStore(); }
    double offset() const { return cards->scrollerView()->contentOffset().x(); }

    // A second name for the fixture's m_clock; the clock inside it is the one that is advanced.
    platform::ScopedManualClock &clock = m_clock;
    QWidget host;
    KovaWorkoutCardScrollView *cards = nullptr;
    KovaWorkoutSmallPointView *strip = nullptr;
    int cardReports = 0;
    int stripReports = 0;
};

TEST_F(CardSwipeTest, ASwipeReportsItsRestingPageOnceAndTheStripEchoesOnce)
{
    // 180 is more than half of the 268 page, so the page turns even though the finger rests before
    // it lifts.
    drag(QPoint(160, 100), -180);
    EXPECT_EQ(offset(), 268);
    EXPECT_EQ(cards->currentPageIndex(), 1);
    EXPECT_EQ(strip->currentIndex(), 1u);
    EXPECT_EQ(cardReports, 1);
    EXPECT_EQ(stripReports, 1);

    // Back to rest on the same page: nothing reported.
    drag(QPoint(160, 100), -60);
    // 60 is less than half a page, so after a rest the cards go back to page 1 and neither strip
    // reports.
    EXPECT_EQ(offset(), 268);
    EXPECT_EQ(cardReports, 1);
    EXPECT_EQ(stripReports, 1);

    // Choosing a dot scrolls the cards to its page.
    strip->setCurrentIndex(9);
    clock.clock.advance(2);
    QCoreApplication::processEvents();
    // The strip's report reaches the cards through its select block, and they end at 9 * 268 =
    // 2412.
    EXPECT_EQ(offset(), 9 * 268);
    EXPECT_EQ(cards->currentPageIndex(), 9);
}

// A short fast flick turns one page; the same short move resting before
// the finger lifts falls back.
TEST_F(CardSwipeTest, AFlickTurnsOnePageInItsDirection)
{
    drag(QPoint(160, 100), -60, false);
    EXPECT_EQ(offset(), 268);
    EXPECT_EQ(cards->currentPageIndex(), 1);
    // Starts from page 1 and returns to it, so it adds no report.
    drag(QPoint(160, 100), -60, true);
    EXPECT_EQ(offset(), 268);
    drag(QPoint(160, 100), 60, false);
    EXPECT_EQ(offset(), 0);
    // One report for the flick forward and one for the flick back.
    EXPECT_EQ(cardReports, 2);
}

TEST_F(CardSwipeTest, OnlyADragThatBeginsOnACardMovesTheCards)
{
    // Card 0 spans 36 to 284 of the strip, card 1 begins at 304.
    ASSERT_EQ(cards->cardAt(QPointF(290, 100)), nullptr);
    // 294 lies in the gap between the cards, so even a drag long enough to turn the page must do
    // nothing.
    drag(QPoint(294, 100), -180);
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(cardReports, 0);

    // The partly shown neighbour takes the drag.
    ASSERT_EQ(cards->cardAt(QPointF(310, 100)), cards->cardViewsArray().at(1));
    // The same distance as before, but begun 6 past the left edge of card 1.
    drag(QPoint(310, 100), -180);
    EXPECT_EQ(offset(), 268);
    EXPECT_EQ(cardReports, 1);
}

} // namespace
} // namespace kova::test

namespace kova::test {
namespace {

// The cards by the keyboard alone, keys given to the window as a person's
// keys arrive: Tab never reaches a card out of sight (Return once started
// the next day's workout while the offered day showed).
TEST_F(WorkoutTabTest, TabReachesOnlyTheCardInSight)
{
    UserDefaultsExtension::saveIsViewedRingDndPlaneModeEducPanel(true);
    openShell();
    settle();
    ASSERT_EQ(tab()->currentWorkoutIndex(), 0);
    const auto &cards = tab()->cardScrollView()->cardViewsArray();
    QWidget *window = &shell->window();
    ASSERT_TRUE(tabTo(cards.at(0)->startButton())) << "START of Week 1 Day 1";
    // The check follows each press and not just the last, because the focus could pass through a
    // hidden card and move on.
    for (int i = 0; i < 40; ++i) {
        pressKey(window, Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        // Begins at 1 because card 0 is the one in sight and may hold the focus. Having no focus
        // at all is accepted.
        for (int card = 1; card < cards.size(); ++card)
            ASSERT_FALSE(focused && cards.at(card)->isAncestorOf(focused)) << "Tab reached card " << card;
    }
}

} // namespace
} // namespace kova::test
