/*
 * Shows the welcome screen through the app delegate and an educational panel in a window built by
 * the test, saves each as a PNG and compares a few pixels with expected colours. The grabbed image
 * is both the saved file and the source of the samples, so what people look at is what was
 * checked. The welcome screen has to be presented and settled before its controllers are looked
 * up.
 */
#include "tests/app/onboarding/OnboardingTestSupport.h"

#include "app/onboarding/KovaEducationalPanelViewController.h"
#include "app/onboarding/OnboardNavigationController.h"
#include "app/onboarding/WelcomeViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/Button.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>

using kova::test::OnboardingTest;

namespace {

const QColor kNavy(12, 35, 64);
const QColor kLime(177, 250, 0);
const QColor kTeal(31, 182, 199);

testing::AssertionResult near(const QColor &actual, const QColor &expected)
{
    // Allowed difference per channel, inclusive: against kLime's red of 177, values from 174 to
    // 180 pass. Alpha is not compared.
    constexpr int tolerance = 3;
    if (std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << qPrintable(actual.name()) << " is not near " << qPrintable(expected.name());
}

// Renders the window offscreen into the build folder, for people to look at.
QImage saveShot(QWidget &window, const QString &name)
{
    const QImage shot = window.grab().toImage();
    const QString path = QStringLiteral(KOVA_ONBOARDING_SCREENSHOT_DIR) + QLatin1Char('/') + name;
    // mkpath also succeeds when the folder already exists, so repeated runs pass and overwrite the
    // earlier picture.
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    EXPECT_TRUE(shot.save(path)) << qPrintable(path);
    return shot;
}

QColor pixelAt(const QImage &shot, int x, int y)
{
    // A grab holds device pixels while callers pass widget coordinates. At a ratio of 2, the point
    // (20, 150) is read at (40, 300).
    const int scale = int(shot.devicePixelRatio());
    return shot.pixelColor(x * scale, y * scale);
}

TEST_F(OnboardingTest, ScreenshotsOfTheWelcomeScreenAndAnEducationalPanel)
{
    kovaAppDelegate::shared().presentWelcomeScreen();
    settle();
    auto *onboarding = qobject_cast<OnboardNavigationController *>(tabs().presentedViewController());
    ASSERT_NE(onboarding, nullptr);
    auto *welcome = qobject_cast<WelcomeViewController *>(onboarding->topViewController());
    // A failed cast gives null, so the test stops here before welcome is dereferenced below.
    ASSERT_NE(welcome, nullptr);

    const QImage welcomeShot = saveShot(shell().window(), QStringLiteral("welcome.png"));
    const QRect signIn = welcome->signInButton()->geometry();
    EXPECT_TRUE(near(pixelAt(welcomeShot, signIn.left() + 30, signIn.center().y() - 12), kLime)) << "sign-in button";
    EXPECT_TRUE(near(pixelAt(welcomeShot, 20, 150), kNavy)) << "night sky of the background";
    EXPECT_TRUE(near(pixelAt(welcomeShot, 160, 44 + 56 + 8), kLime)) << "the logo's badge";

    auto panel = std::make_shared<KovaEducationalPanelViewController>();
    panel->setEducationalType(EducationalPanelTypeAudioCues);
    platform::ui::Window panelWindow;
    panelWindow.setRootViewController(std::make_shared<platform::ui::NavigationController>(panel));
    panelWindow.show();

    const QImage panelShot = saveShot(panelWindow, QStringLiteral("educational-panel.png"));
    const QRect button = panel->dismissButton()->geometry();
    EXPECT_TRUE(near(pixelAt(panelShot, button.left() + 30, button.center().y() - 12), kLime)) << "dismiss button";
    EXPECT_TRUE(near(pixelAt(panelShot, 90, 350), kTeal)) << "the headphones";
    EXPECT_TRUE(near(pixelAt(panelShot, 20, 250), kNavy)) << "ground around the picture";
}

} // namespace
