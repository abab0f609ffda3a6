/*
 * Renders the welcome screen and the educational panels, saves the pictures and checks them at
 * chosen points and areas. The welcome tests go through the app delegate and the fixture's shell
 * window, while the panel cases each show a window of their own. Pixel helpers turn view
 * coordinates into device pixels and compare colours with a tolerance. Geometry helpers work out
 * where a picture's drawing falls and how much room a label's text needs, so overlaps and cut-off
 * text are found from rectangles instead of pixels.
 */
#include "tests/app/features/onboarding/OnboardingTestSupport.h"
#include "tests/support/ColorNear.h"
#include "tests/support/FocusRingPixels.h"

#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "app/features/onboarding/OnboardNavigationController.h"
#include "app/features/onboarding/WelcomeViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "tests/support/Screenshot.h"

#include <QTest>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <utility>

using kova::test::OnboardingTest;

namespace {

const QColor kNavy(12, 35, 64);
const QColor kLime(177, 250, 0);
const QColor kTeal(31, 182, 199);

// The narrow tolerance of 3 suits single probes of a flat colour; the search for the dashed path
// passes 40 to colorNear() itself and so takes in shades farther from the pure colours.
testing::AssertionResult near(const QColor &actual, const QColor &expected)
{
    return kova::test::colorNear(actual, expected, 3);
}

// Renders the window offscreen into the build folder, for people to look at.
QImage saveShot(QWidget &window, const QString &name)
{
    const QString path = QStringLiteral(KOVA_ONBOARDING_SCREENSHOT_DIR) + QLatin1Char('/') + name;
    return kova::test::saveScreenshot(window, path);
}

// Takes view coordinates and expects a whole device pixel ratio, since the ratio is cut to an
// integer: at 2, the point (20, 150) reads the pixel (40, 300).
QColor pixelAt(const QImage &shot, int x, int y)
{
    const int scale = int(shot.devicePixelRatio());
    return shot.pixelColor(x * scale, y * scale);
}

TEST_F(OnboardingTest, ScreenshotOfTheWelcomeScreen)
{
    // The delegate presents over the tab bar controller the fixture gave it, which is why the flow
    // is looked up through tabs() after settling.
    kovaAppDelegate::shared().presentWelcomeScreen();
    settle();
    auto *onboarding = qobject_cast<OnboardNavigationController *>(tabs().presentedViewController());
    ASSERT_NE(onboarding, nullptr);
    auto *welcome = qobject_cast<WelcomeViewController *>(onboarding->topViewController());
    ASSERT_NE(welcome, nullptr);

    const QImage welcomeShot = saveShot(shell().window(), QStringLiteral("welcome.png"));
    const QRect signIn = welcome->signInButton()->geometry();
    // Probes the fill near the button's left end and above its middle line; a point that fell on a
    // letter of the title would read the text colour instead.
    EXPECT_TRUE(near(pixelAt(welcomeShot, signIn.left() + 30, signIn.center().y() - 12), kLime)) << "sign-in button";
    EXPECT_TRUE(near(pixelAt(welcomeShot, 20, 150), kNavy)) << "night sky of the background";
    EXPECT_TRUE(near(pixelAt(welcomeShot, 160, 44 + 56 + 8), kLime)) << "the logo's badge";

    // The background's dashed path, teal with lime dashes, runs clear of the
    // message's lines.
    QLabel *message = welcome->messageLabel();
    const QRect frame(message->mapTo(&shell().window(), QPoint(0, 0)), message->size());
    // Measures the wrapped lines at the label's own width and alignment, in window coordinates, so
    // that the label's unused area is not searched.
    const QRect lines = QFontMetrics(message->font())
                            .boundingRect(frame, int(message->alignment()) | Qt::TextWordWrap, message->text());
    // An empty rectangle would leave nothing to search, and the count of 0 would pass without a
    // pixel having been read.
    ASSERT_FALSE(lines.isEmpty());
    int pathPixels = 0;
    // bottom() and right() of a QRect are the last row and column inside it, hence the inclusive
    // bounds. The steps are view units, so at a ratio of 2 one device pixel in four is read.
    for (int y = lines.top(); y <= lines.bottom(); ++y)
        for (int x = lines.left(); x <= lines.right(); ++x)
            if (kova::test::colorNear(pixelAt(welcomeShot, x, y), kTeal, 40)
                || kova::test::colorNear(pixelAt(welcomeShot, x, y), kLime, 40))
                ++pathPixels;
    EXPECT_EQ(pathPixels, 0) << "the path runs through the message at y " << lines.top() << " to " << lines.bottom();
}

// At the first launch the welcome flow's Skip holds the focus, so Return
// presses it. Like every control it shows no ring before the person presses
// a key in the window; the first key shows its ring, not only a Tab.
TEST_F(OnboardingTest, SkipHoldingTheFocusAtLaunchShowsItsRingAtTheFirstKey)
{
    kovaAppDelegate::shared().presentWelcomeScreen();
    settle();
    auto *onboarding = qobject_cast<OnboardNavigationController *>(tabs().presentedViewController());
    ASSERT_NE(onboarding, nullptr);
    QPushButton *skip = onboarding->navigationBar()->rightButton();
    ASSERT_EQ(QApplication::focusWidget(), skip) << "Skip does not hold the focus at launch";
    QWidget &window = shell().window();
    // Three pictures are needed: the screen as opened, the same screen without focus as the
    // baseline, and the screen after a key. The ring is judged by comparing the first and the last
    // with the baseline.
    const QImage opened = kova::test::screenImage(window);
    skip->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = kova::test::screenImage(window);
    const QRect skipRect(skip->mapTo(&window, QPoint()), skip->size());
    EXPECT_FALSE(kova::test::showsFocusRingAround(opened, plain, skipRect)) << "a ring with no key pressed";

    // The focus comes back with the reason of a window activation and not of Tab, so a ring in the
    // last picture has to come from the key press that follows.
    skip->setFocus(Qt::ActiveWindowFocusReason);
    // Sent to the native window and not straight to the button, so that the key takes Qt's usual
    // way through the window to the focus widget.
    QTest::keyClick(window.windowHandle(), Qt::Key_F5); // a key that moves no focus
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), skip);
    const QImage keyed = saveShot(window, QStringLiteral("welcome-focus-at-first-key.png"));
    EXPECT_TRUE(kova::test::showsFocusRingAround(keyed, plain, skipRect));
}

// The part of the view the drawing of `image` covers (its pixels that are not
// transparent), as an image view of `viewSize` filling itself shows it.
QRect drawingFrame(const platform::ui::Image &image, QSize viewSize)
{
    const QImage bitmap = image.bitmap().convertToFormat(QImage::Format_ARGB32);
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel, so the result
    // is the smallest box around the drawing. A wholly transparent picture leaves it null.
    QRect pixels;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (qAlpha(bitmap.pixel(x, y)) > 0)
                pixels |= QRect(x, y, 1, 1);
    const QSizeF points = image.size();
    // The larger ratio makes the picture cover the view and overhang on one axis. A 400 by 500
    // picture in a 320 by 568 view gets max(0.8, 1.136) = 1.136; it is then 454.4 wide and starts
    // at x = -67.2, y = 0.
    const double fill = std::max(viewSize.width() / points.width(), viewSize.height() / points.height());
    const QPointF offset((viewSize.width() - points.width() * fill) / 2,
                         (viewSize.height() - points.height() * fill) / 2);
    // The box was found in bitmap pixels, but the fill applies to points: at a scale of 2 and a
    // fill of 1.136, one pixel spans 0.568 view units. toAlignedRect() then rounds outwards, so a
    // partly covered unit counts as drawing.
    const double pixelToView = fill / image.scale();
    return QRectF(offset + QPointF(pixels.topLeft()) * pixelToView, QSizeF(pixels.size()) * pixelToView)
        .toAlignedRect();
}

// The size a word-wrapped label's text takes at the label's width: wider
// than the frame when a word does not fit, taller when lines are cut off.
QSize neededTextSize(const QLabel &label)
{
    // The height of 100000 keeps the bounds from limiting the text, so the result tells what all
    // its lines need and not what the label has.
    return QFontMetrics(label.font())
        .boundingRect(QRect(0, 0, label.width(), 100000), int(label.alignment()) | Qt::TextWordWrap, label.text())
        .size();
}

struct PanelShot
{
    const char *name;
    int type;
    const char *file;
    QPoint onDrawing; // a point of the picture's drawing
    // Compared at onDrawing with near(), so point and colour must change together when a picture
    // does.
    QColor drawingColor;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PanelShot; without it a failing case is printed as raw bytes.
void PrintTo(const PanelShot &shot, std::ostream *out)
{
    *out << shot.name;
}

class EducationalPanelScreenshotTest : public OnboardingTest, public ::testing::WithParamInterface<PanelShot>
{
};

// Every panel type on the design screen: its texts are whole, inside their
// frames, and the title, subtitle, drawing, button and shown navigation bar
// keep apart.
TEST_P(EducationalPanelScreenshotTest, TextsFitAndKeepClearOfThePictureAndBars)
{
    const PanelShot &c = GetParam();
    auto panel = std::make_shared<KovaEducationalPanelViewController>();
    panel->setEducationalType(c.type);
    auto navigation = std::make_shared<platform::ui::NavigationController>(panel);
    // The panel's navigation controller is the root of this window instead of being presented over
    // the shell, so there is no presentation to wait for.
    platform::ui::Window panelWindow;
    panelWindow.setRootViewController(navigation);
    panelWindow.show();
    QWidget *view = panel->view();
    // The probe points in the table are fixed numbers for the design size; at another size they
    // would land elsewhere.
    ASSERT_EQ(view->size(), platform::ui::Window::designSize());

    const QImage shot = saveShot(panelWindow, QString::fromLatin1(c.file));
    // From here the panel's coordinates serve as window coordinates too, which needs its view to
    // fill the window from the top left corner.
    const QRect button = panel->dismissButton()->geometry();
    EXPECT_TRUE(near(pixelAt(shot, button.left() + 30, button.center().y() - 12), kLime)) << "dismiss button";
    EXPECT_TRUE(near(pixelAt(shot, c.onDrawing.x(), c.onDrawing.y()), c.drawingColor)) << "the drawing";
    EXPECT_TRUE(near(pixelAt(shot, 20, 250), kNavy)) << "ground around the picture";

    // All frames are in the panel view's coordinates, and the names go into the failure messages.
    // The picture enters with the box of its drawing, because an image view that fills the screen
    // would overlap everything.
    QList<std::pair<QString, QRect>> frames{
        {QStringLiteral("drawing"), drawingFrame(panel->bgImageView()->image(), view->size())},
        {QStringLiteral("dismiss button"), button},
    };
    if (!navigation->isNavigationBarHidden()) {
        const platform::ui::NavigationBar *bar = navigation->navigationBar();
        // The bar lies outside the panel's view, so its corner goes through global coordinates to
        // become comparable with the other frames.
        frames.append({QStringLiteral("navigation bar"),
                       QRect(view->mapFromGlobal(bar->mapToGlobal(QPoint(0, 0))), bar->size())});
    }
    for (QLabel *label : {panel->titleLabel(), panel->subTitleLabel()}) {
        if (label->isHidden())
            continue;
        const QSize needed = neededTextSize(*label);
        EXPECT_LE(needed.width(), label->width()) << qPrintable(label->text());
        EXPECT_LE(needed.height(), label->height()) << qPrintable(label->text()) << " is cut off";
        frames.append({label->text(), label->geometry()});
    }
    // Starting j after i compares each pair once and no frame with itself: five frames give 10
    // comparisons. Frames that merely touch do not intersect.
    for (qsizetype i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(view->rect().contains(frames[i].second)) << qPrintable(frames[i].first) << " is on screen";
        for (qsizetype j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i].second.intersects(frames[j].second))
                << qPrintable(frames[i].first) << " overlaps " << qPrintable(frames[j].first);
    }
}

// The file names must differ, or one case would overwrite the picture of another.
INSTANTIATE_TEST_SUITE_P(
    Types, EducationalPanelScreenshotTest,
    ::testing::Values(
        PanelShot{"AudioCues", 0, "educational-panel-0-audio-cues.png", {90, 350}, kTeal},
        PanelShot{"ConnectFriends", 1, "educational-panel-1-connect-friends.png", {160, 325}, kTeal},
        PanelShot{"KeyFeatures", 2, "educational-panel-2-key-features.png", {160, 400}, kLime},
        PanelShot{"SignIn", 3, "educational-panel-3-sign-in.png", {130, 310}, kTeal},
        PanelShot{"SignUpEvents", 4, "educational-panel-4-sign-up-events.png", {110, 330}, Qt::white}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
