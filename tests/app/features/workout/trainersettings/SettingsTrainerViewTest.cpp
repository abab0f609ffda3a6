/*
 * Checks the list on which the user picks a trainer. A tap takes effect at once: the trainer
 * becomes current, its row is ticked, the type change is posted and its introduction plays. The
 * analytics event, the reskin and the registration of the trainer's clips wait until the list goes
 * out of sight, and happen only if the dirty flag was set by a tap on another trainer. The fixture
 * counts these effects, so a test opens the list, taps, leaves and compares the counts. The last
 * test checks instead that program start registers the screen.
 */
#include "tests/app/features/workout/trainersettings/TrainerSettingsTestSupport.h"

#include "app/services/coaching/SystemGpsProvider.h"
#include "app/program/startup/WorkoutStartupWiring.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/StoryboardRegistry.h"
#include "tests/support/AccessCheck.h"

#include <vector>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace trainersettings_test {
namespace {

// Taps on the list opened with trainer 2 current, and what leaving the
// screen then reports.
struct DirtyCase
{
    const char *name;
    // Must hold at least one tap, since the test reads the last one for the clip checks.
    std::vector<int> taps;
    // True once any tap moved away from the current trainer, even if a later tap came back.
    bool changed;
    std::int32_t reported; // trainer named in the analytics event; -1 none
};

class ChoiceOnLeaving : public TrainerListTest, public testing::WithParamInterface<DirtyCase>
{
};

TEST_P(ChoiceOnLeaving, TapsChooseAtOnceAndLeavingReportsOnlyAChangedChoice)
{
    const DirtyCase &c = GetParam();
    open(2);
    ASSERT_EQ(tickedRows(), QList<int>{2});

    // Counts the taps for each trainer, as the introductions are checked per trainer while the
    // type changes are checked as one total.
    std::map<std::int32_t, int> tapsOf;
    for (int tapped : c.taps) {
        tapRow(tapped);
        ++tapsOf[tapped];
        EXPECT_EQ(TrainerManager::sharedManager().currentTrainerType(), tapped) << "current at once";
        EXPECT_EQ(tickedRows(), QList<int>{tapped});
    }
    // Tapping the current trainer still counts: {2, 2, 2} gives three posts and three
    // introductions, yet the list stays clean.
    EXPECT_EQ(typeChanges, int(c.taps.size())) << "every tap posts the type change";
    for (const auto &[type, taps] : tapsOf)
        EXPECT_EQ(introPlays(type), taps) << "trainer " << type << " introduces itself on each tap";
    EXPECT_EQ(list->isDirty(), c.changed);
    const auto lastIntro = introPlayers(c.taps.back());
    ASSERT_FALSE(lastIntro.empty());
    // The clip must be playing before leave(), or the silence checked afterwards would prove
    // nothing.
    ASSERT_TRUE(audio->isSoundPlaying());

    leave();

    EXPECT_FALSE(audio->isSoundPlaying()) << "leaving stops the clip";
    // One clip of the last tapped trainer stands for the whole set; whether a player exists for it
    // tells if leaving registered that trainer's clips.
    const QString jogClip =
        TrainerManager::sharedManager().trainerWithType(c.taps.back())->getAudioPrefix() + QStringLiteral("jog_01.mp3");
    if (c.changed) {
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, QStringLiteral("SETTINGS_TRAINER_SELECT"));
        const QVariantMap expected{
            {QStringLiteral("trainerType"), TrainerManager::sharedManager().trainerWithType(c.reported)->getName()}};
        EXPECT_EQ(events[0].parameters, expected);
        EXPECT_EQ(reskins, 1);
        EXPECT_NE(players.player(jogClip), nullptr) << "the chosen trainer's clips are registered";
    } else {
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(reskins, 0);
        EXPECT_EQ(players.player(jogClip), nullptr) << "nothing new is registered";
    }
}

// {4, 2} ends on the trainer it began with and is still reported, as trainer 2, because the flag
// remembers the move and does not compare first with last.
INSTANTIATE_TEST_SUITE_P(TrainerList, ChoiceOnLeaving,
                         testing::Values(DirtyCase{"AnotherTrainer", {4}, true, 4},
                                         DirtyCase{"TheCurrentTrainerAgainAndAgain", {2, 2, 2}, false, -1},
                                         DirtyCase{"AwayAndBackToTheFirstTrainer", {4, 2}, true, 2}),
                         [](const testing::TestParamInfo<DirtyCase> &info) { return std::string(info.param.name); });

TEST_F(TrainerListTest, EachAppearanceStartsCleanFromTheCurrentTrainer)
{
    open(2);
    tapRow(4);
    ASSERT_TRUE(list->isDirty());
    // Another screen over the list chooses trainer 1; the list comes back.
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    settle();
    EXPECT_EQ(reskins, 1) << "going out of sight counts as leaving";
    // Set behind the list's back, so only a fresh read on reappearing can give trainer 1; state
    // kept from before would still say 4 and dirty.
    TrainerManager::sharedManager().setCurrentTrainerType(1);
    navigation->popViewControllerAnimated(false);
    settle();

    EXPECT_FALSE(list->isDirty());
    EXPECT_EQ(list->trainerType(), 1);
    EXPECT_EQ(list->selectedTrainer(), 1);
    EXPECT_EQ(tickedRows(), QList<int>{1});
    EXPECT_EQ(list->title(), QStringLiteral("Trainer"));
}

TEST_F(TrainerListTest, AnOffScreenTickOrAMissingPictureDoesNotStopTheChoice)
{
    // Trainer 3 without its list picture, for this test only.
    const auto trainer3 = TrainerManager::sharedManager().trainerWithType(3);
    const QString picture3 = trainer3->texTrainerSelect();
    // A shared_ptr runs its deleter even when it holds null, so the picture is put back however
    // the test ends, including when a failed ASSERT returns early.
    const std::shared_ptr<void> restore(nullptr, [&](void *) { trainer3->setTexTrainerSelect(picture3); });
    trainer3->setTexTrainerSelect(QString());

    window.resize(320, 300); // rows 0 and 1 scroll out of sight
    open(0);
    platform::ui::TableView *table = list->tableView();
    // Rows are 100 points high, so at 294 only the last 6 points of row 2 remain above row 3, and
    // the ticked row 0 has no cell.
    table->setContentOffset({0, 294});
    settle();
    ASSERT_EQ(row(0), nullptr);
    EXPECT_TRUE(row(3)->backgroundImageView()->image().isNull()) << "no picture, an empty row";
    EXPECT_FALSE(row(4)->backgroundImageView()->image().isNull());

    // The tick has to leave row 0 while that row has no cell to change, so the choice must not
    // depend on finding the old row.
    tapRow(4);
    EXPECT_EQ(TrainerManager::sharedManager().currentTrainerType(), 4);
    EXPECT_EQ(list->selectedTrainer(), 4);
    EXPECT_EQ(tickedRows(), QList<int>{4});
    table->setContentOffset({0, 0});
    settle();
    ASSERT_NE(row(0), nullptr);
    // Row 0 must take its tick from the current choice when it is shown again, not from how it
    // last looked.
    EXPECT_FALSE(row(0)->checkImg()->isVisibleTo(row(0))) << "the row that scrolled back lost its tick";
}

TEST_F(TrainerListTest, ReachedFromTheWorkoutItShowsTheNavigationBar)
{
    // Built by hand because the bar must be hidden, and the launch flag set, before the list is
    // pushed; the list has to bring the bar back as it appears.
    navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    list = std::make_shared<SettingsTrainerView>();
    list->setLaunchFromWorkout(true);
    navigation->pushViewController(list, false);
    settle();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(TrainerListTest, RowsAreOneHundredPointsInATableOfAtMostFiveHundred)
{
    open(0);
    platform::ui::TableView *table = list->tableView();
    // The list's five rows of 100 points fill this height exactly.
    EXPECT_EQ(table->height(), SettingsTrainerView::kMaxTableHeight);
    for (int r = 0; r < SettingsTrainerView::kRowCount; ++r)
        EXPECT_EQ(table->rectForRowAtIndexPath({0, r}), QRectF(0, r * 100, table->width(), 100));
    // Rows 1 to 4 choose their own trainer; any other row the first.
    const std::vector<std::pair<std::int64_t, std::int32_t>> rows{{-1, 0}, {0, 0}, {1, 1}, {4, 4}, {5, 0}};
    // -1 and 5 lie just outside the rows and fall back to trainer 0, so a bad row still yields a
    // valid trainer.
    for (const auto &[row, type] : rows)
        EXPECT_EQ(SettingsTrainerView::getTrainerTypeWithRow(row), type) << "row " << row;
}

TEST_F(TrainerListTest, ScreenshotOfTheListWithTrainerOneChosen)
{
    open(1);
    const QImage shot = saveShot(window, QStringLiteral("trainer-settings.png"));
    platform::ui::TableView *table = list->tableView();
    EXPECT_EQ(table->y(), platform::ui::NavigationBar::kHeight) << "the list starts below the bar";
    const QPoint origin = table->mapTo(&window, QPoint());
    // The tick: the white disc of "choose_check" at the right end of row 1;
    // row 3 has none there, only its trainer picture.
    const QPoint tickDisc = origin + QPoint(320 - 20 - 15, 100 + 50 - 8);
    // The point is x = 320 - 20 - 15 = 285 and y = 100 + 50 - 8 = 142 from the table's corner,
    // inside row 1, which spans 100 to 200.
    EXPECT_EQ(pixelAt(shot, tickDisc), QColor(Qt::white));
    // Moving down 200 gives y = 342 in row 3 at the same x, so white found in row 1 comes from the
    // tick and not from something every row shows.
    EXPECT_NE(pixelAt(shot, tickDisc + QPoint(0, 200)), QColor(Qt::white));
    // Row 0 shows trainer 0's picture (its light gradient at the edge).
    EXPECT_GT(pixelAt(shot, origin + QPoint(8, 50)).green(), 150);
    // Beneath the 500-point table: the screen's dark background.
    const QPoint viewOrigin = list->view()->mapTo(&window, QPoint());
    // QRect's bottom() is the last row of pixels inside, so one more gives the first row below the
    // table.
    const int tableBottom = table->geometry().bottom() + 1;
    ASSERT_LT(tableBottom, list->view()->height());
    // Sampled halfway between the table's end and the view's end, clear of both edges.
    const QColor under = pixelAt(shot, viewOrigin + QPoint(160, (tableBottom + list->view()->height()) / 2));
    EXPECT_LT(under.lightness(), 80) << under.name().toStdString();
}

TEST(TrainerListRegistration, ProgramStartRegistersTheListForTheSettings)
{
    kova::test::resetAppData();
    kova::test::FakePlayerFactory players;
    auto &registry = platform::ui::StoryboardRegistry::shared();
    // Removes any registration made earlier in the same process, which would otherwise let the
    // check pass without install() doing anything.
    registry.unregisterController(SettingsTrainerView::kStoryboard, SettingsTrainerView::kIdentifier);

    WorkoutStartupWiring::install();

    // The names are written out as literals, which ties the registration to these exact strings.
    const auto screen =
        registry.instantiate(QStringLiteral("SettingsStoryboard"), QStringLiteral("SettingsTrainerView"));
    EXPECT_NE(std::dynamic_pointer_cast<SettingsTrainerView>(screen), nullptr);
    // The presenter, the provider and the audio controller are reached through process-wide
    // objects, so they are emptied here to keep this test's wiring out of later tests, and before
    // the local player factory is destroyed.
    SystemGpsProvider::setAlertPresenter({});
    SystemGpsProvider::setSourceUserProvider({});
    kovaAppDelegate::shared().setAudCtrl(nullptr);
}

} // namespace
} // namespace trainersettings_test
