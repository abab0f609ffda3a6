/*
 * Drives the weight text and the weight editor screen through the stored preferences: a weight
 * kept in pounds and a metric flag that decides how it is shown. The fixture registers the editor,
 * then a test opens it either pushed onto the navigation controller or presented on its own. Tests
 * turn the picker wheels by mouse or keyboard, read the number label, leave by Save, Skip or Back,
 * and then look at what the storage holds. Opening comes first in each editor test, because the
 * helpers that read or turn the wheels work on the editor it sets.
 */
#include "tests/app/features/settings/about/SettingsTabTestSupport.h"
#include "tests/support/KeysAtWindow.h"

#include "app/screenkit/shell/ArtBehindText.h"
#include "app/screenkit/links/WeightQuestion.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"
#include "app/features/settings/options/EditWeightViewcontroller.h"
#include "app/features/settings/options/WeightText.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"

#include <QApplication>
#include <QPushButton>
#include <QWheelEvent>

namespace {

using kova::test::SettingsScreenTest;

// The weight is in pounds whatever the display unit is; `metric` changes just the expected text.
struct WeightTextCase
{
    const char *name;
    double pounds;
    bool metric;
    const char *text;
};

class WeightRowText : public SettingsScreenTest, public ::testing::WithParamInterface<WeightTextCase>
{
};

// In kilograms 160 lbs is 160 / 2.2046 = 72.57, shown as 73. The 100.5 case sits exactly on the
// half and must go up to 101, not to the even 100.
TEST_P(WeightRowText, RoundsHalfUpInTheDisplayUnit)
{
    const WeightTextCase &c = GetParam();
    kovaUserDefaultStorage::updateUserWeight(c.pounds);
    UserDefaultsExtension::saveIsUseMeters(c.metric);
    EXPECT_EQ(WeightText::weightText(), QString::fromUtf8(c.text));
}

// GoogleTest puts the lambda's result into the test's name, so each case name has to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WeightRowText,
                         ::testing::Values(WeightTextCase{"Pounds", 160, false, "160 lbs"},
                                           WeightTextCase{"Kilograms", 160, true, "73 kg"},
                                           WeightTextCase{"HalfPoundRoundsUp", 100.5, false, "101 lbs"}),
                         [](const auto &info) { return std::string(info.param.name); });

class WeightEditor : public SettingsScreenTest
{
protected:
    // Empty until one of the open helpers sets it; number(), wheels() and turnWheel() use it
    // without a check.
    std::shared_ptr<EditWeightViewcontroller> editor;

    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        // WeightQuestion::make() looks the screen up in the storyboard registry, so the editor has
        // to be registered before a test opens it.
        EditWeightViewcontroller::registerInStoryboard();
    }
    void TearDown() override
    {
        editor.reset();
        SettingsScreenTest::TearDown();
        // The registry is shared by the whole process, so the entry is taken out again rather than
        // left for later tests.
        platform::ui::StoryboardRegistry::shared().unregisterController(WeightQuestion::kStoryboard,
                                                                       WeightQuestion::kIdentifier);
    }

    // Pushed as the settings (1) or the statistics screen (2) push it: made
    // by the registry, the mode set by name.
    EditWeightViewcontroller &openPushed(int type)
    {
        auto screen = WeightQuestion::make();
        // make() hands back a general controller, so the mode goes in as a Qt property by name. It
        // is set before the push, so the screen appears already in that mode.
        screen->setProperty("type", type);
        editor = std::dynamic_pointer_cast<EditWeightViewcontroller>(screen);
        EXPECT_TRUE(editor);
        push(screen);
        return *editor;
    }
    // Presented as the application delegate presents the weight question.
    EditWeightViewcontroller &openOnboarding()
    {
        // No mode is set here: the editor keeps its default, which the Skip test checks to be
        // Onboarding. Its own navigation controller supplies the bar that holds the Skip button.
        editor = std::dynamic_pointer_cast<EditWeightViewcontroller>(WeightQuestion::make());
        EXPECT_TRUE(editor);
        navigation->presentViewController(std::make_shared<platform::ui::NavigationController>(editor), true);
        settle();
        return *editor;
    }

    QString number() const { return editor->weightNumberLabel()->text(); }
    // The selected rows from hundreds to ones. Row and digit are the same number, so 160 reads as
    // {1, 6, 0}.
    std::array<int, 3> wheels() const
    {
        auto *picker = editor->weightPickerView();
        return {picker->selectedRowInComponent(0), picker->selectedRowInComponent(1),
                picker->selectedRowInComponent(2)};
    }
    // The user turns a wheel with the mouse wheel until it rests on `row`.
    void turnWheel(int component, int row)
    {
        auto *picker = editor->weightPickerView();
        const QPoint at = picker->rectForComponent(component).center();
        // A positive wheel delta moves to lower rows, hence current minus wanted. From row 6 to
        // row 9 gives -3 notches, a delta of -360 at 120 units a notch. The event goes to the
        // whole picker, so its position is what selects the wheel.
        const int notches = picker->selectedRowInComponent(component) - row;
        QWheelEvent event(at, picker->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &event);
        settle();
    }
};

struct OpenCase
{
    const char *name;
    bool metric;
    const char *number;
    // All three digits are listed, including a leading zero: 73 kg is {0, 7, 3} while the label
    // shows no zero.
    std::array<int, 3> wheels;
    const char *unit;
};

class WeightEditorOpens : public WeightEditor, public ::testing::WithParamInterface<OpenCase>
{
};

TEST_P(WeightEditorOpens, ShowsTheStoredWeightInTheDisplayUnitOnLabelAndWheels)
{
    const OpenCase &c = GetParam();
    // Only the unit is saved. With no weight stored, the editor starts from the default of 160
    // lbs.
    UserDefaultsExtension::saveIsUseMeters(c.metric);
    openPushed(EditWeightViewcontroller::Settings);
    EXPECT_EQ(number(), QString::fromUtf8(c.number));
    EXPECT_EQ(wheels(), c.wheels);
    EXPECT_EQ(editor->unitTextLabel()->text(), QString::fromUtf8(c.unit));
    // The label does not use the raw highlight colour; the expected value has to pass through the
    // same readableOnArt() call with the same 3.5.
    EXPECT_EQ(editor->weightNumberLabel()->palette().color(QPalette::WindowText),
              ArtBehindText::readableOnArt(TrainerManager::sharedManager().currentTrainer()->highlightColor(), 3.5));
}

INSTANTIATE_TEST_SUITE_P(Cases, WeightEditorOpens,
                         ::testing::Values(OpenCase{"Pounds", false, "160", {1, 6, 0}, "lbs"},
                                           OpenCase{"Kilograms", true, "73", {0, 7, 3}, "kg"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct WheelCase
{
    const char *name;
    int component;
    int row;
    const char *number;
};

class WeightEditorWheels : public WeightEditor, public ::testing::WithParamInterface<WheelCase>
{
};

// Every case starts from 160, so the expected number differs in one digit: tens to 9 gives 190,
// and hundreds to 0 gives 060, shown as 60. The last check holds the rule that a turn alone leaves
// the storage untouched; storing is Save's job.
TEST_P(WeightEditorWheels, ATurnChangesOneDigitOfTheNumberAndStoresNothing)
{
    const WheelCase &c = GetParam();
    openPushed(EditWeightViewcontroller::Settings);
    ASSERT_EQ(number(), QStringLiteral("160"));
    turnWheel(c.component, c.row);
    EXPECT_EQ(number(), QString::fromUtf8(c.number));
    EXPECT_FALSE(kovaUserDefaultStorage::hasSetUserWeight());
}

INSTANTIATE_TEST_SUITE_P(Cases, WeightEditorWheels,
                         ::testing::Values(WheelCase{"TensTo9", 1, 9, "190"}, WheelCase{"HundredsTo0", 0, 0, "60"},
                                           WheelCase{"OnesTo5", 2, 5, "165"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The wheels turn by the keyboard: Tab reaches them, the side arrows pick a
// wheel and the up and down arrows turn it a digit.
TEST_F(WeightEditor, ArrowKeysTurnTheWheels)
{
    openPushed(EditWeightViewcontroller::Settings);
    ASSERT_EQ(number(), QStringLiteral("160"));
    // Key presses are sent to the window, so the picker must hold the focus before the arrows can
    // reach it.
    ASSERT_TRUE(kova::test::tabTo(editor->weightPickerView()));
    kova::test::pressKey(&window, Qt::Key_Down);
    settle();
    EXPECT_EQ(number(), QStringLiteral("260")) << "the first wheel turns first";
    // Right moves to the tens, and Up lowers the digit from 6 to 5. The next Right moves to the
    // ones, where two Downs go from 0 to 2, giving 252.
    kova::test::pressKey(&window, Qt::Key_Right);
    kova::test::pressKey(&window, Qt::Key_Up);
    settle();
    EXPECT_EQ(number(), QStringLiteral("250"));
    kova::test::pressKey(&window, Qt::Key_Right);
    kova::test::pressKey(&window, Qt::Key_Down);
    kova::test::pressKey(&window, Qt::Key_Down);
    settle();
    EXPECT_EQ(number(), QStringLiteral("252"));
    saveShot(QStringLiteral("weight-wheels-keyboard.png"));
    EXPECT_FALSE(kovaUserDefaultStorage::hasSetUserWeight());
}

// Save converts the number on show, not the weight it came from: 160 lbs opens as 73, and 73 *
// 2.2046 = 160.94 is stored even though no wheel was turned. That value reads as 73 in kilograms
// and 161 in pounds.
TEST_F(WeightEditor, SavingKilogramsStoresUnroundedPoundsThatReopenAsTheSameNumber)
{
    UserDefaultsExtension::saveIsUseMeters(true);
    openPushed(EditWeightViewcontroller::Settings);
    ASSERT_EQ(number(), QStringLiteral("73"));
    tap(editor->saveBtn());
    settle();
    EXPECT_NE(navigation->topViewController(), editor.get());
    EXPECT_NEAR(kovaUserDefaultStorage::userWeight(), 160.94, 0.005);

    openPushed(EditWeightViewcontroller::Settings);
    EXPECT_EQ(number(), QStringLiteral("73"));
    // The editor is closed before the unit changes, so the next one is opened afresh in pounds.
    navigation->popViewControllerAnimated(false);
    settle();
    UserDefaultsExtension::saveIsUseMeters(false);
    openPushed(EditWeightViewcontroller::Settings);
    EXPECT_EQ(number(), QStringLiteral("161"));
    EXPECT_EQ(WeightText::weightText(), QStringLiteral("161 lbs"));
}

TEST_F(WeightEditor, SkipAfterTheOnboardingStoresNothing)
{
    openOnboarding();
    EXPECT_EQ(editor->type(), EditWeightViewcontroller::Onboarding);
    EXPECT_TRUE(editor->onboardTintLabel()->isVisible());
    EXPECT_FALSE(editor->settingsTintLabel()->isVisible());
    // The editor's own bar stays hidden in this mode, because the title and Skip sit on the bar of
    // the navigation controller around it.
    EXPECT_FALSE(editor->customNavgationbar()->isVisible());
    auto *bar = editor->navigationController()->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("Edit Your Weight"));
    ASSERT_TRUE(bar->rightButton()->isVisible());
    EXPECT_EQ(bar->rightButton()->text(), QStringLiteral("Skip"));
    // Gives Skip a change to discard; without it the test could not tell dropping 190 from having
    // nothing to store.
    turnWheel(1, 9);
    EXPECT_EQ(number(), QStringLiteral("190"));
    saveShot(QStringLiteral("weight-editor-onboarding.png"));

    tap(bar->rightButton());
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_FALSE(kovaUserDefaultStorage::hasSetUserWeight());
    EXPECT_EQ(kovaUserDefaultStorage::userWeight(), 160.0);
}

TEST_F(WeightEditor, SaveAfterTheOnboardingStoresAndCloses)
{
    openOnboarding();
    turnWheel(2, 5);
    tap(editor->saveBtn());
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    // Exact equality works here because the number is saved in pounds, with no conversion factor
    // involved.
    EXPECT_EQ(kovaUserDefaultStorage::userWeight(), 165.0);
}

struct BarCase
{
    const char *name;
    int type;
    // Whether the navigation controller's bar is visible again once the editor has been left.
    bool barAfter;
};

class WeightEditorBars : public WeightEditor, public ::testing::WithParamInterface<BarCase>
{
};

TEST_P(WeightEditorBars, UsesItsOwnBarAndOnlyTheSettingsGetTheirBarBack)
{
    const BarCase &c = GetParam();
    openPushed(c.type);
    EXPECT_EQ(editor->type(), c.type);
    // Two bars would otherwise be stacked: the controller's is hidden while the editor's own one
    // shows.
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(editor->customNavgationbar()->isVisible());
    EXPECT_TRUE(editor->settingsTintLabel()->isVisible());
    EXPECT_FALSE(editor->onboardTintLabel()->isVisible());
    ASSERT_NE(editor->backButton(), nullptr);
    ASSERT_TRUE(editor->backButton()->isVisible());
    if (c.type == EditWeightViewcontroller::Settings) {
        const QImage shot = saveShot(QStringLiteral("weight-editor-settings.png"));
        // The Save pill in the trainer's highlight colour, the bar at the top.
        const QRect save = editor->saveBtn()->geometry();
        // The button's geometry is used directly as a position in the window's picture, which
        // holds as long as its parent starts at the window's top left corner. The point lies 24
        // pixels in from the left edge, at mid height.
        EXPECT_EQ(shot.pixelColor(save.left() + 24, save.center().y()),
                  TrainerManager::sharedManager().currentTrainer()->highlightColor());
        EXPECT_EQ(editor->customNavgationbar()->geometry(), QRect(0, 0, 320, platform::ui::NavigationBar::kHeight));
        EXPECT_LT(editor->weightNumberLabel()->geometry().bottom(), editor->weightPickerView()->geometry().top());
    }

    tap(editor->backButton());
    settle();
    EXPECT_NE(navigation->topViewController(), editor.get());
    // Back restores the bar for the settings but leaves it hidden for the statistics screen, so
    // the expectation is the opposite of barAfter.
    EXPECT_EQ(navigation->isNavigationBarHidden(), !c.barAfter);
    EXPECT_FALSE(kovaUserDefaultStorage::hasSetUserWeight());
}

INSTANTIATE_TEST_SUITE_P(Modes, WeightEditorBars,
                         ::testing::Values(BarCase{"Settings", EditWeightViewcontroller::Settings, true},
                                           BarCase{"Statistics", EditWeightViewcontroller::Statistics, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
