/*
 * Checks a registry that finds a screen's factory by storyboard name and controller name together:
 * a lookup runs the factory anew, a pair with one wrong name gives null, and a pair can be taken
 * out again.
 */
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

using platform::ui::StoryboardRegistry;
using platform::ui::ViewController;

namespace {

TEST(StoryboardRegistryTest, InstantiatesANewScreenPerCallByBothNames)
{
    StoryboardRegistry registry;
    registry.registerController("WorkoutStoryboard", "WelcomeViewController", [] {
        auto screen = std::make_shared<ViewController>();
        screen->setTitle("Welcome");
        return screen;
    });

    auto first = registry.instantiate("WorkoutStoryboard", "WelcomeViewController");
    auto second = registry.instantiate("WorkoutStoryboard", "WelcomeViewController");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), "Welcome");
    EXPECT_NE(first, second);

    EXPECT_EQ(registry.instantiate("Main", "WelcomeViewController"), nullptr);
    EXPECT_EQ(registry.instantiate("WorkoutStoryboard", "Other"), nullptr);

    // The names stay apart even when one could run into the other.
    registry.registerController("a/b", "c", [] { return std::make_shared<ViewController>(); });
    // Joined with a slash, both pairs would read a/b/c, so a registry that used such a joined
    // string as its key would find the other pair here.
    EXPECT_FALSE(registry.contains("a", "b/c"));
    registry.unregisterController("a/b", "c");
    EXPECT_FALSE(registry.contains("a/b", "c"));
}

} // namespace
