#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace kova::test {

// sRGB relative luminance (0 black, 1 white) and the contrast of two
// colours (1 to 21, either way round), as readability guidelines take them.
double relativeLuminance(const QColor &color);
double contrastRatio(const QColor &a, const QColor &b);

// The least contrast text in `font` needs: 4.5:1, or 3:1 for large text
// (24 px and larger, or bold from 19 px).
double neededContrast(const QFont &font);

// How one text drawn on the screen reads.
struct TextReading
{
    QString text;
    QString who; // the widget that draws it
    QRect place; // in the screenshot's points
    QColor ink;
    QColor background;
    double ratio = 0;
    double needed = 0;
    bool readable() const { return ratio >= needed; }
};

// Ink and background of the text in `area` (the text's box with a margin,
// in the shot's points): the rim of the area (its outer two pixels) lies
// around the text, the inside holds it. The ink is the inside's colour that
// stands out most from the rim (the top 2 %, so a stray pixel does not
// count); the background the rim's colour that stands out least from the
// ink (past the lowest tenth, where a glyph may touch the rim). Over art or
// a gradient the background is thus where the text reads worst. Along the
// `cut` edges the text itself is cut off (scrolled under a bar): no rim is
// taken there, on its letters.
TextReading readingIn(const QImage &shot, const QRect &area, Qt::Edges cut = {});

// Every text `window` shows in `shot` (screenImage(window)), read from the
// drawn pixels: labels, buttons' titles, fields' text or placeholders,
// tab bar items, and the parts of segmented controls and title strips, with
// those of the windows over it (alerts, pickers) at their places. Texts
// hidden, disabled, scrolled or cut out of sight, covered by another widget
// or by a window over theirs are not read; nor are marks without a letter
// or digit.
QList<TextReading> textReadings(QWidget &window, const QImage &shot);

// Fails the running test on every text of the screen `screen` (the
// screenshot's path) that reads below its size's contrast, but the pairs
// still known to read so (TextContrast.cpp), with a table of them.
// KOVA_CONTRAST_SURVEY=<file> adds each such text to <file> (screen, ratio,
// needed, ink on background, text, widget and place) instead of failing;
// with KOVA_CONTRAST_SURVEY_ALL set as well, every text read.
void expectReadableTexts(QWidget &window, const QImage &shot, const QString &screen);

} // namespace kova::test
