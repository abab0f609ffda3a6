// The focus ring shows where the keyboard's focus is, as on the desktop:
// after Tab, not after a press of the mouse nor when the focus moves on by
// itself as a screen goes.
#include "platform/views/Button.h"
#include "platform/views/KeyboardControl.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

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
            push->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; }")
                                + platform::ui::KeyboardControl::focusRingStyle(Qt::white));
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

} // namespace
