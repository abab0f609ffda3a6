/*
 * Checks how a trainer screen stacks its two background images, scales against a 320x568 design
 * size and follows the current trainer. Each test makes a SampleScreen the root of a Window, shows
 * it and reads the results off the live views. ShellTest resets the app data first, so trainer 0
 * is current until a test picks another.
 */
#include "tests/app/shell/ShellTestSupport.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/ui/Window.h"

#include <QLabel>

using kova::test::ShellTest;
using platform::ui::Window;

namespace {

// A screen with one view of its own; it can hide the background in its
// view-did-load step as some screens do.
class SampleScreen : public KovaTrainerBackgroundViewController
{
public:
    explicit SampleScreen(bool hidesBackground = false) : m_hidesBackground(hidesBackground) {}
    // Stays null until viewDidLoad() has run; the view then owns the label as its Qt parent.
    QLabel *label = nullptr;

protected:
    void viewDidLoad() override
    {
        label = new QLabel(QStringLiteral("content"), view());
        // Runs while only the bottom image exists, so the top one, added later, is not hidden by
        // it.
        if (m_hidesBackground)
            hideBgImageView();
    }

private:
    bool m_hidesBackground;
};

struct ScaleCase
{
    const char *name;
    QSize windowSize;
};

class TrainerBackgroundScaleTest : public ShellTest, public ::testing::WithParamInterface<ScaleCase>
{
};

// The rates are the view's size divided by 320 and 568: a 375 wide window gives 375 / 320 =
// 1.171875, and after doubling 750 / 320 = 2.34375.
TEST_P(TrainerBackgroundScaleTest, ScalesFollowTheViewAgainstTheDesignScreen)
{
    Window window;
    window.resize(GetParam().windowSize);
    auto screen = std::make_shared<SampleScreen>();
    window.setRootViewController(screen);
    window.show();

    const QSize size = GetParam().windowSize;
    EXPECT_DOUBLE_EQ(screen->rateWidth(), size.width() / 320.0);
    EXPECT_DOUBLE_EQ(screen->rateHeight(), size.height() / 568.0);

    // A later resize is picked up by the next layout pass.
    window.resize(size * 2);
    // Runs the layout pass now, as the rates follow a resize only through layout.
    screen->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(screen->rateWidth(), size.width() * 2 / 320.0);
    EXPECT_DOUBLE_EQ(screen->rateHeight(), size.height() * 2 / 568.0);
}

// The case's name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Screens, TrainerBackgroundScaleTest,
                         ::testing::Values(ScaleCase{"DesignScreen", {320, 568}}, ScaleCase{"Phone375x667", {375, 667}}),
                         [](const auto &info) { return std::string(info.param.name); });

class TrainerBackgroundTest : public ShellTest
{
protected:
    std::shared_ptr<TrainerData> trainer(int type) { return TrainerManager::sharedManager().trainerWithType(type); }
};

TEST_F(TrainerBackgroundTest, ShowsTheCurrentTrainersImagesBehindEveryOtherView)
{
    Window window;
    window.resize(375, 667);
    auto screen = std::make_shared<SampleScreen>();
    window.setRootViewController(screen);
    window.show();

    auto *bottom = screen->bgImageView();
    auto *top = screen->topBgImageView();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(bottom->image().bitmap(), trainer(0)->backgroundBottomImage());
    EXPECT_EQ(top->image().bitmap(), trainer(0)->backgroundTopImage());
    EXPECT_FALSE(bottom->image().isNull()) << "the package ships the trainer backgrounds";
    EXPECT_EQ(bottom->geometry(), QRect(0, 0, 375, 667));
    // The top image is a square as wide as the view, which leaves the lower 667 - 375 = 292 rows
    // to the bottom image alone.
    EXPECT_EQ(top->geometry(), QRect(0, 0, 375, 375));
    EXPECT_EQ(bottom->contentMode(), platform::ui::ContentMode::ScaleAspectFill);
    EXPECT_TRUE(bottom->isVisible());
    EXPECT_TRUE(top->isVisible());

    // Children are painted in list order: bottom first, then top, then the
    // screen's own views.
    const QObjectList children = screen->view()->children();
    EXPECT_EQ(children.indexOf(bottom), 0);
    EXPECT_EQ(children.indexOf(top), 1);
    // indexOf() gives -1 for a view that is not a child, so this also fails if the label is
    // missing.
    EXPECT_GT(children.indexOf(screen->label), 1);
}

TEST_F(TrainerBackgroundTest, ATrainerChangeShowsOnTheNextAppearance)
{
    Window window;
    auto screen = std::make_shared<SampleScreen>();
    window.setRootViewController(screen);
    window.show();

    TrainerManager::sharedManager().setCurrentTrainerType(3);
    // Hiding and showing the window makes the screen appear a second time, which is when it takes
    // up the new trainer.
    window.hide();
    window.show();

    EXPECT_EQ(screen->bgImageView()->image().bitmap(), trainer(3)->backgroundBottomImage());
    EXPECT_EQ(screen->topBgImageView()->image().bitmap(), trainer(3)->backgroundTopImage());
    // If both trainers shared one top image, the check above would pass with nothing changed.
    EXPECT_NE(trainer(3)->backgroundTopImage(), trainer(0)->backgroundTopImage());
}

TEST_F(TrainerBackgroundTest, HidingInViewDidLoadKeepsTheTopImage)
{
    Window window;
    auto screen = std::make_shared<SampleScreen>(/*hidesBackground=*/true);
    window.setRootViewController(screen);
    window.show();

    EXPECT_TRUE(screen->bgImageView()->isHidden());
    EXPECT_FALSE(screen->topBgImageView()->isHidden());
    EXPECT_FALSE(screen->topBgImageView()->image().isNull());

    // Once both exist, hiding takes both away.
    screen->hideBgImageView();
    EXPECT_TRUE(screen->topBgImageView()->isHidden());
}

} // namespace
