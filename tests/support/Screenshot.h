#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QWidget;

namespace kova::test {

// Windows over `window` in the order the screen stacks them, the lowest
// first: its own dialogs, modal windows and windows shown after it (the
// application lists windows in the order they were first shown), modal ones
// above the others and within each the one shown last on top. A window
// shown before it and not its own lies beneath it.
QList<QWidget *> windowsOver(QWidget &window);

// What the screen shows of `window`: the window as it draws itself, with
// every other window of the program that shows over it (alerts, pickers,
// popups) drawn at its place, the last shown on top, cut to the window.
// Nothing is painted that the program does not draw.
QImage screenImage(QWidget &window);

// Saves screenImage(window) as a PNG at `path`, making its folder first.
// Fails the running test when the file cannot be written, and on every text
// of the image that reads below its contrast (TextContrast.h). Answers the
// image.
QImage saveScreenImage(QWidget &window, const QString &path);

// saveScreenImage(window, path), and fails the running test, in a test
// program that turned the check on (AccessCheck.h, checkEveryScreen), on
// every fault the keyboard and screen reader check finds on the screen.
// Answers the image.
QImage saveScreenshot(QWidget &window, const QString &path);

} // namespace kova::test
