/*
 * Runs the closing chain of a finished workout and checks where the user ends up: on a badge, on a
 * pushed prompt or back at the tabs. Each test gives the closing screen a log from addLog(),
 * presents it in a navigation controller and only then starts the chain, calling settle() before
 * it reads the final state. The result is read from two places, the top of the navigation stack
 * and what the tabs still present. The badge test moves the chain on by closing one fake badge at
 * a time.
 */
#include "tests/app/features/workout/postworkout/PostWorkoutTestSupport.h"

#include "app/screenkit/postworkout/KovaWorkoutBasePopModalViewController.h"
#include "app/features/events/signup/KovaSignUpEventViewController.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "app/features/onboarding/Kova10KViewController.h"
#include "app/features/onboarding/KovaRatePromptViewController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/ui/TabBarController.h"
#include "platform/views/Button.h"

namespace {

using kova::test::FakeBadges;
using kova::test::PostWorkoutTest;

// The first three values mean a controller pushed on the stack; BackToTabs means nothing was
// pushed and the whole stack was dismissed.
enum class Prompt { SiblingEdition, RaceSignUp, RatePrompt, BackToTabs };

struct PromptCase
{
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    qint32 index;
    // Matters only for some workouts: index 2 gives RatePrompt when false and BackToTabs when
    // true, while index 9 gives RaceSignUp either way.
    bool rated;
    Prompt expected;
};

class PromptStep : public PostWorkoutTest, public ::testing::WithParamInterface<PromptCase>
{
};

// With no badges the chain goes straight to the prompt the workout calls for.
TEST_P(PromptStep, PushesThePromptOrGoesBackToTheTabs)
{
    const PromptCase &c = GetParam();
    // Written for false as well as true, so no case leans on the stored default.
    UserDefaultsExtension::saveIsRatedApp(c.rated);
    auto screen = std::make_shared<KovaWorkoutBasePopModalViewController>();
    screen->setWorkoutLog(addLog(c.index));
    auto navigation = presentInNavigation(screen);

    screen->showBadgesForPopUp();
    settle();
    platform::ui::ViewController *top = navigation->topViewController();
    switch (c.expected) {
    case Prompt::SiblingEdition:
        EXPECT_NE(qobject_cast<Kova10KViewController *>(top), nullptr);
        break;
    case Prompt::RaceSignUp:
        EXPECT_NE(qobject_cast<KovaSignUpEventViewController *>(top), nullptr);
        break;
    case Prompt::RatePrompt:
        EXPECT_NE(qobject_cast<KovaRatePromptViewController *>(top), nullptr);
        break;
    case Prompt::BackToTabs:
        // With no push the screen is still the top of its own stack, even though the tabs no
        // longer present that stack. The early return skips the checks below, which need the stack
        // to be up.
        EXPECT_EQ(top, screen.get());
        EXPECT_EQ(tabs().presentedViewController(), nullptr);
        return;
    }
    // Reached by the three prompt cases only: the prompt is pushed inside the stack, which stays
    // presented with its bar hidden.
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(tabs().presentedViewController(), navigation.get());
}

// Index 5 goes back although the app is not rated, so the missing rating alone doesn't bring up
// the rate prompt; the workout has to call for it too.
INSTANTIATE_TEST_SUITE_P(Cases, PromptStep,
                         ::testing::Values(PromptCase{"Index20PromotesTheSiblingEdition", 20, false,
                                                      Prompt::SiblingEdition},
                                           PromptCase{"Index9RatedSignsUp", 9, true, Prompt::RaceSignUp},
                                           PromptCase{"Index9NotRatedSignsUp", 9, false, Prompt::RaceSignUp},
                                           PromptCase{"Index2NotRatedAsksForRating", 2, false, Prompt::RatePrompt},
                                           PromptCase{"Index6NotRatedAsksForRating", 6, false, Prompt::RatePrompt},
                                           PromptCase{"Index16NotRatedAsksForRating", 16, false,
                                                      Prompt::RatePrompt},
                                           PromptCase{"Index2RatedGoesBack", 2, true, Prompt::BackToTabs},
                                           PromptCase{"Index16RatedGoesBack", 16, true, Prompt::BackToTabs},
                                           PromptCase{"Index5GoesBack", 5, false, Prompt::BackToTabs},
                                           PromptCase{"FreeRunGoesBack", 27, false, Prompt::BackToTabs}),
                         [](const auto &info) { return std::string(info.param.name); });

// Online, the tabs behind the stack switch to the community tab; offline
// they stay.
TEST_F(PostWorkoutTest, OnlineTheTabsSwitchToTheCommunity)
{
    auto *tabBar = qobject_cast<platform::ui::TabBarController *>(&tabs());
    ASSERT_NE(tabBar, nullptr);
    for (const bool online : {false, true}) {
        // Both rounds share one fixture, so the selection is put back each time. Starting at 2
        // makes a switch to 1 visible.
        tabBar->setSelectedIndex(2);
        platform::Reachability::setOverride(online ? platform::Reachability::ReachableViaWiFi
                                                   : platform::Reachability::NotReachable);
        auto screen = std::make_shared<KovaWorkoutBasePopModalViewController>();
        // Index 5 ends at the tabs with no prompt, which leaves them free to present the second
        // round's stack.
        screen->setWorkoutLog(addLog(5));
        presentInNavigation(screen);
        screen->showBadgesForPopUp();
        settle();
        EXPECT_EQ(tabBar->selectedIndex(), online ? 1 : 2) << (online ? "online" : "offline");
    }
}

// Three badges come one after another, each once the previous has gone: the
// first animated, the later ones not; the prompt step follows the third.
TEST_F(PostWorkoutTest, BadgesComeOneAfterAnotherThenThePrompt)
{
    for (int i = 0; i < 3; ++i)
        badges->badges.append(badges->catalogueBadge(i));
    UserDefaultsExtension::saveIsRatedApp(false);
    auto screen = std::make_shared<KovaWorkoutBasePopModalViewController>();
    // Index 2 on an unrated app calls for the rate prompt, which gives the chain a visible end
    // after the third badge.
    screen->setWorkoutLog(addLog(2));
    auto navigation = presentInNavigation(screen);

    screen->showBadgesForPopUp();
    // Checked before settle(), because the Appearing state lasts only until the animation ends.
    // The size assertion also guards the indexing that follows.
    ASSERT_EQ(badges->shown.size(), 1);
    EXPECT_EQ(badges->shown[0]->appearanceState(), platform::ui::AppearanceState::Appearing) << "animated";
    settle();
    EXPECT_EQ(badges->shown.size(), 1) << "the next waits for this one to go";
    EXPECT_EQ(screen->presentedViewController(), badges->shown[0].get());

    // With i = 1, closing shown[0] must bring up shown[1] within the same call, already Appeared;
    // settle() runs only after those checks.
    for (int i = 1; i < 3; ++i) {
        FakeBadges::close(badges->shown[i - 1]);
        ASSERT_EQ(badges->shown.size(), i + 1);
        EXPECT_EQ(badges->shown[i]->appearanceState(), platform::ui::AppearanceState::Appeared) << "not animated";
        EXPECT_EQ(screen->presentedViewController(), badges->shown[i].get());
        settle();
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(badges->shown[i]->badge, badges->badges[i]) << "in the manager's order";
    EXPECT_EQ(navigation->topViewController(), screen.get()) << "no prompt before the last badge goes";

    FakeBadges::close(badges->shown[2]);
    settle();
    EXPECT_NE(qobject_cast<KovaRatePromptViewController *>(navigation->topViewController()), nullptr);
}

} // namespace

namespace {

// The race sign-up prompt the events feature registers: offline it shows
// its panel, whose Dismiss ends the post-workout stack.
TEST_F(PostWorkoutTest, SignUpPromptOfflineClosesTheStackWithItsPanel)
{
    auto screen = std::make_shared<KovaWorkoutBasePopModalViewController>();
    screen->setWorkoutLog(addLog(9));
    auto navigation = presentInNavigation(screen);
    // Enters the chain by dismissModalView() instead of showBadgesForPopUp(). Index 9 leads to the
    // sign-up prompt whatever the rating, so none is saved here.
    screen->dismissModalView();
    settle();
    ASSERT_NE(qobject_cast<KovaSignUpEventViewController *>(navigation->topViewController()), nullptr);
    // The panel is presented over the navigation controller, not pushed, so the sign-up prompt
    // stays on top of the stack beneath it.
    auto *panel = qobject_cast<KovaEducationalPanelViewController *>(navigation->presentedViewController());
    ASSERT_NE(panel, nullptr);
    panel->dismissButton()->click();
    settle();
    // Closing the panel alone would leave the navigation controller here; null shows that the
    // stack went with it.
    EXPECT_EQ(tabs().presentedViewController(), nullptr);
}

} // namespace
