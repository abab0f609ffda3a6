// Pop-ups laid over a screen, by the keyboard: Escape closes one that closes
// by a button of its own, from wherever the focus is inside it; a tile read
// as a button is a stop of Tab that Return, Enter and space press, once
// however long the key is held.
#include "app/screenkit/widgets/EscapeCloses.h"
#include "app/screenkit/widgets/TapTargetAccessible.h"
#include "platform/views/Button.h"
#include "platform/views/KeyboardControl.h"
#include "tests/support/KeysAtWindow.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(EscapeCloses, EscapeFromAControlInsideThePopUpCloses)
{
    QWidget window;
    window.resize(320, 240);
    auto *popUp = new QWidget(&window);
    popUp->setGeometry(window.rect());
    auto *ok = new platform::ui::Button(popUp);
    ok->setTitle(QStringLiteral("OK"));
    ok->setGeometry(100, 100, 120, 40);
    platform::ui::KeyboardControl::makeTabPressable(ok);
    int closed = 0;
    EscapeCloses::install(popUp, [&] { ++closed; });
    window.show();
    ASSERT_TRUE(kova::test::tabTo(ok));
    kova::test::pressKey(&window, Qt::Key_Tab); // round to OK again: no other stop
    kova::test::pressKey(&window, Qt::Key_Down);
    EXPECT_EQ(closed, 0) << "only Escape closes";
    kova::test::pressKey(&window, Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
}

TEST(TapTargetKeys, ReturnEnterAndSpacePressATileOnceEach)
{
    QWidget window;
    window.resize(320, 240);
    auto *before = new platform::ui::Button(&window);
    before->setTitle(QStringLiteral("Back"));
    before->setGeometry(0, 0, 80, 40);
    platform::ui::KeyboardControl::makeTabPressable(before);
    auto *tile = new QWidget(&window);
    tile->setGeometry(20, 60, 100, 120);
    tile->setAccessibleName(QStringLiteral("First Mile"));
    int pressed = 0;
    TapTargetAccessible::readAs(tile, QAccessible::Button, [&] { ++pressed; });
    TapTargetAccessible::pressByKeys(tile);
    window.show();
    ASSERT_TRUE(kova::test::tabTo(tile));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        kova::test::pressKey(&window, key);
    EXPECT_EQ(pressed, 3);
    // A held key's repeats press nothing more.
    QTest::simulateEvent(window.windowHandle(), true, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed, 3);
    EXPECT_TRUE(platform::ui::KeyboardControl::hasKeyboardFocus(tile)) << "the tile shows where the keyboard is";
}

} // namespace
