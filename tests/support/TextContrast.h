#pragma once

#include "tests/support/InkReading.h"

#include <QImage>
#include <QList>
#include <QString>

class QWidget;

namespace kova::test {

// Every text `window` shows in `shot` (screenImage(window)), read from the
// drawn pixels: labels (rich text run by run: each stretch of one format on
// one line), buttons' titles, fields' text or placeholders, text views run
// by run, tab bar items, the parts of segmented controls and title strips,
// and the texts widgets paint themselves (platform::ui::PaintsOwnText), with
// those of the windows over it (alerts, pickers) at their places. Texts
// hidden, disabled, scrolled or cut out of sight, covered by another widget
// or by a window over theirs are not read; nor are marks without a letter
// or digit.
QList<TextReading> textReadings(QWidget &window, const QImage &shot);

// Fails the running test on every text of the screen `screen` (the
// screenshot's path) that reads below its contrast (its colour's or its
// strokes'), but the pairs still known to read so (TextContrast.cpp), with
// a table of them.
// KOVA_CONTRAST_SURVEY=<file> adds each such text to <file> (screen, the
// colour's ratio and its need, the strokes' ratio and theirs, ink on
// background, text, widget and place) instead of failing;
// with KOVA_CONTRAST_SURVEY_ALL set as well, every text read.
void expectReadableTexts(QWidget &window, const QImage &shot, const QString &screen);

} // namespace kova::test
