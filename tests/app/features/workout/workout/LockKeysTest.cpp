// The lock screen by keyboard: locked with the Lock button's Return, the
// slide's handle takes the focus and says how to unlock; only Return or
// space held for a moment unlocks, never a short press nor another key (a
// pocket's chance press), and the key let go after the unlock presses
// nothing on the screen it comes back to.

#include "tests/app/features/workout/workout/WorkoutScreenTestSupport.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/Screenshot.h"

#include "app/features/workout/widgets/KovaUnlockView.h"
#include "platform/views/Button.h"

#include <QLabel>
#include <QTest>

namespace kova::test {
namespace {

struct UnlockKeyCase
{
    const char *name;
    Qt::Key key;
    double heldSeconds;
    bool unlocks;
};

void PrintTo(const UnlockKeyCase &c, std::ostream *os) { *os << c.name; }

class LockKeys : public WorkoutScreenTest, public ::testing::WithParamInterface<UnlockKeyCase>
{
protected:
    // Locks the running workout as a keyboard user does: Tab to Lock, Return.
    void lockByKeyboard()
    {
        open(6);
        startThroughTheVideo();
        endClip();
        run(30);
        ASSERT_TRUE(tabTo(screen->lockButton()));
        pressKey(&window, Qt::Key_Return);
        settle();
        ASSERT_TRUE(screen->isLocked());
    }
    // The line the lock screen shows about the keys, when it shows one.
    QLabel *keyHint() const
    {
        for (QLabel *label : screen->view()->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(QStringLiteral("Return")))
                return label;
        return nullptr;
    }
};

TEST_P(LockKeys, OnlyAKeyHeldUnlocks)
{
    const UnlockKeyCase &c = GetParam();
    lockByKeyboard();
    KovaUnlockView *unlock = screen->unlockView();
    EXPECT_EQ(QApplication::focusWidget(), unlock->button()) << "the slide does not hold the focus";
    EXPECT_NE(keyHint(), nullptr) << "the lock screen does not say how the keyboard unlocks";

    // The key goes where a person's key goes: to the window's focus.
    QTest::keyPress(window.windowHandle(), c.key);
    QCoreApplication::processEvents();
    run(c.heldSeconds);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->isLocked(), !c.unlocks) << "while the key is held";
    QTest::keyRelease(window.windowHandle(), c.key);
    QCoreApplication::processEvents();
    settle();
    EXPECT_EQ(screen->isLocked(), !c.unlocks) << "after the key was let go";
    EXPECT_FALSE(screen->pauseButton()->isSelected()) << "the key let go paused the workout";
    if (c.unlocks) {
        EXPECT_FALSE(screen->pauseButton()->isHidden());
        EXPECT_EQ(QApplication::focusWidget(), screen->lockButton()) << "the focus does not come back to Lock";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, LockKeys,
                         ::testing::Values(UnlockKeyCase{"ReturnHeld", Qt::Key_Return, 1.1, true},
                                           UnlockKeyCase{"SpaceHeld", Qt::Key_Space, 1.1, true},
                                           UnlockKeyCase{"ReturnPressed", Qt::Key_Return, 0.1, false},
                                           UnlockKeyCase{"SpacePressed", Qt::Key_Space, 0.1, false},
                                           UnlockKeyCase{"ReturnLetGoTooSoon", Qt::Key_Return, 0.8, false},
                                           UnlockKeyCase{"RightArrowHeld", Qt::Key_Right, 1.5, false},
                                           UnlockKeyCase{"EscapeHeld", Qt::Key_Escape, 1.5, false},
                                           UnlockKeyCase{"TabHeld", Qt::Key_Tab, 1.5, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Two short presses in a row add up to no hold.
TEST_F(LockKeys, ShortPressesDoNotAddUp)
{
    lockByKeyboard();
    for (int i = 0; i < 4; ++i) {
        QTest::keyPress(window.windowHandle(), Qt::Key_Return);
        run(0.6);
        QTest::keyRelease(window.windowHandle(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    settle();
    EXPECT_TRUE(screen->isLocked());
}

// A key held down on an X desktop repeats as a release and a press with one
// timestamp, which Qt does not always mark as repeats: they neither end the
// hold (a person holding Return could never unlock) nor, once unlocked,
// press Lock again.
TEST_F(LockKeys, AHeldKeysRepeatsAsX11SendsThemKeepTheHoldAndPressNothing)
{
    lockByKeyboard();
    ulong time = 5000;
    const auto send = [&time](QEvent::Type type) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        event.setTimestamp(time);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    send(QEvent::KeyPress);
    run(0.66);
    time += 660;
    // Repeats every 40 ms, the autorepeat's pace, for 1.2 s.
    for (int i = 0; i < 30; ++i) {
        time += 40;
        send(QEvent::KeyRelease);
        send(QEvent::KeyPress);
        run(0.04);
    }
    EXPECT_FALSE(screen->isLocked()) << "the repeats ended the hold";
    time += 40;
    send(QEvent::KeyRelease);
    settle();
    EXPECT_FALSE(screen->isLocked()) << "a repeat pressed Lock again";
    EXPECT_FALSE(screen->pauseButton()->isSelected()) << "a repeat pressed another button";
}

TEST_F(LockKeys, ScreenshotLockedByTheKeyboard)
{
    lockByKeyboard();
    const QImage shot =
        saveScreenshot(window, QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR "/running-locked-keyboard.png"));
    QLabel *hint = keyHint();
    ASSERT_NE(hint, nullptr);
    // The line sits clear of the slide and inside the window.
    EXPECT_FALSE(hint->geometry().intersects(screen->unlockView()->geometry()));
    EXPECT_TRUE(window.rect().contains(hint->mapTo(&window, hint->rect().bottomRight())));
    EXPECT_LE(QFontMetricsF(hint->font()).horizontalAdvance(hint->text()), hint->width() + 0.5);
}

} // namespace
} // namespace kova::test
