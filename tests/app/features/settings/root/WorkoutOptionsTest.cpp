/*
 * Opens the workout options screen in a window and checks its rows, the values its switches write,
 * its alerts and the screens it leads to, by taps, by keyboard and by reading pixels. Apart from
 * the test that gets the screen through WorkoutScreenLinks, the tests call open() first and then
 * reach the table through the fixture's helpers. The values behind the rows live in shared objects
 * (TrainerManager, UserDefaultsExtension, the application's idle timer), so a test that needs a
 * given start stores it before open(). Two parameterized suites reuse the fixture, one for the
 * switch rows and one for rows opened from the keyboard.
 */
#include "tests/app/features/settings/root/SettingsRootTestSupport.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PhoneTalk.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/features/workout/selector/TrainerSelectorViewController.h"
#include "app/features/workout/workout/WorkoutScreenLinks.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/features/settings/forms/SettingsHeaderTableViewCell.h"
#include "app/features/settings/root/SettingsView.h"
#include "app/features/settings/root/WorkoutSettingsViewController.h"

#include "platform/app/Application.h"
#include "tests/support/FocusRingPixels.h"
#include "tests/support/KeysAtWindow.h"
#include "platform/ui/StoryboardRegistry.h"

#include <functional>

namespace settings_root_test {
namespace {

// Adds the options screen to the settings window. The table helpers go through options, which is
// null until open() has run, so they must not be called before it.
class WorkoutOptionsTest : public SettingsWindowTest
{
protected:
    // The options open the workout's trainer selector, and the workout
    // opens the options, from the registry, as the program registers them.
    void SetUp() override
    {
        // The base fixture is set up first and torn down after the unregistering, so the two
        // registrations live within its lifetime.
        SettingsWindowTest::SetUp();
        TrainerSelectorViewController::registerInStoryboard();
        WorkoutSettingsViewController::registerInStoryboard();
    }
    void TearDown() override
    {
        // The registry is shared by the whole process. An entry left behind would still be there
        // for the next test, so both are taken out under the storyboard and identifier that the
        // opening types name.
        auto &registry = platform::ui::StoryboardRegistry::shared();
        registry.unregisterController(TrainerSelectorOpening::kStoryboard, TrainerSelectorOpening::kIdentifier);
        registry.unregisterController(WorkoutSettingsOpening::kStoryboard, WorkoutSettingsOpening::kIdentifier);
        SettingsWindowTest::TearDown();
        // The flag sits on the shared application object, and a test that turns Disable Auto-Lock
        // on may leave it set. The auto-lock test asserts that it starts off.
        platform::Application::shared().setIdleTimerDisabled(false);
    }
    // Pushes the options over an empty root controller, so that they have a screen beneath them as
    // in the program. The push is not animated, and settle() lets the table get its rows before a
    // test asks for them.
    void open()
    {
        options = std::make_shared<WorkoutSettingsViewController>();
        showInNavigation(std::make_shared<platform::ui::ViewController>());
        navigation->pushViewController(options, false);
        settle();
    }
    platform::ui::TableView *table() const { return options->tableView(); }
    // May be null, so callers check it: switchAt() and the keyboard test do so, and the row test
    // scrolls to the row first.
    platform::ui::TableViewCell *cell(int section, int row) const
    {
        return table()->cellForRowAtIndexPath({section, row});
    }
    // Gives null both for a row without a cell and for a row whose accessory is something else,
    // such as the arrow of the Trainer row.
    platform::ui::Switch *switchAt(int section, int row) const
    {
        platform::ui::TableViewCell *c = cell(section, row);
        return c ? qobject_cast<platform::ui::Switch *>(c->accessoryView()) : nullptr;
    }

    // Held here as well as by the navigation controller, so a test can still ask it for its state
    // when another screen is on top.
    std::shared_ptr<WorkoutSettingsViewController> options;
};

TEST_F(WorkoutOptionsTest, RowsShowTitlesHeightsAccessoriesAndTheStoredValues)
{
    TrainerManager &trainers = TrainerManager::sharedManager();
    // One switch is stored off and its neighbour on, so a row that showed the other's value, or a
    // fixed one, would fail. Type 2 is looked up again at the end for the Trainer row's detail
    // text.
    trainers.setCurrentTrainerType(2);
    trainers.setHalfwayAudio(false);
    trainers.setVibration(true);
    UserDefaultsExtension::saveIsDisableScreenLock(true);
    open();

    EXPECT_EQ(options->title(), QStringLiteral("Workout Options"));
    struct Expected
    {
        int section, row;
        QString title;
        double height;
        // Chooses the checks in the loop below: Header cells are read through their own class,
        // Arrow wants an accessory that is not a switch, and the other two give the switch's
        // position.
        enum { Arrow, SwitchOn, SwitchOff, Header } accessory;
    };
    // Five rows in section 0 and two in section 1, the same counts that are asserted on the table
    // before the loop. A row added to the screen needs an entry here and a new count there.
    const std::vector<Expected> rows{
        {0, 0, QStringLiteral("Trainer"), 44, Expected::Arrow},
        {0, 1, QStringLiteral("Background Cue"), 44, Expected::Arrow},
        {0, 2, QStringLiteral("Halfway Audio Cue"), 52, Expected::SwitchOff},
        {0, 3, QStringLiteral("Vibration Cue"), 52, Expected::SwitchOn},
        {0, 4, QStringLiteral("Sound Help"), 44, Expected::Arrow},
        {1, 0, QStringLiteral("Other"), 65, Expected::Header},
        {1, 1, QStringLiteral("Disable Auto-Lock"), 52, Expected::SwitchOn},
    };
    ASSERT_EQ(table()->numberOfSections(), 2);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(table()->numberOfRowsInSection(1), 2);
    for (const Expected &e : rows) {
        SCOPED_TRACE(e.title.toStdString());
        // Brings the row into view first, so that the table has a cell for it when cell() asks.
        table()->scrollToRowAtIndexPath({e.section, e.row}, platform::ui::TableViewScrollPosition::None, false);
        settle(0.1);
        platform::ui::TableViewCell *c = cell(e.section, e.row);
        ASSERT_NE(c, nullptr);
        EXPECT_DOUBLE_EQ(table()->rectForRowAtIndexPath({e.section, e.row}).height(), e.height);
        if (e.accessory == Expected::Header) {
            auto *header = qobject_cast<SettingsHeaderTableViewCell *>(c);
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->titleLabel()->text(), e.title);
            EXPECT_FALSE(header->seperatorView()->isHidden()) << "the top separator is on";
            // A header cell keeps its text in titleLabel() and has no switch or arrow to look at,
            // so the checks below do not apply to it.
            continue;
        }
        EXPECT_EQ(c->textLabel()->text(), e.title);
        auto *toggle = qobject_cast<platform::ui::Switch *>(c->accessoryView());
        if (e.accessory == Expected::Arrow) {
            EXPECT_EQ(toggle, nullptr);
            EXPECT_NE(c->accessoryView(), nullptr) << "the trainer-tinted arrow";
        } else {
            ASSERT_NE(toggle, nullptr);
            // The comparison is false for SwitchOff, so this one line checks both positions.
            EXPECT_EQ(toggle->isOn(), e.accessory == Expected::SwitchOn);
        }
    }
    EXPECT_EQ(cell(0, 0)->detailTextLabel()->text(), trainers.trainerWithType(2)->getName());
}

// A switch row and the value it writes.
struct SwitchCase
{
    // Becomes the last part of the test's name, where gtest takes letters, digits and underscores.
    const char *name;
    int section;
    int row;
    // A function and not a value, because the test reads the store three times: before the first
    // tap, after it and after the second.
    std::function<bool()> stored;
};

class WorkoutOptionSwitches : public WorkoutOptionsTest, public testing::WithParamInterface<SwitchCase>
{
};

TEST_P(WorkoutOptionSwitches, ATapWritesTheValueAtOnceAndARebuildShowsIt)
{
    const SwitchCase &c = GetParam();
    open();
    // The test sets no start value but works from whatever is stored: with false stored it expects
    // true after one tap and false after two.
    const bool before = c.stored();
    ASSERT_EQ(switchAt(c.section, c.row)->isOn(), before);

    tapSwitch(table(), c.section, c.row);
    EXPECT_EQ(c.stored(), !before) << "written at once, before leaving";
    // The tap has already flipped the control itself, so its look proves little. After a reload
    // the switch is fetched again, and its position has to come from the stored value.
    table()->reloadData();
    settle();
    EXPECT_EQ(switchAt(c.section, c.row)->isOn(), !before);

    // Tries the other direction too and leaves the stored value as it was found.
    tapSwitch(table(), c.section, c.row);
    EXPECT_EQ(c.stored(), before);
}

INSTANTIATE_TEST_SUITE_P(
    WorkoutOptions, WorkoutOptionSwitches,
    testing::Values(SwitchCase{"HalfwayAudioCue", 0, 2, [] { return TrainerManager::sharedManager().halfwayAudio(); }},
                    SwitchCase{"VibrationCue", 0, 3, [] { return TrainerManager::sharedManager().vibration(); }},
                    SwitchCase{"DisableAutoLock", 1, 1, [] { return UserDefaultsExtension::isDisableScreenLock(); }}),
    [](const testing::TestParamInfo<SwitchCase> &info) { return std::string(info.param.name); });

// A switch reached by Tab shows its focus ring, off and on alike (on, the
// ring lies over the track in the trainer's colour).
TEST_F(WorkoutOptionsTest, ATabbedSwitchShowsItsRingOffAndOn)
{
    // Row 2 is drawn off and row 3 on, so the loop meets the ring over both looks of the track.
    TrainerManager::sharedManager().setHalfwayAudio(false);
    TrainerManager::sharedManager().setVibration(true);
    open();
    for (const auto &[row, name] : {std::pair{2, "halfway-off"}, std::pair{3, "vibration-on"}}) {
        platform::ui::Switch *toggle = switchAt(0, row);
        ASSERT_NE(toggle, nullptr);
        // On the second pass the first switch still has the focus. Without this the plain picture
        // would already hold a ring.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        settle(0.1);
        // Taken in the same state as the later shot except for the focus, so the ring is what
        // differs between the two around the switch.
        const QImage plain = kova::test::screenImage(window);
        ASSERT_TRUE(kova::test::tabTo(toggle));
        settle(0.1);
        const QImage shot = saveScreenshot(QStringLiteral("workout-options-focus-%1").arg(QLatin1String(name)));
        EXPECT_TRUE(kova::test::showsFocusRingAround(shot, plain,
                                                     QRect(toggle->mapTo(&window, QPoint()), toggle->size())))
            << name;
    }
}

TEST_F(WorkoutOptionsTest, DisableAutoLockKeepsTheDisplayAwakeAtOnceAndLetsItSleepWhenOff)
{
    open();
    platform::Application &application = platform::Application::shared();
    // A tap toggles, so the start matters: if the flag were already on, the first tap would not
    // show that the option turned it on.
    ASSERT_FALSE(application.idleTimerDisabled());
    tapSwitch(table(), 1, 1);
    EXPECT_TRUE(application.idleTimerDisabled()) << "before any workout starts";
    tapSwitch(table(), 1, 1);
    EXPECT_FALSE(application.idleTimerDisabled());
}

TEST_F(WorkoutOptionsTest, TrainerOpensTheSelectorInSettingsMode)
{
    open();
    tapRow(table(), 0, 0);
    // The cast is null for a screen of another class, so the assertion checks which screen was
    // pushed before it is asked for its mode.
    auto *selector = dynamic_cast<TrainerSelectorViewController *>(navigation->topViewController());
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->isForWorkoutSettings());
    EXPECT_TRUE(options->isGoToSelectTrainerPage());
}

TEST_F(WorkoutOptionsTest, BackgroundCueAsksBeforeOpeningTheSystemSettings)
{
    open();
    tapRow(table(), 0, 1);
    ASSERT_EQ(alertTexts(), QStringList{u'|' + WorkoutSettingsViewController::kBackgroundCueMessage});
    EXPECT_TRUE(kova::test::namesNoPhonePart(WorkoutSettingsViewController::kBackgroundCueMessage));
    platform::ui::AlertView *alert = topAlert();
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("Ok"));
    EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("Cancel"));
    // Cancel has to close the alert and leave the options on top. The Ok button is checked by its
    // title alone and is not pressed here.
    tapAlertButton(QStringLiteral("Cancel"));
    EXPECT_TRUE(alertTexts().isEmpty());
    EXPECT_EQ(navigation->topViewController(), options.get()) << "Cancel does nothing else";
}

TEST_F(WorkoutOptionsTest, SoundHelpOpensTheTextScreenInAudioTipsModeAndAReturnDeselects)
{
    open();
    const QImage shot = saveScreenshot(QStringLiteral("workout-options"));
    EXPECT_EQ(table()->mapTo(&window, QPoint()).y(), 44) << "the first row starts below the bar";
    // By the heights in the row test the rows add up to 236 + 117 = 353 points. Starting at 44,
    // that leaves y 520 below them in the empty part of the table.
    EXPECT_EQ(pixelAt(shot, {160, 520}), QColor(242, 242, 242)) << "the grey table background";
    tapRow(table(), 0, 4);
    ASSERT_EQ(opened, std::vector<QString>{QStringLiteral("about 2")});
    auto *help = dynamic_cast<FakeLinkedScreen *>(navigation->topViewController());
    ASSERT_NE(help, nullptr);

    // Going back shows the options again, and the tapped row must then have lost its selection:
    // the optional index path is empty.
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(table()->indexPathForSelectedRow().has_value());
}

TEST_F(WorkoutOptionsTest, FromTheWorkoutScreenTheHiddenBarComesBack)
{
    WorkoutScreenLinks::reset();
    // The screen comes through the workout's own link and not from open(), so options stays null
    // in this test. SetUp() has registered the controller that the link is expected to make.
    auto screen = WorkoutScreenLinks::makeSettingsScreen();
    auto *fromWorkout = dynamic_cast<WorkoutSettingsViewController *>(screen.get());
    ASSERT_NE(fromWorkout, nullptr) << "the real screen, not a placeholder";
    EXPECT_TRUE(fromWorkout->launchFromWorkout());

    showInNavigation(std::make_shared<platform::ui::ViewController>());
    // Hidden before the push, as a bar that was showing all along would prove nothing.
    navigation->setNavigationBarHidden(true, false);
    navigation->pushViewController(screen, false);
    settle();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

} // namespace
} // namespace settings_root_test

namespace settings_root_test {
namespace {

// Workout Options' rows by the keyboard alone: Tab reaches the list, Down
// walks to the row and Return opens what a tap opens.
struct OptionKeyCase
{
    const char *name;
    int row;
    // Gets the running test after Return was pressed. A failed ASSERT inside leaves the lambda and
    // not the test, which is harmless as it is the last call.
    std::function<void(WorkoutOptionsTest &)> check;
};

class WorkoutOptionKeys : public WorkoutOptionsTest, public testing::WithParamInterface<OptionKeyCase>
{
};

TEST_P(WorkoutOptionKeys, TabAndDownReachTheRowAndReturnOpensIt)
{
    open();
    ASSERT_TRUE(kova::test::tabTo(table()));
    // The highlight marks where the keyboard stands. The cell is fetched on each call, since it
    // may be missing or replaced while the list moves.
    const auto onRow = [this] {
        platform::ui::TableViewCell *current = cell(0, GetParam().row);
        return current && current->isHighlighted();
    };
    // Stops as soon as the row is highlighted, with no key pressed if it already is. The limit of
    // eight is more than the five rows of the section and ends the loop when Down has no effect.
    for (int i = 0; i < 8 && !onRow(); ++i)
        kova::test::pressKey(&window, Qt::Key_Down);
    ASSERT_TRUE(onRow()) << "Down never reached row " << GetParam().row;
    kova::test::pressKey(&window, Qt::Key_Return);
    settle();
    GetParam().check(*this);
}

// Rows 0, 1 and 4 are the ones with an arrow, which open something. Rows 2 and 3 hold switches and
// are covered by the switch suite.
INSTANTIATE_TEST_SUITE_P(
    Options, WorkoutOptionKeys,
    testing::Values(
        OptionKeyCase{"Trainer", 0,
                      [](WorkoutOptionsTest &t) {
                          auto *selector =
                              dynamic_cast<TrainerSelectorViewController *>(t.navigation->topViewController());
                          ASSERT_NE(selector, nullptr);
                          EXPECT_TRUE(selector->isForWorkoutSettings());
                      }},
        OptionKeyCase{"BackgroundCue", 1,
                      [](WorkoutOptionsTest &) {
                          EXPECT_EQ(SettingsWindowTest::alertTexts(),
                                    QStringList{u'|' + WorkoutSettingsViewController::kBackgroundCueMessage});
                      }},
        OptionKeyCase{"SoundHelp", 4,
                      [](WorkoutOptionsTest &t) {
                          EXPECT_EQ(t.opened,
                                    std::vector<QString>{QStringLiteral("about 2")});
                      }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace settings_root_test
