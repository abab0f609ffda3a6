// The sign-in helpers every screen has, driven by clicks on an offscreen
// window and checked in what the window shows.
#include "app/screenkit/shell/ViewControllerSignIn.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/Button.h"
#include "platform/views/ViewTag.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "tests/support/ColorNear.h"

#include <gtest/gtest.h>

#include <cstdlib>

using platform::ui::NavigationController;
using platform::ui::ViewController;

// A screen of the class the registration check looks for; no screen of the
// app bears this name.
class KovaRegisterViewController : public ViewController
{
    Q_OBJECT
};

namespace {

// The two tags differ so that a look-up can aim at the button or at the label; the tests also use
// 999, which no view here carries.
constexpr int kButtonTag = 42;
constexpr int kLabelTag = 43;
// These colours lie much further apart than the tolerance of 3 that near() allows, so a pixel can
// match only one of them.
const QColor kPaper(250, 250, 250);
const QColor kBarColour(200, 30, 40);
const QColor kButtonColour(20, 140, 60);
const QColor kButtonBody(70, 80, 90);

// A small sign-in form: a field, a tagged button and a tagged label on a
// light background.
class FormScreen : public ViewController
{
public:
    QLineEdit *field = nullptr;
    platform::ui::Button *button = nullptr;

protected:
    // Builds the form when the view loads, so field and button stay null until then. The view is
    // the Qt parent of the widgets and deletes them with itself.
    void viewDidLoad() override
    {
        // A child widget paints its palette's window colour only with this switched on. The
        // rounded button's corner is later compared with that colour.
        view()->setAutoFillBackground(true);
        QPalette palette = view()->palette();
        palette.setColor(QPalette::Window, kPaper);
        view()->setPalette(palette);
        field = new QLineEdit(view());
        field->setGeometry(20, 64, 280, 30);
        button = new platform::ui::Button(view());
        button->setTitle(QStringLiteral("Sign In"));
        // Its body, as a screen gives its buttons one (the kit's button
        // draws a white title and no body of its own).
        button->setBackgroundColor(kButtonBody);
        button->setGeometry(20, 120, 280, 44);
        platform::ui::ViewTag::setTag(button, kButtonTag);
        auto *label = new QLabel(QStringLiteral("Welcome back"), view());
        label->setGeometry(20, 200, 280, 20);
        platform::ui::ViewTag::setTag(label, kLabelTag);
    }
};

// Puts a form at the root of a navigation stack in a shown window, so that a test can click on it
// and read the colours it paints.
class ViewControllerSignInTest : public testing::Test
{
protected:
    ViewControllerSignInTest()
    {
        navigation = std::make_shared<NavigationController>(screen);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        // A widget reports hasFocus() only while its window is the active one, so the focus tests
        // depend on this line.
        QApplication::setActiveWindow(&window);
    }

    // Renders the window into build/screenshots/account/ for people to look at.
    QImage shot(const QString &name)
    {
        // The checks below are EXPECT, not ASSERT, because a fatal gtest assertion can't be used
        // in a function that returns a value.
        const QImage image = kova::test::screenImage(window);
        const QString path = QStringLiteral(KOVA_ACCOUNT_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(image.save(path)) << qPrintable(path);
        return image;
    }
    // The colour at a point of `widget`, in the window's shot.
    QColor pixel(const QImage &image, const QWidget *widget, QPoint point) const
    {
        // The shot is in device pixels and widget coordinates are not: at a ratio of 2, a point at
        // (5, 5) in the window is read at (10, 10).
        const QPoint at = widget->mapTo(&window, point) * int(image.devicePixelRatio());
        return image.pixelColor(at);
    }
    // A click on an empty part of the screen's own view.
    void tapBackground() { QTest::mouseClick(screen->view(), Qt::LeftButton, {}, QPoint(160, 300)); }

    // Members are built in this order and destroyed in reverse. The screen exists before the
    // constructor wraps it in a stack, and the window goes first, while the fixture still holds
    // the controllers it shows.
    std::shared_ptr<FormScreen> screen = std::make_shared<FormScreen>();
    std::shared_ptr<NavigationController> navigation;
    platform::ui::Window window;
};

// Allows each shot a small colour difference of 3, so that slight rounding in the painting doesn't
// fail a test.
testing::AssertionResult near(const QColor &actual, const QColor &expected)
{
    return kova::test::colorNear(actual, expected, 3);
}

TEST_F(ViewControllerSignInTest, BackgroundTapPutsTheKeyboardAwayOnlyOnceConfigured)
{
    screen->field->setFocus();
    QTRY_VERIFY(screen->field->hasFocus());

    // The same tap comes before and after the set-up call. This first one shows that the later
    // loss of focus is due to the recogniser and not to the click itself.
    tapBackground();
    EXPECT_TRUE(screen->field->hasFocus()) << "without the recogniser a background tap keeps the field editing";

    ViewControllerSignIn::configBackgroundTap(screen.get());
    QTest::mouseClick(screen->field, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(screen->field->hasFocus()) << "a tap in the field itself keeps editing";

    tapBackground();
    EXPECT_FALSE(screen->field->hasFocus());
    // hasFocus() is also false in an inactive window. A null focus widget shows that the focus was
    // really given up within this window.
    EXPECT_EQ(window.focusWidget(), nullptr);

    // A tap on a label (which takes no clicks) reaches the view beneath too.
    screen->field->setFocus();
    QTRY_VERIFY(screen->field->hasFocus());
    QWidget *label = platform::ui::ViewTag::viewWithTag(screen->view(), kLabelTag);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(screen->field->hasFocus());
}

TEST_F(ViewControllerSignInTest, TappedLeavesFocusOutsideTheScreenAlone)
{
    // A field of the window that is not part of the screen's view.
    auto *other = new QLineEdit(navigation->navigationBar());
    other->setGeometry(0, 0, 40, 20);
    other->show();
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    // Calls the tap's handler directly. The focused field sits in the navigation bar, outside the
    // screen's view, so it must keep its focus.
    ViewControllerSignIn::tapped(screen.get());
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(ViewControllerSignInTest, TranslucentBarDropsItsBackgroundTitleAndTitleView)
{
    // The global appearance is shared by the whole process, so it is kept here and put back at the
    // end of the test for those that follow.
    const platform::ui::NavigationBarAppearance global = platform::ui::NavigationBar::globalStandardAppearance();
    platform::ui::NavigationBarAppearance look = global;
    look.backgroundColor = kBarColour;
    platform::ui::NavigationBar::setGlobalStandardAppearance(look);
    platform::ui::NavigationBar *bar = navigation->navigationBar();
    // The bar has one look for each of two states. Both start opaque red, so the alpha checks
    // below show that both were cleared.
    bar->setStandardAppearance(look);
    bar->setScrollEdgeAppearance(look);

    screen->setTitle(QStringLiteral("Weight"));
    // The QPointer turns null when the label is destroyed, which is how the last check sees that
    // the title view was freed.
    QPointer<QLabel> titleView = new QLabel(QStringLiteral("Custom title"));
    titleView->resize(120, 30);
    screen->navigationItem().setTitleView(titleView);
    QCoreApplication::processEvents();
    // Proves that the bar really painted red at this point; without it, the later check that red
    // is gone could pass on a bar that never showed it.
    ASSERT_TRUE(near(pixel(shot(QStringLiteral("bar-before.png")), bar, QPoint(5, 5)), kBarColour));

    ViewControllerSignIn::setupTranslucentNavigationBar(screen.get());
    QCoreApplication::processEvents();
    const QImage after = shot(QStringLiteral("translucent-bar.png"));
    EXPECT_EQ(bar->standardAppearance().backgroundColor.alpha(), 0);
    EXPECT_EQ(bar->scrollEdgeAppearance().backgroundColor.alpha(), 0);
    EXPECT_FALSE(near(pixel(after, bar, QPoint(5, 5)), kBarColour)) << "the bar shows through";
    EXPECT_EQ(screen->title(), QString(""));
    // Qt treats a null string and an empty one as equal, so the comparison above can't tell them
    // apart. This line requires an empty title that is not null.
    EXPECT_FALSE(screen->title().isNull());
    EXPECT_TRUE(bar->titleLabel()->text().isEmpty());
    EXPECT_EQ(screen->navigationItem().titleView(), nullptr);
    // processEvents() called outside an event loop leaves deferred deletions pending, so they are
    // delivered explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(titleView.isNull()) << "the dropped title view is freed, not left behind";

    platform::ui::NavigationBar::setGlobalStandardAppearance(global);
}

// One corner style for the painted button; name serves as the test suffix and as part of the
// screenshot's file name.
struct ButtonCase
{
    const char *name;
    bool rounded;
};

// gtest finds this overload by argument type and prints the case's name in place of the struct's
// raw bytes.
void PrintTo(const ButtonCase &c, std::ostream *os) { *os << c.name; }

class SetupButtonWithTag : public ViewControllerSignInTest, public testing::WithParamInterface<ButtonCase>
{
};

TEST_P(SetupButtonWithTag, PaintsTheTaggedButtonInOneColour)
{
    const ButtonCase &c = GetParam();
    ViewControllerSignIn::setupButtonWithTag(screen.get(), kButtonTag, kButtonColour, c.rounded);
    const QImage image = shot(QStringLiteral("button-%1.png").arg(QString::fromLatin1(c.name)));

    platform::ui::Button *button = screen->button;
    // The points keep clear of the centred title: one near the top left, one in the middle column
    // 4 above the bottom edge, which is y 40 on this button of height 44. The point at (1, 1)
    // tells the styles apart: rounding leaves the paper visible there, a square corner is painted.
    EXPECT_TRUE(near(pixel(image, button, QPoint(30, 6)), kButtonColour)) << "the background image fills the button";
    EXPECT_TRUE(near(pixel(image, button, QPoint(button->width() / 2, button->height() - 4)), kButtonColour));
    EXPECT_TRUE(near(pixel(image, button, QPoint(1, 1)), c.rounded ? kPaper : kButtonColour)) << "top left corner";
    EXPECT_FALSE(button->backgroundImageForState(platform::ui::ControlStateNormal).isNull());
}

INSTANTIATE_TEST_SUITE_P(Corners, SetupButtonWithTag,
                         testing::Values(ButtonCase{"rounded", true}, ButtonCase{"square", false}),
                         [](const testing::TestParamInfo<ButtonCase> &info) { return std::string(info.param.name); });

// A tag that belongs to a label and a tag that belongs to nothing must both leave the form as it
// was, without a single changed pixel.
TEST_F(ViewControllerSignInTest, SetupButtonWithTagIgnoresOtherViews)
{
    const QImage before = shot(QStringLiteral("form.png"));
    ViewControllerSignIn::setupButtonWithTag(screen.get(), kLabelTag, kButtonColour, true); // a label
    ViewControllerSignIn::setupButtonWithTag(screen.get(), 999, kButtonColour, true);       // nobody
    // This shot overwrites the first file, but the first image is still held in memory, so the
    // comparison is between the two renderings.
    EXPECT_EQ(shot(QStringLiteral("form.png")), before);
}

// Covers the screen's place in the stack: at the root, above an ordinary form, in no stack at all,
// and above a screen with the registration class name.
TEST_F(ViewControllerSignInTest, RegistrationFirstOnlyUnderARegisterScreen)
{
    EXPECT_FALSE(ViewControllerSignIn::isRegistrationFirst(screen.get())) << "root of a stack";
    auto pushed = std::make_shared<FormScreen>();
    navigation->pushViewController(pushed, false);
    EXPECT_FALSE(ViewControllerSignIn::isRegistrationFirst(pushed.get())) << "pushed above a form";
    auto loose = std::make_shared<FormScreen>();
    EXPECT_FALSE(ViewControllerSignIn::isRegistrationFirst(loose.get())) << "outside any stack";

    // The look-up is by class name, so a screen of that name answers yes.
    auto registration = std::make_shared<KovaRegisterViewController>();
    // The registration screen declares Q_OBJECT, so its meta-object carries its own class name.
    // Placed at the root with a form above it, it gives the one arrangement here that answers yes.
    auto registrationStack = std::make_shared<NavigationController>(registration);
    auto above = std::make_shared<FormScreen>();
    registrationStack->pushViewController(above, false);
    EXPECT_TRUE(ViewControllerSignIn::isRegistrationFirst(above.get()));
}

} // namespace

#include "ViewControllerSignInTest.moc"
