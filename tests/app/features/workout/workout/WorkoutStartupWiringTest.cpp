/*
 * Runs the startup wiring on the shared app delegate and checks what the rest of the program then
 * finds behind its global hooks: audio, the location alert, and the badge, log, sharing and
 * community screens. The services' wiring goes in first, then the workout wiring, and the hooks
 * are looked at one after another. They are process-wide state, so the test sets the providers it
 * has checked back to empty.
 */
#include "tests/support/TempHome.h"

#include "app/services/coaching/SystemGpsProvider.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/program/startup/ServicesStartupWiring.h"
#include "app/program/startup/WorkoutStartupWiring.h"
#include "app/features/community/sharing/SocialShareProvider.h"
#include "app/features/community/workout/WorkoutCommunityScreens.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/services/Global.h"
#include "app/features/history/badgescreens/BadgeScreens.h"
#include "app/features/history/logtab/WorkoutLogsScreenFactory.h"
#include "app/features/history/pager/WorkoutLogsViewController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/AlertView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(WorkoutStartupWiringTest, MakesTheAudioControllerAndShowsTheLocationAlertThroughGlobal)
{
    kova::test::resetAppData();
    // Starts without a controller, so the one found below cannot be left over from an earlier
    // test.
    kovaAppDelegate::shared().setAudCtrl(nullptr);
    ServicesStartupWiring::install(kovaAppDelegate::shared());
    WorkoutStartupWiring::install();
    kovaAppDelegate::shared().initAudio();
    const auto audio = kovaAppDelegate::shared().audCtrl();
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->enableSfxDucking());
    EXPECT_TRUE(audio->enableSingleSfxPlayback());
    kovaAppDelegate::shared().initAudio();
    // The first controller is still held in audio, so a replacement made by the second call would
    // compare unequal.
    EXPECT_EQ(kovaAppDelegate::shared().audCtrl(), audio) << "made once";

    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    ASSERT_TRUE(trainer);
    EXPECT_EQ(kovaAppDelegate::shared().getTexNameByTrainerTexType(0), trainer->getTexByType(0));
    // Rules out two empty names, which would also satisfy the comparison above.
    EXPECT_FALSE(kovaAppDelegate::shared().getTexNameByTrainerTexType(0).isEmpty());

    SystemGpsProvider().alertUserChangePermisson();
    // Gives an alert that is queued rather than shown at once the chance to appear before the
    // count.
    QCoreApplication::processEvents();
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->title(), QStringLiteral("App Permission Denied"));
    EXPECT_EQ(alerts.first()->buttonTitleAtIndex(0), QStringLiteral("OK"));
    alerts.first()->dismissWithClickedButtonIndex(0, false);

    // The badge screens are registered and the post-workout chain shows them.
    EXPECT_TRUE(platform::ui::StoryboardRegistry::shared().contains(QStringLiteral("KovaBadgeCongratulationViewController"),
                                                                    QStringLiteral("KovaBadgeCongratulationViewController")));
    // Casting the address gives null for a provider of another type, so a wrong one fails the
    // check instead of throwing.
    EXPECT_NE(dynamic_cast<BadgeCongratulationPopUps *>(&BadgePopUpProvider::current()), nullptr);
    BadgePopUpProvider::setCurrent(nullptr);
    Global::setCommunityBadgeCongratulation(nullptr);

    // The Log tab opens a day's runs in the real pager.
    ASSERT_TRUE(WorkoutLogsScreenFactory::factory());
    // The returned object lives until the end of this statement, so the raw pointer from get() is
    // valid during the cast.
    EXPECT_NE(dynamic_cast<WorkoutLogsViewController *>(WorkoutLogsScreenFactory::factory()(4, 1).get()), nullptr);
    WorkoutLogsScreenFactory::setFactory(nullptr);

    // The workout-complete and badge screens share through the community's
    // sheet and composer.
    EXPECT_TRUE(ShareSheetProvider::isInstalled());
    EXPECT_NE(dynamic_cast<SocialShareProvider *>(&ShareSheetProvider::current()), nullptr);
    ShareSheetProvider::setCurrent(nullptr);
    EXPECT_FALSE(ShareSheetProvider::isInstalled());

    // The log pages open the community's comments and high fives.
    EXPECT_NE(dynamic_cast<WorkoutCommunityScreens *>(LogCommunityScreens::current()), nullptr);
    LogCommunityScreens::setCurrent(nullptr);

    SystemGpsProvider::setAlertPresenter({});
    SystemGpsProvider::setSourceUserProvider({});
    kovaAppDelegate::shared().setAudCtrl(nullptr);
}

} // namespace
