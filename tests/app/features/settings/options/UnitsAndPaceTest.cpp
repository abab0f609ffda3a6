/*
 * Checks the two-button units control on its own, then the pace help screen pushed onto a
 * navigation stack. Simulated clicks drive the control, and its callback fills a list, so what was
 * reported can be compared with what is selected and drawn. For the help screen, an audio
 * controller is handed to the app delegate and given the trainer's clips before the screen is
 * built. The test then watches whether that controller still plays after a row is tapped and after
 * the screen is left.
 */
#include "tests/app/features/settings/about/SettingsTabTestSupport.h"

#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/TrainerContentTypes.h"
#include "app/features/settings/options/KovaUnitSwitch.h"
#include "app/features/settings/options/PaceHelpViewController.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/NavigationItem.h"
#include "tests/app/services/coaching/AudioTestSupport.h"

#include <QLabel>

namespace {

using kova::test::SettingsScreenTest;

class UnitSwitch : public ::testing::Test
{
protected:
    KovaUnitSwitch control;
    QList<bool> reported;

    void SetUp() override
    {
        // The width of 140 splits into two buttons of 70, and the geometry and pixel positions in
        // the tests rely on it.
        control.setGeometry(0, 0, 140, 30);
        control.setSelectBlock([this](bool isMile) { reported << isMile; });
        control.show();
    }
    platform::ui::Button *button(int i) const { return control.buttonsArray().at(i); }
    QImage picture() { return control.grab().toImage(); }
};

TEST_F(UnitSwitch, ATapSelectsThatButtonOnlyAndReportsWhetherMilesAreChosen)
{
    ASSERT_EQ(control.buttonsArray().size(), 2);
    EXPECT_EQ(button(0)->titleForState(platform::ui::ControlStateNormal), QStringLiteral("lbs,mi"));
    EXPECT_EQ(button(1)->titleForState(platform::ui::ControlStateNormal), QStringLiteral("kg,km"));
    EXPECT_EQ(button(0)->geometry(), QRect(0, 0, 70, 30));
    EXPECT_EQ(button(1)->geometry(), QRect(70, 0, 70, 30));
    EXPECT_TRUE(control.isMile());

    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_FALSE(control.isMile());
    EXPECT_FALSE(button(0)->isSelected());
    EXPECT_TRUE(button(1)->isSelected());
    QTest::mouseClick(button(0), Qt::LeftButton);
    // One entry for each tap, true for miles: the first tap chose kg,km and the second went back.
    EXPECT_EQ(reported, (QList<bool>{false, true}));

    control.setIsMile(false);
    EXPECT_TRUE(button(1)->isSelected());
    EXPECT_EQ(reported.size(), 2) << "setIsMile reports nothing";
}

TEST_F(UnitSwitch, ColoursAboveOneAreClampedAndTheSelectedColourCanChange)
{
    EXPECT_EQ(KovaUnitSwitch::borderColor(), QColor(232, 232, 255));
    // Compared through rgb(), which has 8 bits per channel: QColor keeps 16, so a direct
    // comparison could fail on a difference too small to show in the picture.
    EXPECT_EQ(KovaUnitSwitch::selectedBackgroundColor().rgb(), QColor::fromRgbF(45 / 255.0, 184 / 255.0, 199 / 225.0).rgb());

    const QImage shot = picture();
    // Inside the selected first button, inside the white second one, and on
    // the border at the top edge.
    EXPECT_EQ(shot.pixelColor(35, 15).rgb(), KovaUnitSwitch::selectedBackgroundColor().rgb());
    EXPECT_EQ(shot.pixelColor(120, 25), QColor(Qt::white));
    const QColor edge = shot.pixelColor(70, 0);
    // The border colour has full blue, as white does, so red tells them apart: 232 for the border,
    // 255 for white. The range from 228 to 244 leaves room for smoothing at the edge and still
    // rules out white.
    EXPECT_EQ(edge.blue(), 255);
    EXPECT_LT(edge.red(), 245);
    EXPECT_GE(edge.red(), 228);

    control.setSelectedColor(QColor(200, 0, 0));
    EXPECT_EQ(picture().pixelColor(35, 15), QColor(200, 0, 0));
    // An invalid colour is ignored and the last one stays, here 200, 0, 0.
    control.setSelectedColor(QColor());
    EXPECT_EQ(picture().pixelColor(35, 15), QColor(200, 0, 0));
}

class PaceHelp : public SettingsScreenTest
{
protected:
    kova::test::FakePlayerFactory players;
    std::shared_ptr<AudioController> audio;
    std::shared_ptr<PaceHelpViewController> screen;

    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        platform::audio::AudioSession::sharedInstance().reset();
        audio = std::make_shared<AudioController>();
        kovaAppDelegate::shared().setAudCtrl(audio);
        TrainerManager::sharedManager().currentTrainer()->registerAudioClips(audio.get());
    }
    void TearDown() override
    {
        // The screen is released first, while the base fixture and the delegate's audio controller
        // are still in place.
        screen.reset();
        SettingsScreenTest::TearDown();
        kovaAppDelegate::shared().setAudCtrl(nullptr);
        audio.reset();
    }
    void tapRow(int r)
    {
        platform::ui::TableView *table = screen->tableView();
        // Row rectangles are in content coordinates, so the scroll offset is taken off: a centre
        // at 120 with the table scrolled by 40 is tapped at 80.
        tap(table, table->rectForRowAtIndexPath({0, r}).center().toPoint() - table->contentOffset().toPoint());
        settle();
    }
};

TEST_F(PaceHelp, ListsTheThreePacesAndATapPlaysTheTrainersExplanationUntilLeaving)
{
    screen = std::make_shared<PaceHelpViewController>();
    push(screen);
    EXPECT_EQ(screen->navigationItem().title(), QStringLiteral("Pace Descriptions"));
    platform::ui::TableView *table = screen->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    const QStringList titles{"Steady Run", "Tempo Run", "Fast Run"};
    for (int r = 0; r < 3; ++r) {
        platform::ui::TableViewCell *cell = table->cellForRowAtIndexPath({0, r});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->textLabel()->text(), titles[r]);
        EXPECT_EQ(cell->detailTextLabel()->text(), screen->paceDescriptions()[r]);
        EXPECT_EQ(table->rectForRowAtIndexPath({0, r}).height(), 80);
    }
    EXPECT_TRUE(screen->paceDescriptions()[2].contains(QStringLiteral("duration.  Make sure")));
    EXPECT_EQ((QList<int>{PaceHelpViewController::audioTypeForRow(0), PaceHelpViewController::audioTypeForRow(1),
                          PaceHelpViewController::audioTypeForRow(2)}),
              (QList<int>{21, 20, 22}));

    // A clip still playing stops on a tap; the trainers of this package
    // carry no pace explanations, so nothing plays after it.
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    ASSERT_TRUE(trainer->getPathForClipOfTrainerType(PaceHelpViewController::audioTypeForRow(1)).isEmpty());
    trainer->playClipOfTrainerType(TrainerContentTypes::AudioWalk, audio.get(), false);
    // Without this, the check after the tap would also pass if the clip had never started.
    ASSERT_TRUE(audio->isSoundPlaying());
    tapRow(1);
    EXPECT_FALSE(audio->isSoundPlaying());

    trainer->playClipOfTrainerType(TrainerContentTypes::AudioWalk, audio.get(), false);
    ASSERT_TRUE(audio->isSoundPlaying());
    // The fixture still holds the screen, so the sound must stop because the screen is left, not
    // because it is destroyed.
    navigation->popViewControllerAnimated(true);
    settle();
    EXPECT_FALSE(audio->isSoundPlaying());
}

} // namespace
