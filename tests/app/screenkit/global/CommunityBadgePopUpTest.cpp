/*
 * Asks Global for the pop-up at chosen cheer counts and checks whether a controller ends up
 * presented over the root of a shown window. A pop-up needs a badge source, a controller to
 * present from and a screen presenter. SetUp installs the presenter, tests add a source through
 * earnBadgeAt(), and TearDown removes both because they are process-wide.
 */
#include "app/services/Global.h"
#include "tests/app/screenkit/global/GlobalTestSupport.h"
#include "tests/app/screenkit/shell/ServiceScreensWiring.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

// The congratulation after a high five: whatever the installed badge source
// makes for the count is presented over the screen that asked, by the screen
// kit's presentation as the program's launch installs it.
class CommunityBadgePopUpTest : public ::testing::Test
{
protected:
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
    // Each count the source was asked about, in order; empty means it was never called.
    QList<int> askedCounts;

    void SetUp() override
    {
        kova::test::installServiceScreens();
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        kova::test::drainEvents();
    }
    void TearDown() override
    {
        // The source captures this fixture and must not outlive it.
        Global::setCommunityBadgeCongratulation(nullptr);
        kova::test::uninstallServiceScreens();
    }

    // Installs a source that makes a controller for this exact count and returns null for others.
    void earnBadgeAt(int earningCount)
    {
        Global::setCommunityBadgeCongratulation(
            [this, earningCount](int count, const std::shared_ptr<MobileUser> &user)
                -> std::shared_ptr<platform::ui::ViewController> {
                // Recorded before the decision, so counts that earn nothing are listed too.
                askedCounts.append(count);
                EXPECT_EQ(user, nullptr) << "nobody is signed in";
                if (count != earningCount)
                    return nullptr;
                return std::make_shared<platform::ui::ViewController>();
            });
    }
};

// At 9 the source is asked but returns null; at 10 its controller is presented.
TEST_F(CommunityBadgePopUpTest, PresentsTheCongratulationOnlyAtAnEarningCount)
{
    earnBadgeAt(10);

    Global::popUpCommunityBadgeForCheerCount(9, root.get());
    kova::test::drainEvents();
    EXPECT_EQ(root->presentedViewController(), nullptr);

    Global::popUpCommunityBadgeForCheerCount(10, root.get());
    kova::test::drainEvents();
    EXPECT_NE(root->presentedViewController(), nullptr);
    EXPECT_EQ(askedCounts, QList<int>({9, 10}));
}

// Takes away one needed part at a time: first the source, then the screen, then the presenter.
TEST_F(CommunityBadgePopUpTest, WithoutABadgeSourceAScreenOrAPresenterNothingHappens)
{
    Global::popUpCommunityBadgeForCheerCount(10, root.get());
    kova::test::drainEvents();
    EXPECT_EQ(root->presentedViewController(), nullptr);

    earnBadgeAt(10);
    Global::popUpCommunityBadgeForCheerCount(10, nullptr);
    EXPECT_TRUE(askedCounts.isEmpty()) << "no screen to present from: the source is not asked";

    Global::setScreenPresenter(nullptr);
    Global::popUpCommunityBadgeForCheerCount(10, root.get());
    kova::test::drainEvents();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(askedCounts.isEmpty()) << "nothing to present with: the source is not asked";
}

} // namespace
