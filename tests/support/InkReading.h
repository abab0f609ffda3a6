#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

// How a text reads on the pixels drawn: its ink, its background and their
// contrast, from a screenshot alone (TextContrast.h finds the texts of a
// window; the journeys read their screenshots with these too).
namespace kova::test {

// sRGB relative luminance (0 black, 1 white) and the contrast of two
// colours (1 to 21, either way round), as readability guidelines take them.
double relativeLuminance(const QColor &color);
double contrastRatio(const QColor &a, const QColor &b);

// The least contrast text in `font` needs: 4.5:1, or 3:1 for large text
// (24 px and larger, or bold from 19 px).
double neededContrast(const QFont &font);

// The least contrast the colour of text in `font` is held to: that of its
// size, and 4.7:1 for text under 14 px, whose thin strokes never show their
// full colour (a colour just at 4.5 reads below it as drawn).
double neededColourContrast(const QFont &font);

// How one text drawn on the screen reads.
struct TextReading
{
    QString text;
    QString who; // the widget that draws it
    QRect place; // in the screenshot's points
    QColor ink; // the text's colour: its strongest ink
    QColor background;
    double ratio = 0; // of ink on background
    double needed = 0; // of the colour, neededColourContrast
    // The ink its strokes show as drawn: the colour the strongest twentieth
    // of the letters' pixels reach (the full colour on wide strokes, less
    // on thin ones), held to the size's contrast, neededContrast.
    QColor strokes;
    double strokeRatio = 0;
    double strokesNeeded = 0;
    bool readable() const { return ratio >= needed && strokeRatio >= strokesNeeded; }
};

// Ink and background of the text in `area` (the text's box with a margin,
// in the shot's points): the rim of the area (its outer two pixels) lies
// around the text, the inside holds it. The ink is the inside's colour that
// stands out most from the rim (past the top half per cent, so a stray
// pixel does not count); the background the rim's colour that stands out least from the
// ink (past the lowest tenth, where a glyph may touch the rim). Over art or
// a gradient the background is thus where the text reads worst. The
// strokes are read from the inside's pixels that lie between background
// and ink, the letters as anti-aliasing draws them. Along the
// `cut` edges the text itself is cut off (scrolled under a bar): no rim is
// taken there, on its letters.
TextReading readingIn(const QImage &shot, const QRect &area, Qt::Edges cut = {});

// The height, in the shot's points, of the tallest band of rows of `area`
// holding the letters of `reading` (pixels at least half way from its
// background to its ink): a line's letters from the top of the tallest to
// the foot of the lowest.
int inkHeight(const QImage &shot, const QRect &area, const TextReading &reading);

} // namespace kova::test
