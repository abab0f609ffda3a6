// The focus ring shows where the keyboard's focus is, as on the desktop:
// after Tab and on the control holding the focus once a key is pressed, not
// before the first key in a window, nor after a press of the mouse nor when the focus moves on by itself after one,
// nor in a window the mouse opened.
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/Switch.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/FocusRingPixels.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

using platform::ui::Button;

namespace {

constexpr const char *kFocusShots = KOVA_VIEWS_SCREENSHOT_DIR;

// A window with a back button in a dark bar (a kit button, or a push button
// drawn by a style sheet as the bars draw theirs) over a page holding a
// field and a Next button that sends the page away, as a screen pushed over
// it would.
struct BarAndPage
{
    explicit BarAndPage(bool styleSheetButton)
    {
        window.resize(320, 240);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(20, 60, 90));
        window.setPalette(palette);
        if (styleSheetButton) {
            auto *push = new QPushButton(QStringLiteral("Back"), &window);
            push->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"));
            platform::ui::KeyboardControl::makeTabPressable(push);
            back = push;
        } else {
            auto *button = new Button(&window);
            button->setTitle(QStringLiteral("Back"));
            back = button;
        }
        back->setGeometry(8, 8, 70, 32);
        page = new QWidget(&window);
        page->setGeometry(0, 48, 320, 192);
        field = new QLineEdit(page);
        field->setGeometry(20, 20, 280, 30);
        next = new Button(page);
        next->setTitle(QStringLiteral("Next"));
        next->setGeometry(20, 80, 120, 40);
        QObject::connect(next, &Button::clicked, page, &QWidget::hide);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QImage backImage() { return kova::test::screenImage(window).copy(back->geometry()); }

    QWidget window;
    QWidget *back = nullptr;
    QWidget *page = nullptr;
    QLineEdit *field = nullptr;
    Button *next = nullptr;
};

struct RingCase
{
    const char *name;
    bool styleSheetButton;
};

void PrintTo(const RingCase &c, std::ostream *os) { *os << c.name; }

class FocusRing : public testing::TestWithParam<RingCase>
{
};

TEST_P(FocusRing, ShowsAfterTabNotAfterTheMouse)
{
    BarAndPage f(GetParam().styleSheetButton);
    // The window gave its first control the focus as it opened, with no
    // ring before a key.
    ASSERT_TRUE(f.back->hasFocus());
    ASSERT_FALSE(platform::ui::KeyboardControl::hasKeyboardFocus(f.back));
    f.back->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = f.backImage();

    // The mouse: into the field, then Next; the page goes and the focus
    // moves on to the back button by itself.
    ASSERT_TRUE(kova::test::pressAtItsPlace(f.field));
    ASSERT_TRUE(f.field->hasFocus());
    ASSERT_TRUE(kova::test::pressAtItsPlace(f.next));
    QCoreApplication::processEvents();
    ASSERT_FALSE(f.page->isVisible());
    ASSERT_TRUE(f.back->hasFocus()) << "the focus moved on as the page went";
    kova::test::saveScreenshot(f.window, QStringLiteral("%1/focus-after-mouse-%2.png").arg(kFocusShots, GetParam().name));
    EXPECT_EQ(f.backImage(), plain) << "a ring after the mouse";
    EXPECT_FALSE(platform::ui::KeyboardControl::hasKeyboardFocus(f.back));

    // The keyboard: Tab to the back button.
    ASSERT_TRUE(kova::test::tabTo(f.back));
    kova::test::saveScreenshot(f.window, QStringLiteral("%1/focus-after-tab-%2.png").arg(kFocusShots, GetParam().name));
    EXPECT_NE(f.backImage(), plain) << "no ring after Tab";
    EXPECT_TRUE(platform::ui::KeyboardControl::hasKeyboardFocus(f.back));

    // A press of the mouse on the window puts the ring away.
    QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QCoreApplication::processEvents();
    EXPECT_FALSE(platform::ui::KeyboardControl::hasKeyboardFocus(f.back));
    EXPECT_EQ(f.backImage(), plain) << "the ring stays after a click";
}

INSTANTIATE_TEST_SUITE_P(Buttons, FocusRing,
                         testing::Values(RingCase{"kit-button", false}, RingCase{"bar-button", true}),
                         [](const testing::TestParamInfo<RingCase> &info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A window shows no ring until the person presses a key in it, not even on
// the control holding the focus as it opens; the first key shows that one's
// ring (Return would press it, so a person must see it).
TEST(FocusRingAtOpening, NoRingUntilTheFirstKeyThenOnTheControlHoldingTheFocus)
{
    QWidget window;
    window.resize(320, 240);
    window.setAutoFillBackground(true);
    auto *skip = new Button(&window);
    skip->setTitle(QStringLiteral("Skip"));
    skip->setTitleColor(QColor(177, 250, 0));
    skip->setGeometry(230, 8, 80, 32);
    auto *other = new Button(&window);
    other->setTitle(QStringLiteral("Sign In"));
    other->setGeometry(20, 150, 120, 40);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), skip) << "the window gave its focus elsewhere";
    const QImage opened = kova::test::saveScreenshot(window, QStringLiteral("%1/focus-at-opening.png").arg(kFocusShots));
    skip->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = kova::test::screenImage(window);
    EXPECT_FALSE(kova::test::showsFocusRingAround(opened, plain, skip->geometry())) << "a ring with no key pressed";

    skip->setFocus(Qt::ActiveWindowFocusReason);
    QTest::keyClick(window.windowHandle(), Qt::Key_F5); // a key that moves no focus
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), skip);
    const QImage keyed = kova::test::screenImage(window);
    EXPECT_TRUE(kova::test::showsFocusRingAround(keyed, plain, skip->geometry()));
}

// A window opened over one the person is using with the mouse (an alert
// after a click) is the mouse's too: its first button takes the focus
// without a ring, and the ring comes with the first key.
TEST(FocusRingOverAWindow, AnAlertAfterAClickShowsNoRingUntilAKey)
{
    QWidget window;
    window.resize(320, 240);
    window.setAutoFillBackground(true);
    auto *remove = new Button(&window);
    remove->setTitle(QStringLiteral("Delete"));
    remove->setTitleColor(Qt::black);
    remove->setGeometry(100, 180, 120, 40);
    QPointer<platform::ui::AlertView> alert;
    QObject::connect(remove, &QAbstractButton::clicked, [&] {
        alert = new platform::ui::AlertView(QStringLiteral("Delete Workout"), QStringLiteral("Are you sure?"),
                                            nullptr, QStringLiteral("No"), {QStringLiteral("Yes")}, &window);
        alert->show();
    });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    ASSERT_TRUE(kova::test::pressAtItsPlace(remove));
    ASSERT_TRUE(alert);
    ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
    QPushButton *no = alert->buttonAtIndex(0);
    ASSERT_EQ(QApplication::focusWidget(), no) << "the alert gave its focus elsewhere";
    const QRect area(no->mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()), no->size()); // another window
    const QImage shot = kova::test::saveScreenshot(window, QStringLiteral("%1/focus-alert-after-click.png").arg(kFocusShots));
    no->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = kova::test::screenImage(window);
    EXPECT_FALSE(kova::test::showsFocusRingAround(shot, plain, area)) << "a ring with no key pressed";

    // Tab turns the alert to the keyboard: the button shows its ring.
    ASSERT_TRUE(kova::test::tabTo(no));
    const QImage keyed = kova::test::screenImage(window);
    EXPECT_TRUE(kova::test::showsFocusRingAround(keyed, plain, area));
    alert->dismissWithClickedButtonIndex(0, false);
}

// An alert over a window nobody has pressed a key in (one at launch), answered with
// the mouse: the window the person comes back to is the mouse's too, and
// the control it gives the focus back to shows no ring.
TEST(FocusRingOverAWindow, AWindowBackFromAClickedAlertShowsNoRing)
{
    QWidget window;
    window.resize(320, 240);
    window.setAutoFillBackground(true);
    auto *skip = new Button(&window);
    skip->setTitle(QStringLiteral("Skip"));
    skip->setTitleColor(Qt::black);
    skip->setGeometry(100, 180, 120, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), skip);

    auto *alert = new platform::ui::AlertView(QStringLiteral("Cannot open your workouts"), QString(), nullptr,
                                              QStringLiteral("OK"), {}, &window);
    alert->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
    ASSERT_TRUE(kova::test::pressAtItsPlace(alert->buttonAtIndex(0)));
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    ASSERT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
    QApplication::setActiveWindow(&window); // as the desktop hands it back
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), skip) << "the focus came back elsewhere";
    const QImage shot = kova::test::saveScreenshot(window, QStringLiteral("%1/focus-back-from-alert.png").arg(kFocusShots));
    skip->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = kova::test::screenImage(window);
    EXPECT_FALSE(kova::test::showsFocusRingAround(shot, plain, skip->geometry())) << "a ring with no key pressed";
}

// The ring reads against whatever the control draws where the ring goes,
// also a face in the ring's own colour.
struct OwnColourCase
{
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
};

void PrintTo(const OwnColourCase &c, std::ostream *os) { *os << c.name; }

class FocusRingContrast : public testing::TestWithParam<OwnColourCase>
{
};

const QColor kTrainerColour(0, 170, 190);

TEST_P(FocusRingContrast, TheRingReadsOverTheControlsOwnColours)
{
    QWidget window;
    window.resize(320, 160);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kTrainerColour);
    window.setPalette(palette);
    QWidget *control = GetParam().make(&window);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = kova::test::screenImage(window);
    ASSERT_TRUE(kova::test::tabTo(control));
    const QImage shot = kova::test::saveScreenshot(
        window, QStringLiteral("%1/focus-own-colour-%2.png").arg(kFocusShots, QLatin1String(GetParam().name)));
    EXPECT_TRUE(kova::test::showsFocusRingAround(shot, plain, control->geometry()));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, FocusRingContrast,
    testing::Values(OwnColourCase{"white-title-on-a-light-pill",
                                  [](QWidget *parent) -> QWidget * {
                                      auto *start = new Button(parent);
                                      start->setTitle(QStringLiteral("START"));
                                      start->setTitleColor(Qt::white);
                                      start->setBackgroundColor(QColor(235, 240, 240));
                                      start->setCornerRadius(20);
                                      start->setGeometry(40, 40, 200, 40);
                                      return start;
                                  }},
                    OwnColourCase{"tinted-icon-on-its-tint",
                                  [](QWidget *parent) -> QWidget * {
                                      auto *item = new Button(parent);
                                      item->setTitle(QStringLiteral("Workout"));
                                      item->setTitleColor(kTrainerColour);
                                      item->setTintColor(kTrainerColour);
                                      item->setGeometry(40, 40, 64, 49);
                                      return item;
                                  }},
                    OwnColourCase{"switch-on",
                                  [](QWidget *parent) -> QWidget * {
                                      auto *toggle = new platform::ui::Switch(parent);
                                      toggle->setAccessibleName(QStringLiteral("Vibration Cue"));
                                      toggle->setOnTintColor(kTrainerColour);
                                      toggle->setOn(true);
                                      toggle->move(40, 40);
                                      return toggle;
                                  }},
                    OwnColourCase{"bar-button-in-the-bar-colour",
                                  [](QWidget *parent) -> QWidget * {
                                      auto *push = new QPushButton(QStringLiteral("Skip"), parent);
                                      push->setStyleSheet(
                                          QStringLiteral("QPushButton { color: rgb(0, 170, 190); border: none; "
                                                         "background: transparent; }"));
                                      platform::ui::KeyboardControl::makeTabPressable(push);
                                      push->setGeometry(40, 40, 70, 32);
                                      return push;
                                  }}),
    [](const testing::TestParamInfo<OwnColourCase> &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
