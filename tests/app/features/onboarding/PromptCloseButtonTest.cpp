/*
 * Checks where the close button of two prompts sits and what Tab reaches after it. Each case
 * carries a factory that returns a new prompt together with a function that fetches its button, so
 * one test body serves both classes through their common base. The tests push the prompt onto a
 * presented navigation stack, let it settle and then compare positions in shared coordinates.
 */
#include "tests/support/AccessCheck.h"
#include "tests/app/features/onboarding/OnboardingTestSupport.h"

#include "app/features/onboarding/Kova10KViewController.h"
#include "app/features/onboarding/KovaRatePromptViewController.h"
#include "app/screenkit/widgets/OnboardingStyle.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

using kova::test::OnboardingTest;

namespace {

// Holds a factory and not a finished prompt, because the parameter values are made when GoogleTest
// registers the tests, before a fixture has set up the app.
struct PromptCase
{
    const char *name;
    const char *file; // its screenshot
    // Makes the prompt and answers it with its close button.
    std::function<std::pair<std::shared_ptr<KovaTrainerBackgroundViewController>, std::function<QWidget *()>>()> make;
};

template<typename Prompt>
PromptCase promptCase(const char *name, const char *file)
{
    return {name, file, [] {
                auto prompt = std::make_shared<Prompt>();
                // Captures a raw pointer and so owns nothing: the caller must hold the returned
                // prompt for as long as it calls this. The button is asked for at each call, not
                // when the prompt is made.
                std::function<QWidget *()> closeButton = [raw = prompt.get()] { return raw->closeButton(); };
                return std::make_pair(std::shared_ptr<KovaTrainerBackgroundViewController>(prompt), closeButton);
            }};
}

// Lets GoogleTest print a failing case by its name, as the struct itself has no output operator.
void PrintTo(const PromptCase &prompt, std::ostream *out)
{
    *out << prompt.name;
}

class PromptCloseButtonTest : public OnboardingTest, public ::testing::WithParamInterface<PromptCase>
{
};

// The prompts are pushed onto the post-workout stack, whose bar runs over
// the top of the screen: the "×" sits below it, whole, tappable and clear of
// the prompt's texts, and goes back up when the bar is hidden.
TEST_P(PromptCloseButtonTest, SitsBelowAShownNavigationBar)
{
    // The binding keeps the prompt owned until the test ends, which closeButton relies on.
    auto [prompt, closeButton] = GetParam().make();
    // An empty controller takes the root place, so the prompt is pushed on top of another screen.
    auto navigation = presentInNavigation(std::make_shared<platform::ui::ViewController>());
    navigation->pushViewController(prompt, false);
    settle();
    // With the bar hidden, the checks below would prove nothing about keeping clear of it.
    ASSERT_FALSE(navigation->isNavigationBarHidden());
    const QString shot = QStringLiteral(KOVA_ONBOARDING_SCREENSHOT_DIR "/") + QString::fromLatin1(GetParam().file);
    kova::test::saveScreenshot(shell().window(), shot);

    QWidget *root = navigation->view();
    const platform::ui::NavigationBar *bar = navigation->navigationBar();
    // Mapped into the navigation controller's view, because the button lies deeper in the prompt
    // than the bar it is compared with.
    const QRect button(closeButton()->mapTo(root, QPoint(0, 0)), closeButton()->size());
    EXPECT_FALSE(button.intersects(bar->geometry())) << "bar " << bar->geometry().bottom() << ", button top "
                                                     << button.top();
    EXPECT_TRUE(root->rect().contains(button));
    // childAt() returns the topmost visible child at a point, so a view laid over the button would
    // show up here; a child of the button itself counts as a hit.
    for (const QPoint &corner : {button.topLeft(), button.topRight(), button.center()}) {
        QWidget *hit = root->childAt(corner);
        EXPECT_TRUE(hit == closeButton() || closeButton()->isAncestorOf(hit)) << "covered at the point " << corner.x()
                                                                             << "," << corner.y();
    }

    // The trainer's picture behind everything is the only view the button
    // may lie over.
    const QList<const QWidget *> background{prompt->bgImageView(), prompt->topBgImageView()};
    // geometry() is relative to the parent, so the rectangles are comparable only between
    // siblings. Hence only direct children are looked at, the button being taken as one of them.
    for (const QWidget *other : prompt->view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != closeButton() && other->isVisible() && !background.contains(other)) {
            EXPECT_FALSE(other->geometry().intersects(closeButton()->geometry()))
                << other->metaObject()->className() << " under the close button";
        }
    }

    // No settle() follows either change of the bar, so the button must have moved by the time the
    // call returns.
    navigation->setNavigationBarHidden(true);
    EXPECT_EQ(closeButton()->y(), OnboardingStyle::kCloseButtonTop);
    navigation->setNavigationBarHidden(false);
    // bottom() is the last row inside the bar: for a bar over rows 0 to 63 it is 63, and the
    // button must start at 64.
    EXPECT_EQ(closeButton()->mapTo(root, QPoint(0, 0)).y(), bar->geometry().bottom() + 1);
}

// Reading order: the "×" at the top first, then down the prompt.
TEST_P(PromptCloseButtonTest, TabReachesTheCloseButtonBeforeWhatLiesBelowIt)
{
    auto [prompt, closeButton] = GetParam().make();
    auto navigation = presentInNavigation(std::make_shared<platform::ui::ViewController>());
    navigation->pushViewController(prompt, false);
    settle();
    QWidget *close = closeButton();
    ASSERT_TRUE(kova::test::tabTo(close));
    kova::test::pressKey(close->window(), Qt::Key_Tab);
    QWidget *next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    // The two widgets may have different parents, so their tops are compared in the window. The
    // comparison is strict: a widget level with the button fails, and so does a focus that never
    // left it.
    EXPECT_GT(next->mapTo(close->window(), QPoint()).y(), close->mapTo(close->window(), QPoint()).y())
        << "Tab went back up to " << qPrintable(kova::test::describeWidget(next));
}

INSTANTIATE_TEST_SUITE_P(Prompts, PromptCloseButtonTest,
                         ::testing::Values(promptCase<KovaRatePromptViewController>("RatePrompt", "rate-prompt.png"),
                                           promptCase<Kova10KViewController>("SiblingPromotion",
                                                                             "sibling-promotion.png")),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
