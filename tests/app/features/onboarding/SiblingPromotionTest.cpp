/*
 * Drives the promotion screen as the top of a two-screen navigation stack and checks what its
 * buttons do to that stack and to the recorded URL openings. The constructor presents the stack, a
 * click or close acts on it, and settle() runs before the tab bar controller is asked whether it
 * still presents anything.
 */
#include "tests/app/features/onboarding/OnboardingTestSupport.h"

#include "app/base/AppSettings.h"
#include "app/features/onboarding/Kova10KViewController.h"
#include "platform/views/Button.h"

using kova::test::OnboardingTest;

namespace {

class SiblingPromotionTest : public OnboardingTest
{
protected:
    SiblingPromotionTest()
    {
        // Pushed on top of another screen of the post-workout stack.
        navigation = presentInNavigation(std::make_shared<platform::ui::ViewController>());
        navigation->pushViewController(promotion, false);
    }

    std::shared_ptr<Kova10KViewController> promotion = std::make_shared<Kova10KViewController>();
    std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(SiblingPromotionTest, TheDownloadButtonOpensTheSiblingStorePageAndTheStackLeaves)
{
    promotion->downloadButton()->click();
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0], QUrl(AppSettings::stringValue(AppSettings::kSiblingAppStoreURL)));
    settle();
    EXPECT_EQ(tabs().presentedViewController(), nullptr);
}

TEST_F(SiblingPromotionTest, ClosingLeavesWithoutOpeningAnything)
{
    promotion->didClickCloseButton();
    settle();
    EXPECT_EQ(tabs().presentedViewController(), nullptr);
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST_F(SiblingPromotionTest, LayoutSpacesScaleWithTheScreenHeight)
{
    shell().window().resize(375, 667);
    QCoreApplication::processEvents();
    // The height is 667 against a base of 568, so the 60 space becomes about 70.46 and the 80
    // space about 93.94.
    EXPECT_DOUBLE_EQ(promotion->titleLabelTopConstraint(), 60 * 667.0 / 568.0);
    EXPECT_DOUBLE_EQ(promotion->downloadButtonTopConstraint(), 80 * 667.0 / 568.0);
}

} // namespace
