/*
 * Opens the trainer selector in its window and checks what a user would see, hear and press, in
 * workout mode and in settings mode. Most screen tests follow one path: open the screen, move the
 * carousel by drag, wheel or key, let the clock run with settle(), then read the cards, the
 * current trainer and the counted changes. In workout mode a landing chooses the trainer, while in
 * settings a press on the card's button does. Either way the carousel comes back to item 10. Tests
 * that need a card's buttons first end its introduction. The snapping cases run the layout alone,
 * without the screen.
 */
#include "tests/app/features/workout/selector/SelectorScreenshot.h"
#include "tests/app/features/workout/selector/SelectorTestSupport.h"
#include "tests/support/ColorNear.h"
#include "tests/support/FocusRingPixels.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PressAtPlace.h"

#include "app/screenkit/shell/ArtBehindText.h"
#include "app/services/coaching/VideoPlayer.h"
#include "app/features/workout/selector/GPSStatusViewManager.h"

#include "platform/views/Button.h"
#include "platform/text/TextAttributes.h"
#include "platform/views/ViewLayer.h"
#include "platform/video/VideoOverlayView.h"
#include "tests/support/AccessCheck.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLabel>
#include <QTextLayout>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace ViewLayer = platform::ui::ViewLayer;
using selector_test::SelectorTest;
using kova::test::pressAtItsPlace;

namespace {

// Name of the trainer of a type, as the cards show it.
QString nameOfType(std::int32_t type)
{
    return TrainerManager::sharedManager().trainerWithType(type)->getName();
}

// Frames in window coordinates can be compared even when the views have different parents. mapTo
// needs `window` to be an ancestor of `view`.
QRect frameInWindow(const QWidget *view, const QWidget *window)
{
    return QRect(view->mapTo(window, QPoint(0, 0)), view->size());
}

} // namespace

// Twenty-one items share five trainers, so the list repeats in both directions. With trainer 3
// current, item 12 is two further on, (3 + 2) % 5 = 0, and item 0 is ten back, a whole number of
// rounds, which gives 3 again.
TEST_F(SelectorTest, CardsShowTheTrainersAroundTheCurrentOne)
{
    openForWorkout();
    ASSERT_EQ(selector->trainerList().size(), 5);
    EXPECT_EQ(selector->indexOfCurrentTrainer(), 3);
    for (const auto &[item, type] : {std::pair{10, 3}, {11, 4}, {12, 0}, {9, 2}, {0, 3}, {20, 3}})
        EXPECT_EQ(selector->trainerForDistance(item - 10)->type(), type) << "item " << item;

    // The carousel opens centred on item 10, its neighbours in sight.
    EXPECT_EQ(layout()->indexOfCurrentCell(), 10);
    EXPECT_EQ(carousel()->contentOffset().x(), 10 * page());
    ASSERT_NE(card(10), nullptr);
    EXPECT_EQ(card(10)->trainerNameLabel()->text(), nameOfType(3));
    EXPECT_EQ(card(11)->trainerNameLabel()->text(), nameOfType(4));
    EXPECT_EQ(card(9)->trainerNameLabel()->text(), nameOfType(2));
    // QRect::center() halves the sum of the first and last pixel, and the last is left + width -
    // 1. A 248-point card at 36 ends at 283, so its centre reads (36 + 283) / 2 = 159, one less
    // than half of 320.
    EXPECT_EQ(frameInWindow(card(10), &window).center().x(), 160 - 1) << "the centre card stands in the middle";
}

TEST_F(SelectorTest, TheCentreCardPlaysItsIntroductionThenShowsPictureAndStartButton)
{
    openForWorkout();
    TrainerSelectorCollectionViewCell *centre = card(10);
    ASSERT_TRUE(centre->isPlaying());
    ASSERT_EQ(movies.size(), 1u);
    // The video view sits two levels below the card, inside a view of the card's own. The null
    // check comes first because the next line goes through that parent.
    ASSERT_NE(centre->videoPlayer()->view()->parentWidget(), nullptr);
    EXPECT_EQ(centre->videoPlayer()->view()->parentWidget()->parentWidget(), centre) << "played on the card";
    // Picture and button are made transparent while the introduction plays, not hidden, so the
    // tests read their alpha and not isHidden().
    EXPECT_EQ(ViewLayer::alpha(centre->trainerImgView()), 0);
    EXPECT_EQ(ViewLayer::alpha(centre->actionBtn()), 0);
    EXPECT_FALSE(card(11)->isPlaying()) << "only the centre card plays";

    endCentreVideo();
    EXPECT_TRUE(centre->isPlaying()) << "the card still counts as playing";
    // A count of one means the test's own list holds the last reference, so neither the card nor
    // its player still keeps the movie alive.
    EXPECT_EQ(movies[0].use_count(), 1) << "the ended introduction's decoder is let go";
    EXPECT_EQ(ViewLayer::alpha(centre->trainerImgView()), 1);
    EXPECT_EQ(ViewLayer::alpha(centre->actionBtn()), 1);
    // The settings button has no place in workout mode, even once the card's other controls have
    // appeared.
    EXPECT_TRUE(centre->settingActionBtn()->isHidden());
}

TEST_F(SelectorTest, ACardWhoseIntroductionCannotPlayIsUsableAtOnce)
{
    const auto trainer = TrainerManager::sharedManager().trainerWithType(3);
    // Kept so that it can be put back. The introduction has to be gone before the screen opens,
    // because the centre card tries to play it during the opening.
    const auto introductions = trainer->videoIntroduction();
    trainer->setVideoIntroduction(nullptr);
    openForWorkout();
    trainer->setVideoIntroduction(introductions); // the manager's trainers outlive the test

    EXPECT_FALSE(card(10)->isPlaying());
    // No movie was even created, so the card did not start one and then give up. It went straight
    // to the state a finished introduction leaves.
    EXPECT_TRUE(movies.empty());
    EXPECT_EQ(ViewLayer::alpha(card(10)->trainerImgView()), 1);
    EXPECT_EQ(ViewLayer::alpha(card(10)->actionBtn()), 1);
}

TEST_F(SelectorTest, TheBackgroundCrossFadesToTheTrainerInTheMiddle)
{
    openForWorkout();
    // The trainer's art under the scrim white text reads on.
    const auto imageOf = [](std::int32_t type) {
        // The screen shows the art already dimmed, so the expected bitmap goes through the same
        // dimming. The undimmed art would not compare equal.
        return ArtBehindText::dimmedForWhiteText(
            TrainerManager::sharedManager().trainerWithType(type)->backgroundBottomImage());
    };
    EXPECT_EQ(selector->bgImgView()->image().bitmap(), imageOf(3));

    // Past half a card: the screen's own background is trainer 4's below,
    // and the images above fade away.
    QTest::mousePress(carousel(), Qt::LeftButton, {}, QPoint(300, 200));
    // Time passes between press and move, so the drag has a duration on the test's clock, as a
    // real one would.
    clock.clock.advance(0.1);
    // With a 265-point page this moves 132 + 10 = 142 points, just over half a page, which makes
    // the next card the nearest to the middle. The button stays down, so the fade is seen to
    // follow the drag and not the landing.
    QTest::mouseMove(carousel(), QPoint(300 - int(page() / 2) - 10, 200));
    clock.clock.advance(0.5);
    EXPECT_EQ(selector->bgImageView()->image().bitmap(), imageOf(4));
    EXPECT_EQ(ViewLayer::alpha(selector->bgImgView()), 0);
    EXPECT_EQ(ViewLayer::alpha(selector->bgTopImgView()), 0);

    // Back again: trainer 3's images come back above.
    QTest::mouseMove(carousel(), QPoint(300, 200));
    // Half a second is given to the fade before the alpha is read, in this direction as in the
    // other.
    clock.clock.advance(0.5);
    EXPECT_EQ(selector->bgImgView()->image().bitmap(), imageOf(3));
    EXPECT_EQ(ViewLayer::alpha(selector->bgImgView()), 1);
    QTest::mouseRelease(carousel(), Qt::LeftButton, {}, QPoint(300, 200));
}

TEST_F(SelectorTest, ATrainerChosenByDraggingBecomesCurrent)
{
    openForWorkout();
    // A reference of its own, since movies.back() will be another movie once the next card starts
    // playing.
    const auto firstMovie = movies.back();

    drag(-60, false); // a short, quick flick to the left
    EXPECT_TRUE(carousel()->isDecelerating());
    EXPECT_EQ(layout()->indexOfCurrentCell(), 11) << "a flick moves exactly one card";
    EXPECT_EQ(typeChanges, 0) << "nothing is chosen before the carousel rests";
    // Up to here the carousel is still gliding. The choice, the recentring and the new
    // introduction all belong to the moment it comes to rest, so they are checked after this.
    settle(0.2);

    EXPECT_EQ(currentType(), 4);
    EXPECT_EQ(typeChanges, 1);
    // Type and index agree here because the five trainers stand in the list in the order of their
    // types.
    EXPECT_EQ(selector->indexOfCurrentTrainer(), 4);
    // Centred again on item 10, which now shows the chosen trainer and plays
    // its introduction; the card it left stopped.
    EXPECT_EQ(layout()->indexOfCurrentCell(), 10);
    EXPECT_EQ(carousel()->contentOffset().x(), 10 * page());
    EXPECT_EQ(card(10)->trainerNameLabel()->text(), nameOfType(4));
    EXPECT_EQ(card(11)->trainerNameLabel()->text(), nameOfType(0));
    EXPECT_TRUE(card(10)->isPlaying());
    EXPECT_TRUE(firstMovie->cancelled);
    // The page number is that of the recentred item, not the item 11 the flick landed on.
    EXPECT_EQ(selector->lastPageNumber(), 10);

    // The same the other way, however fast the flick.
    drag(-100, false);
    settle(0.2);
    drag(400, false, 3);
    settle(0.2);
    // The first flick goes on from trainer 4 to (4 + 1) % 5 = 0 and the second comes back to 4,
    // which adds two changes to the first one. The second covers 400 points, more than a whole
    // page, and still moves a single card.
    EXPECT_EQ(currentType(), 4);
    EXPECT_EQ(typeChanges, 3);
}

TEST_F(SelectorTest, DraggingOnThePlayingCardScrollsAndTappingItSkipsTheVideo)
{
    openForWorkout();
    // Events given to the QWindow are passed on by Qt to whichever widget lies under the point.
    // Sent straight to the carousel they would go round the video's layer, which is what this test
    // is about.
    QWindow *screen = window.windowHandle();
    // A flick that starts on the centre card, where its video's skip layer
    // lies, arriving through the window as a user's would.
    const QPoint start(250, 300);
    QTest::mousePress(screen, Qt::LeftButton, {}, start);
    // Six steps of 10 points, a sixtieth of a second apart, make a flick of about 600 points a
    // second.
    for (int i = 1; i <= 6; ++i) {
        clock.clock.advance(1.0 / 60);
        QTest::mouseMove(screen, start - QPoint(10 * i, 0));
    }
    QTest::mouseRelease(screen, Qt::LeftButton, {}, start - QPoint(60, 0));
    settle(0.2);
    EXPECT_EQ(currentType(), 4);
    EXPECT_EQ(typeChanges, 1);
    TrainerSelectorCollectionViewCell *centre = card(10);
    ASSERT_TRUE(centre->isPlaying());
    EXPECT_EQ(ViewLayer::alpha(centre->trainerImgView()), 0);

    // A tap on it skips the introduction: picture and start button appear.
    QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(160, 300));
    settle();
    // The video view has been taken off the card, not merely made transparent, so it can no longer
    // catch presses.
    EXPECT_EQ(centre->videoPlayer()->view()->parentWidget(), nullptr);
    EXPECT_EQ(ViewLayer::alpha(centre->trainerImgView()), 1);
    // The tap skipped the video and was not taken for another choice of trainer.
    EXPECT_EQ(typeChanges, 1);
}

// After a swipe the new trainer's introduction plays for a few seconds:
// it plays where the picture will be, and the card's name, description and
// START stay in sight over it. A frame of one flat colour stands in for the
// figure, so any covered point shows.
TEST_F(SelectorTest, TheIntroductionPlaysInThePicturesPlaceAndCoversNoText)
{
    openForWorkout();
    drag(-60, false);
    settle(0.2);
    TrainerSelectorCollectionViewCell *centre = card(10);
    ASSERT_TRUE(centre->isPlaying());
    // A frame can be put in by hand through this type alone, so the test stops here if the
    // player's view is another kind.
    auto *video = qobject_cast<platform::video::VideoOverlayView *>(centre->videoPlayer()->view());
    ASSERT_NE(video, nullptr);
    const QColor figure(255, 0, 255);
    QImage frame(360, 640, QImage::Format_ARGB32);
    frame.fill(figure);
    video->setFrame(frame);
    settle(0.1);
    ViewLayer::setAlpha(centre->actionBtn(), 1); // where START will show, to look at

    const QImage shot = selector_test::saveShot(window, QStringLiteral("selector-introduction-playing.png"));
    const QRect picture = frameInWindow(centre->trainerImgView(), &window);
    EXPECT_TRUE(kova::test::colorNear(selector_test::pixelAt(shot, picture.center()), figure))
        << "the introduction shows in the picture's place";
    for (const QWidget *text : {static_cast<const QWidget *>(centre->trainerNameLabel()),
                                static_cast<const QWidget *>(centre->trainerDesLabel()),
                                static_cast<const QWidget *>(centre->actionBtn())}) {
        const QRect place = frameInWindow(text, &window);
        for (const QPoint point : {place.topLeft() + QPoint(2, 2), place.center(), place.bottomRight() - QPoint(2, 2)}) {
            // The tolerance of 40 makes this check stricter, not looser: a point that is merely
            // close to the figure's colour already counts as covered.
            EXPECT_FALSE(kova::test::colorNear(selector_test::pixelAt(shot, point), figure, 40))
                << qPrintable(text->objectName()) << " covered at " << point.x() << "," << point.y();
        }
    }
}

TEST_F(SelectorTest, AWheelTurnChoosesTheNextTrainer)
{
    openForWorkout();
    // An angle delta of 120 is one notch of a common mouse wheel, and the minus sign is a turn
    // towards the user. One notch has to move one card.
    QWheelEvent down(QPointF(160, 300), QPointF(160, 300), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(carousel(), &down);
    settle(0.2);
    EXPECT_EQ(currentType(), 4);
    EXPECT_EQ(typeChanges, 1);
    EXPECT_EQ(carousel()->contentOffset().x(), 10 * page());
}

TEST_F(SelectorTest, LandingBackOnThePlayingCentreCardChangesNothing)
{
    openForWorkout();
    // The second round builds on the first: the same screen stays open and its introduction is
    // then ended. The card still counts as playing after that, so landing on it must not start the
    // video again in either round.
    for (const bool videoEnded : {false, true}) {
        if (videoEnded)
            endCentreVideo();
        const std::size_t moviesBefore = movies.size();
        drag(-60, true); // dragged a little, held, let go: back to item 10
        settle(0.2);
        EXPECT_EQ(layout()->indexOfCurrentCell(), 10);
        EXPECT_EQ(typeChanges, 0) << "video ended: " << videoEnded;
        EXPECT_EQ(movies.size(), moviesBefore) << "the introduction is not started again";
        EXPECT_EQ(currentType(), 3);
    }
}

// A landing is judged by the item it reaches and not by the trainer's type, so a full round of the
// list counts as a choice.
TEST_F(SelectorTest, LandingOnTheSameTrainerFurtherAlongStillChoosesIt)
{
    openForWorkout();
    endCentreVideo();
    // Nearly five cards along, held still before lifting: the carousel
    // settles on item 15, the same trainer.
    drag(-static_cast<int>(std::lround(5 * page() - 40)), true, 20);
    settle(0.2);
    // The drag covers 5 * 265 - 40 = 1285 points, about 4.85 pages, so the nearest item is 15.
    // Five items on from item 10 is (3 + 5) % 5 = 3, the same trainer, and the change is still
    // counted once.
    EXPECT_EQ(typeChanges, 1);
    EXPECT_EQ(currentType(), 3);
    EXPECT_EQ(layout()->indexOfCurrentCell(), 10);
    EXPECT_TRUE(card(10)->isPlaying()) << "its introduction plays again";
}

TEST_F(SelectorTest, SettingsModeBrowsesAndOnlySelectChooses)
{
    openForSettings();
    EXPECT_EQ(selector->titleLabel()->text(), QStringLiteral("Trainer"));
    EXPECT_TRUE(selector->settingsBtn()->isHidden());
    // The button names the state as well as the action: "Selected" on the current trainer's card
    // and "Select" on the others.
    EXPECT_EQ(card(10)->settingActionBtn()->titleForState(platform::ui::ControlStateNormal), QStringLiteral("Selected"));
    EXPECT_TRUE(card(10)->actionBtn()->isHidden());

    drag(-60, false);
    settle(0.2);
    EXPECT_EQ(typeChanges, 0) << "scrolling only browses";
    EXPECT_EQ(currentType(), 3);
    EXPECT_EQ(card(10)->trainerNameLabel()->text(), nameOfType(4));
    // The carousel has recentred on trainer 4, so trainer 3 now stands one item to the left and
    // keeps its mark, because browsing chose nothing.
    EXPECT_EQ(card(9)->settingActionBtn()->titleForState(platform::ui::ControlStateNormal), QStringLiteral("Selected"));
    EXPECT_EQ(card(10)->settingActionBtn()->titleForState(platform::ui::ControlStateNormal), QStringLiteral("Select"));

    endCentreVideo();
    QTest::mouseClick(card(10)->settingActionBtn(), Qt::LeftButton);
    EXPECT_EQ(currentType(), 4);
    EXPECT_EQ(typeChanges, 1);
    // The press must update the other cards in sight too, or the trainer chosen before would keep
    // its "Selected" text and its frame.
    for (platform::ui::CollectionViewCell *cell : carousel()->visibleCells()) {
        auto *shown = static_cast<TrainerSelectorCollectionViewCell *>(cell);
        const bool chosen = shown->trainer()->type() == 4;
        EXPECT_EQ(shown->settingActionBtn()->titleForState(platform::ui::ControlStateNormal), chosen ? QStringLiteral("Selected") : QStringLiteral("Select"))
            << qPrintable(shown->trainer()->getName());
        // A card that was not chosen may have no frame at all or a hidden one, and both count as
        // unframed.
        EXPECT_EQ(shown->gradientLayer() && shown->gradientLayer()->isVisible(), chosen);
        // The chosen card's button lets mouse events through, so the trainer already selected
        // cannot be pressed again.
        EXPECT_EQ(shown->settingActionBtn()->testAttribute(Qt::WA_TransparentForMouseEvents), chosen);
    }
    const auto colours = TrainerManager::sharedManager().trainerWithType(4)->controlGradientColors();
    ASSERT_FALSE(colours.isEmpty());
    const TrainerSelectionFrameView *frame = card(10)->gradientLayer();
    EXPECT_EQ(frame->gradientLayer2.colors, colours);
    // The first gradient starts with the colour the second one ends with, so the two parts of the
    // frame meet without a jump in colour.
    EXPECT_EQ(frame->gradientLayer1.colors.first(), colours.last());

    QTest::mouseClick(selector->backBtn(), Qt::LeftButton);
    settle();
    EXPECT_NE(navigation->topViewController(), selector.get()) << "back pops the selector";
}

TEST_F(SelectorTest, ButtonsReachTheHost)
{
    // START comes last because it takes the selector off the workout screen. Settings and back are
    // reported to the host and leave the selector in place, so its card can still be used
    // afterwards.
    openForWorkout();
    ASSERT_TRUE(pressAtItsPlace(selector->settingsBtn()));
    ASSERT_TRUE(pressAtItsPlace(selector->backBtn()));
    EXPECT_EQ(host->settingsPages, 1);
    EXPECT_EQ(host->cancels, 1);

    endCentreVideo();
    ASSERT_TRUE(pressAtItsPlace(card(10)->actionBtn()));
    EXPECT_EQ(host->starts, 1);
    EXPECT_EQ(selector->parentViewController(), nullptr) << "the selector left the workout screen first";
}

TEST_F(SelectorTest, ACardStoppedBeforeItsVideoStartsPlaysNothing)
{
    openForWorkout();
    const std::size_t before = movies.size();
    // The card is stopped before the event loop gets a turn, so the start that is still waiting
    // has to be dropped. Otherwise settle() would let it create a movie for a card that is no
    // longer playing.
    card(11)->showTrainerAnimation(); // the video would start on the next turn
    card(11)->stopTrainerAnimation();
    settle();
    EXPECT_EQ(movies.size(), before);
    EXPECT_FALSE(card(11)->isPlaying());
}

TEST_F(SelectorTest, GoingToTheBackgroundStopsTheVideos)
{
    openForWorkout();
    ASSERT_TRUE(card(10)->isPlaying());
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    // Read straight after the state change, without settle(), so the stop has to happen at once
    // and not after a fade or a later turn.
    EXPECT_FALSE(card(10)->isPlaying());
    EXPECT_TRUE(movies.back()->cancelled);
}

TEST_F(SelectorTest, GpsStatusReachesTheBadge)
{
    openForWorkout();
    selector->updateViewForStatus(3);
    ASSERT_NE(selector->gpsStatusViewManager(), nullptr);
    EXPECT_EQ(selector->gpsStatusViewManager()->currentStatus(), 3u);
    const QRect badge = frameInWindow(selector->gpsStatusViewManager()->gpsStatusView(), &window);
    EXPECT_EQ(badge.center().x(), 160 - 1);
    // The badge has to fit inside the space the screen keeps for it. expectTidyLayout checks that
    // space, not the badge, against the other controls.
    EXPECT_TRUE(frameInWindow(selector->gpsStatusPlaceholderView(), &window).contains(badge));
}

// --- Screenshots --------------------------------------------------------------

namespace {

// Frames of the screen's controls, in window coordinates, never overlap,
// and the title's text fits its label.
void expectTidyLayout(const TrainerSelectorViewController &selector, const QWidget &window)
{
    QList<const QWidget *> views{selector.backBtn(), selector.titleLabel(), selector.gpsStatusPlaceholderView(),
                                 selector.trainerCollectionView()};
    // A hidden button still has a frame, which could meet another one without anything being seen,
    // so it is left out in settings mode.
    if (!selector.settingsBtn()->isHidden())
        views.append(selector.settingsBtn());
    // Starting j after i compares each pair once and no view with itself: six pairs for four
    // views, ten for five.
    for (qsizetype i = 0; i < views.size(); ++i)
        for (qsizetype j = i + 1; j < views.size(); ++j)
            EXPECT_FALSE(frameInWindow(views[i], &window).intersects(frameInWindow(views[j], &window)))
                << qPrintable(views[i]->objectName()) << " overlaps " << qPrintable(views[j]->objectName());
    const QLabel *title = selector.titleLabel();
    EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(title->text()), title->width());
}

} // namespace

TEST_F(SelectorTest, ScreenshotOfTheStartMode)
{
    openForWorkout();
    selector->updateViewForStatus(2);
    endCentreVideo();
    const QImage shot = selector_test::saveShot(window, QStringLiteral("selector-start.png"));
    expectTidyLayout(*selector, window);
    const QLabel *name = card(10)->trainerNameLabel();
    EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(name->text()), name->width());
    // The GPS dot in the strong colour.
    const QLabel *gps = selector->gpsStatusViewManager()->statusTintLabel();
    const QRect gpsFrame = frameInWindow(gps, &window);
    const QFontMetricsF metrics(gps->font());
    // Aims at the middle of the dot that begins the label's text: half its advance from the left,
    // and half an x-height above the baseline, which lies one ascent below the top. This holds
    // while the text starts at the label's top left corner.
    const QPoint dot(int(gpsFrame.left() + metrics.horizontalAdvance(QChar(0x25CF)) / 2),
                     int(gpsFrame.top() + metrics.ascent() - metrics.xHeight() / 2));
    EXPECT_TRUE(kova::test::colorNear(selector_test::pixelAt(shot, dot), QColor(177, 254, 2), 12));
}

// START reached by Tab shows a ring that reads over every trainer's card,
// not a faint line in the title's white.
class StartRing : public SelectorTest, public testing::WithParamInterface<std::int32_t>
{
};

TEST_P(StartRing, TheFocusedStartShowsAClearRing)
{
    // Set before the screen opens, since the carousel puts the current trainer in the middle as it
    // opens.
    TrainerManager::sharedManager().setCurrentTrainerType(GetParam());
    openForWorkout();
    selector->updateViewForStatus(2);
    endCentreVideo();
    platform::ui::Button *start = nullptr;
    // The centre card is found by where it stands in the window, within two points of the middle,
    // and not by its item number.
    for (platform::ui::CollectionViewCell *cell : carousel()->visibleCells())
        if (std::abs(frameInWindow(cell, &window).center().x() - 160) <= 2)
            start = static_cast<TrainerSelectorCollectionViewCell *>(cell)->actionBtn();
    ASSERT_NE(start, nullptr) << "no card in the middle";
    // Focus is taken away and the change processed before the plain picture, so that picture holds
    // no ring. The ring is then judged by what differs between the two pictures around the button.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = kova::test::screenImage(window);
    ASSERT_TRUE(kova::test::tabTo(start));
    QCoreApplication::processEvents();
    const QImage shot =
        selector_test::saveShot(window, QStringLiteral("selector-start-focused-%1.png").arg(GetParam()));
    EXPECT_TRUE(kova::test::showsFocusRingAround(shot, plain, frameInWindow(start, &window)));
}

// testing::Range leaves out its end, so the types run from 0 to kTrainerCount - 1, one test for
// each trainer.
INSTANTIATE_TEST_SUITE_P(EveryTrainer, StartRing, testing::Range<std::int32_t>(0, TrainerManager::kTrainerCount));

// Without a mouse: on the focused START, Right turns to the next trainer
// and chooses it, as a swipe does; Left turns back.
TEST_F(SelectorTest, TheArrowsOnStartTurnToTheNextTrainer)
{
    openForWorkout();
    endCentreVideo();
    // Looked up afresh on each call, because after a turn another cell may stand in the middle and
    // the earlier button would then be the wrong one.
    auto startOfCentre = [&]() -> platform::ui::Button * {
        for (platform::ui::CollectionViewCell *cell : carousel()->visibleCells())
            if (std::abs(frameInWindow(cell, &window).center().x() - 160) <= 2)
                return static_cast<TrainerSelectorCollectionViewCell *>(cell)->actionBtn();
        return nullptr;
    };
    platform::ui::Button *start = startOfCentre();
    ASSERT_NE(start, nullptr) << "no card in the middle";
    ASSERT_TRUE(kova::test::tabTo(start));
    kova::test::pressKey(&window, Qt::Key_Right);
    settle();
    EXPECT_EQ(currentType(), 4) << "Right chose no trainer";
    EXPECT_EQ(typeChanges, 1);
    EXPECT_EQ(layout()->indexOfCurrentCell(), 10) << "the carousel comes round to its middle";
    endCentreVideo();
    // Focus has to move with the turn. If it stayed on the old card's button, the Left pressed
    // next would go to a card that is no longer in the middle.
    EXPECT_EQ(QApplication::focusWidget(), startOfCentre()) << "the keys are not on the START in sight";
    kova::test::pressKey(&window, Qt::Key_Left);
    settle();
    EXPECT_EQ(currentType(), 3) << "Left did not turn back";
}

// Without a mouse in the settings: the centred card is the trainer chosen
// and offers nothing to press, so Tab reaches the carousel itself; Right
// turns to the next trainer, whose Select Tab reaches and Return presses.
TEST_F(SelectorTest, InTheSettingsTheKeysTurnToAnotherTrainerAndSelectIt)
{
    openForSettings();
    endCentreVideo();
    const std::int32_t before = currentType();
    ASSERT_TRUE(kova::test::tabTo(carousel()));
    kova::test::pressKey(&window, Qt::Key_Right);
    settle();
    endCentreVideo();
    // A single Tab, not tabTo, so the Select button must be the very next stop after the carousel.
    kova::test::pressKey(&window, Qt::Key_Tab);
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("settingActionBtn"))
        << "Tab went to " << qPrintable(kova::test::describeWidget(focused));
    kova::test::pressKey(&window, Qt::Key_Return);
    settle();
    // The object name above tells the kind of button but not whose card it is on. The changed
    // trainer shows it was the new card's.
    EXPECT_NE(currentType(), before) << "no other trainer was selected";
}

// Every trainer's blurb shows whole on its card: wrapped at words, it fits
// the description's height, which lies between the name and the buttons.
TEST_F(SelectorTest, EveryTrainersBlurbFitsItsCardWhole)
{
    openForWorkout();
    selector->updateViewForStatus(2);
    endCentreVideo();
    // One card's label stands for them all: its width and height are the room in which each
    // trainer's text is laid out below.
    TrainerSelectorCollectionViewCell *shown = card(10);
    const QWidget *description = shown->trainerDesLabel();
    EXPECT_GE(description->y(), shown->trainerNameLabel()->geometry().bottom());
    EXPECT_LE(description->geometry().bottom(), shown->actionBtn()->y());
    EXPECT_TRUE(shown->rect().contains(description->geometry()));
    for (const auto &trainer : TrainerManager::sharedManager().trainers()) {
        SCOPED_TRACE(trainer->getName().toStdString());
        // The card's own function builds the text, so font and line spacing are those the card
        // uses and the measurement follows any change to them.
        const auto text = TrainerSelectorCollectionViewCell::attributedStringForText(trainer->trainerDescription());
        const QFont font = text.attribute(platform::ui::TextAttribute::Font, 0).value<QFont>();
        const double spacing =
            text.attribute(platform::ui::TextAttribute::ParagraphStyle, 0).value<platform::ui::ParagraphStyle>().lineSpacing;
        QTextLayout layout(text.string(), font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        // createLine() gives an invalid line once the text is used up, which ends the loop. The
        // width must be set on each line before the next is asked for, because it decides where
        // the next one begins.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(description->width());
            ++lines;
        }
        layout.endLayout();
        const double needed = lines * (QFontMetricsF(font).height() + spacing) - spacing;
        EXPECT_LE(needed, description->height()) << lines << " lines";
    }
}

TEST_F(SelectorTest, ScreenshotOfTheSettingsModeWithTheSelectedFrame)
{
    openForSettings();
    endCentreVideo();
    const QImage shot = selector_test::saveShot(window, QStringLiteral("selector-settings.png"));
    expectTidyLayout(*selector, window);
    // The frame's left edge near the card's bottom is in the trainer's first
    // control colour; the neighbour's edge is not framed.
    const QRect centre = frameInWindow(card(10), &window);
    const QColor first = TrainerManager::sharedManager().trainerWithType(3)->controlGradientColors().first();
    // One point in from the left edge falls on the frame's line, and 12 points up keeps clear of
    // the corner. The tolerance of 24 allows for the gradient having moved a little from its first
    // colour.
    EXPECT_TRUE(kova::test::colorNear(selector_test::pixelAt(shot, QPoint(centre.left() + 1, centre.bottom() - 12)),
                                      first, 24));
    EXPECT_FALSE(card(11)->gradientLayer() && card(11)->gradientLayer()->isVisible());
}

// --- Snapping -----------------------------------------------------------------

namespace {

// One landing of the carousel: where it stood, where it would come to rest and how fast, and the
// item it must settle on.
struct SnapCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    std::int64_t currentCell;
    double proposedPages; // proposed offset in pages
    double velocity;      // of the content offset
    std::int64_t expected;
};

// Without speed the nearest card wins and an exact half goes to the higher one. With speed the
// carousel moves one card from the current one in that direction, however far the proposed offset
// lies, and stays within items 0 to 20.
const SnapCase kSnapCases[] = {
    {"RestJustBeforeTheMiddleStays", 10, 10.49, 0, 10},
    {"RestOnTheMiddleGoesToTheHigherCard", 10, 10.5, 0, 11},
    {"RestNearerTheLowerCard", 10, 9.3, 0, 9},
    {"FastFlickForwardMovesOne", 10, 14, 9000, 11},
    {"FastFlickBackMovesOne", 10, 6, -9000, 9},
    {"FlickAtTheEndStays", 20, 20, 500, 20},
    {"FlickBackFromTheStartStays", 0, 0, -500, 0},
};

class SnapTest : public testing::TestWithParam<SnapCase>
{
};

// Twenty-one 248-point cards 17 apart in a 320-point carousel.
class Cards : public platform::ui::CollectionViewDataSource
{
public:
    int numberOfItemsInSection(platform::ui::CollectionView *, int) override { return 21; }
    platform::ui::CollectionViewCell *cellForItemAtIndexPath(platform::ui::CollectionView *,
                                                             const platform::ui::IndexPath &) override
    {
        // The cases read offsets and item numbers, so no card has to be built.
        return nullptr;
    }
};

} // namespace

TEST_P(SnapTest, ARestingOffsetCentresOneCard)
{
    const SnapCase &row = GetParam();
    auto owned = std::make_unique<TrainerSelectorCollectionViewFlowLayout>();
    // The view takes ownership of the layout on the next line, so this plain pointer is good for
    // as long as the view lives.
    TrainerSelectorCollectionViewFlowLayout *snap = owned.get();
    platform::ui::CollectionView view(std::move(owned));
    Cards cards;
    view.resize(320, 420);
    view.setDataSource(&cards);
    snap->setItemSize(QSizeF(248, 420));
    snap->setMinimumLineSpacing(17);
    // An inset of 36 plus half a card, 124, is 160, the middle of the 320-point view. Item i is
    // therefore centred at an offset of exactly i * 265, from 0 up to 5300 for item 20.
    snap->setSectionInset({0, 36, 0, 36});
    view.layoutIfNeeded();
    // Set by hand because a flick is counted from this item and not from the proposed offset.
    snap->setIndexOfCurrentCell(row.currentCell);

    const QPointF target =
        snap->targetContentOffsetForProposedContentOffset(QPointF(row.proposedPages * 265, 0), QPointF(row.velocity, 0));
    // The call answers twice: it returns the offset to rest at and also moves the layout's current
    // item, and the two must agree.
    EXPECT_EQ(snap->indexOfCurrentCell(), row.expected);
    EXPECT_EQ(target, QPointF(265.0 * row.expected, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapTest, testing::ValuesIn(kSnapCases),
                         [](const testing::TestParamInfo<SnapCase> &info) { return std::string(info.param.name); });

// A reader hears the carousel as a slider whose value is the trainer in the
// middle, and can set it: the value interface turns the carousel as Right
// and Left do.
TEST_F(SelectorTest, TheCarouselReadsAndSetsTheTrainerShownAsItsValue)
{
    openForSettings();
    endCentreVideo();
    ASSERT_TRUE(kova::test::tabTo(carousel()));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(carousel());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Slider);
    QAccessibleValueInterface *value = face->valueInterface();
    ASSERT_NE(value, nullptr) << "the carousel exposes no value";
    // Read from the card itself each time, so the spoken value is compared with the name on screen
    // and not with another copy of the same data.
    const auto shown = [this] { return card(layout()->indexOfCurrentCell())->trainerNameLabel()->text(); };
    const QString before = shown();
    EXPECT_EQ(face->text(QAccessible::Value), before);
    // The value is a number while its text is the trainer's name, so one more means one card to
    // the right.
    value->setCurrentValue(value->currentValue().toInt() + 1);
    settle();
    endCentreVideo();
    EXPECT_NE(shown(), before) << "setting the value did not turn the carousel";
    // The same interface is asked again after the turn, so the text has to follow the carousel and
    // not stay as it was first read.
    EXPECT_EQ(face->text(QAccessible::Value), shown());
}
