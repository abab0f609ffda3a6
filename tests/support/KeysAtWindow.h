#pragma once

#include "tests/support/PressAtPlace.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace kova::test {

// Keys as the keyboard gives them: to the window, which hands them to its
// focused widget. The window is made the active one first, as a person's
// click on it would.
inline void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_NE(window->windowHandle(), nullptr) << "the window was never shown";
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    QTest::keyClick(window->windowHandle(), key, modifiers);
    QCoreApplication::processEvents();
}

// Presses Tab on `control`'s window, from no focus, until `control` has the
// focus; fails
// naming where the focus went when `limit` presses do not get there.
inline ::testing::AssertionResult tabTo(QWidget *control, int limit = 80)
{
    QWidget *window = control->window();
    // The focus the window hands out as it becomes active is no keyboard's.
    pressKey(window, Qt::Key_Shift);
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QStringList visited;
    for (int i = 0; i < limit; ++i) {
        pressKey(window, Qt::Key_Tab);
        if (control->hasFocus())
            return ::testing::AssertionSuccess();
        if (visited.size() < 12)
            visited << describeWidget(QApplication::focusWidget());
    }
    return ::testing::AssertionFailure() << "Tab never reached " << qPrintable(describeWidget(control))
                                         << "; it went to " << qPrintable(visited.join(QStringLiteral(", ")));
}

} // namespace kova::test
