#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kova::test {

// What a person with the keyboard and a screen reader meets on `window` as
// it is now (or on the alert shown over it): Tab is pressed round the whole
// cycle through the window's real event delivery, and every control the
// focus lands on must be in sight, not covered by another widget, named
// (not by spaces or a placeholder alone), with a role and state that fit it
// (a switch is a check box with a checked state, a tab bar item a page tab
// with a selected state); the order must follow reading order (top to
// bottom, then left to right). Every visible, uncovered control outside the
// Tab order must be named and have a control's role too. The focus, the
// lists' scrolling and the row the keyboard is on in each list are put back
// as they were afterwards.
//
// Answers one line a fault, each naming the control and where it is.
QStringList accessFaults(QWidget &window);

// Fails the running test on every fault of accessFaults(window) but those
// the table of faults mended elsewhere (AccessCheck.cpp) expects on the
// screen `screen` (the screenshot's path).
void expectAccessible(QWidget &window, const QString &screen);

// Has saveScreenshot hold every screen it renders in this test program to
// expectAccessible. A program turns it on once, at file scope of one of its
// files: `const bool kScreensChecked = kova::test::checkEveryScreen();`.
// Programs come in as their screens pass; every one should.
// KOVA_ACCESS_SURVEY=<file> checks every screen of every program and adds
// the faults to <file> (screen, tab, fault) instead of failing the test.
bool checkEveryScreen();
bool everyScreenChecked();

} // namespace kova::test
