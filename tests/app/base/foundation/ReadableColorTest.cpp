#include "app/base/foundation/ReadableColor.h"

#include <gtest/gtest.h>

namespace {

// The hue of a colour, in degrees.
double hueOf(const QColor &color)
{
    return color.toHsv().hueF() * 360;
}

// A colour that reads already is kept; one that does not is toned (darker
// on white, lighter on a dark ground) only as far as it must, keeping its
// hue.
TEST(ReadableColor, TonesAColourOnlyAsFarAsItMustToRead)
{
    const QColor blue(0, 122, 255);
    const QColor onWhite = ReadableColor::darkenedToRead(blue, Qt::white, 4.7);
    EXPECT_GE(ReadableColor::contrastRatio(onWhite, Qt::white), 4.7);
    EXPECT_LT(ReadableColor::contrastRatio(onWhite, Qt::white), 4.9) << "darkened further than it must be";
    EXPECT_NEAR(hueOf(onWhite), hueOf(blue), 1.0);

    const QColor magenta(255, 22, 227);
    const QColor purple(0xb3, 0x3b, 0xb7); // the art behind the Events title, where the magenta read 1.53
    const QColor onPurple = ReadableColor::lightenedToRead(magenta, purple, 3.0);
    EXPECT_GE(ReadableColor::contrastRatio(onPurple, purple), 3.0);
    EXPECT_LT(ReadableColor::contrastRatio(onPurple, purple), 3.2) << "paled further than it must be";
    EXPECT_NEAR(hueOf(onPurple), hueOf(magenta), 1.0);

    // As the screen shows them, in whole 8-bit channels, the tones still
    // read: the Events filter's Done, the header tone on the highlight, came
    // out at 4.506 in finer channels and 4.49 on the screen.
    const QColor tone = ReadableColor::darkenedToRead(QColor(171, 74, 187), magenta, 4.5);
    EXPECT_GE(ReadableColor::contrastRatio(QColor::fromRgb(tone.rgb()), magenta), 4.5);
    const QColor pale = ReadableColor::lightenedToRead(magenta, purple, 3.0);
    EXPECT_GE(ReadableColor::contrastRatio(QColor::fromRgb(pale.rgb()), purple), 3.0);

    EXPECT_EQ(ReadableColor::lightenedToRead(Qt::white, purple, 3.0), QColor(Qt::white));
    EXPECT_EQ(ReadableColor::darkenedToRead(Qt::black, Qt::white, 4.5), QColor(Qt::black));
}

} // namespace
