/*
 * Checks the educational panel as presented in a navigation controller over the tab bar
 * controller. A table pairs each panel type with the texts, title font, picture and bar state
 * expected of it, and further tests follow the dismiss button, pressed from code and by the
 * keyboard alone. Dismissal runs on the fixture's manual clock, so its end is seen only after
 * settle().
 */
#include "tests/app/features/onboarding/OnboardingTestSupport.h"
#include "tests/support/KeysAtWindow.h"

#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/ImageView.h"

#include <QDir>
#include <QLabel>

using kova::test::OnboardingTest;
using platform::ui::BundledFont;
using platform::ui::Image;

namespace {

// The name becomes part of the generated test's name, so it must be unique in the table and hold
// only letters, digits or underscores.
struct PanelCase
{
    const char *name;
    int type;
    const char *title;
    bool bold;
    int titleSize;
    const char *image;
    bool barHidden;
    const char *buttonTitle;
    const char *subtitle; // empty: hidden
};

class EducationalPanelTest : public OnboardingTest, public ::testing::WithParamInterface<PanelCase>
{
};

TEST_P(EducationalPanelTest, ShowsTheTextsAndPictureOfItsType)
{
    const PanelCase &c = GetParam();
    auto panel = std::make_shared<KovaEducationalPanelViewController>();
    panel->setEducationalType(c.type);
    auto navigation = presentInNavigation(panel);

    EXPECT_EQ(panel->titleLabel()->text(), QString::fromUtf8(c.title));
    // The whole font is compared, not just its size: type 3 must match the regular face at 18, the
    // others the bold one at 32.
    EXPECT_EQ(panel->titleLabel()->font(),
              c.bold ? BundledFont::boldSystemFont(c.titleSize) : BundledFont::systemFont(c.titleSize));
    const Image expected = Image::named(QString::fromLatin1(c.image));
    // Two null images could compare equal, so a picture that does not load ends the test before
    // the comparison.
    ASSERT_FALSE(expected.isNull()) << c.image << " is in the app package";
    EXPECT_TRUE(panel->bgImageView()->image() == expected);
    EXPECT_EQ(navigation->isNavigationBarHidden(), c.barHidden);
    EXPECT_EQ(panel->dismissButton()->currentTitle(), QString::fromLatin1(c.buttonTitle));
    const QString subtitle = QString::fromUtf8(c.subtitle);
    // isHidden() reads the label's own state; isVisible() would also depend on whether its
    // ancestors are on screen.
    EXPECT_EQ(panel->subTitleLabel()->isHidden(), subtitle.isEmpty());
    if (!subtitle.isEmpty()) {
        EXPECT_EQ(panel->subTitleLabel()->text(), subtitle);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, EducationalPanelTest,
    ::testing::Values(
        PanelCase{"AudioCues", 0, "To hear audio cues", true, 32, "imgHearAudioCues.png", false, "Got it", ""},
        PanelCase{"ConnectFriends", 1, "Connect with friends and follow their progress!", true, 32,
                  "imgConnectFriends.png", false, "Got it", ""},
        PanelCase{"KeyFeatures", 2, "Check out some key features", true, 32, "imgKeyFeature.png", false, "Got it",
                  ""},
        PanelCase{"SignIn", 3, "You can always Sign In to your account from Settings to save all of your workouts",
                  false, 18, "imgSignIn.png", true, "Got it", ""},
        PanelCase{"SignUpEvents", 4, "Sign up today!", true, 32, "imgSignUpEvents.png", false, "Dismiss",
                  "Put your training to use and sign up for a 5K!"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OnboardingTest, ClosingAPanelRunsItsBlockOnceThePresentationHasGone)
{
    auto panel = std::make_shared<KovaEducationalPanelViewController>();
    panel->setEducationalType(EducationalPanelTypeKeyFeatures);
    int calls = 0;
    // Starts as true, so the final check holds only if the block ran and found nothing presented.
    bool presentingWhenCalled = true;
    panel->setDismissBlock([&] {
        ++calls;
        presentingWhenCalled = tabs().presentedViewController() != nullptr;
    });
    presentInNavigation(panel);

    // click() runs the button's handlers before it returns, yet the block must still wait for the
    // animation, which moves only when settle() advances the clock.
    panel->dismissButton()->click();
    EXPECT_EQ(calls, 0) << "the dismissal is animated";
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(presentingWhenCalled);
    EXPECT_EQ(tabs().presentedViewController(), nullptr);
}

// The keyboard alone closes a panel: Tab reaches "Got it", which shows its
// focus ring, and Return or space presses it.
class EducationalPanelKeys : public OnboardingTest, public ::testing::WithParamInterface<Qt::Key>
{
};

TEST_P(EducationalPanelKeys, TabReachesGotItAndTheKeyPressesIt)
{
    auto panel = std::make_shared<KovaEducationalPanelViewController>();
    panel->setEducationalType(EducationalPanelTypeKeyFeatures);
    int calls = 0;
    panel->setDismissBlock([&] { ++calls; });
    presentInNavigation(panel);
    settle();

    ASSERT_TRUE(kova::test::tabTo(panel->dismissButton()));
    // Taken while the button holds the focus, before the key press that dismisses the panel.
    const QImage shot = shell().window().grab().toImage();
    if (GetParam() == Qt::Key_Return) {
        const QString dir = QStringLiteral(KOVA_ONBOARDING_SCREENSHOT_DIR);
        // QImage::save() creates no folders, so the path is made first; mkpath() also succeeds
        // when it already exists.
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(dir + QStringLiteral("/panel-got-it-focused.png")));
    }
    const QRect button = panel->dismissButton()->geometry();
    // Halfway along the button and 2 below its top edge, mapped to the window because the grab
    // shows the whole window.
    const QPoint edge = panel->dismissButton()->mapTo(&shell().window(), QPoint(button.width() / 2, 2));
    // The grab is in device pixels: at a ratio of 2 the point (160, 500) is read at (320, 1000).
    EXPECT_NE(shot.pixelColor(edge * shot.devicePixelRatio()),
              panel->dismissButton()->viewStyle().backgroundColor)
        << "a focus ring inside the button's edge";

    kova::test::pressKey(&shell().window(), GetParam());
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tabs().presentedViewController(), nullptr);
}

// The lambda names whatever is not Return "Space", so a further key needs a name of its own here:
// test names in a suite must be unique.
INSTANTIATE_TEST_SUITE_P(Keys, EducationalPanelKeys, ::testing::Values(Qt::Key_Return, Qt::Key_Space),
                         [](const auto &info) { return info.param == Qt::Key_Return ? "Return" : "Space"; });

} // namespace
