/*
 * Checks the keying of single pixels, ramps and whole frames: the farther a colour lies from the
 * key colour, the higher its alpha, with a fade in between. The small helpers wrap one colour in a
 * 1 by 1 image and read the result back; the ramps show how neighbouring distances relate. Results
 * are premultiplied, so their colour channels are already scaled by alpha.
 */
#include "platform/video/ChromaKey.h"

#include <gtest/gtest.h>

using platform::video::ChromaKey;
using platform::video::applyChromaKey;

namespace {

QImage onePixel(QRgb pixel, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(1, 1, format);
    image.setPixel(0, 0, pixel);
    return image;
}

QRgb keyedPixel(QRgb pixel, const ChromaKey &key = {})
{
    return applyChromaKey(onePixel(pixel), key).pixel(0, 0);
}

// One colour with the lowest and highest alpha allowed, both inclusive. A minAlpha of 255 or a
// maxAlpha of 0 also turns on the exact comparison of the whole pixel.
struct ColourCase
{
    const char *name;
    QRgb colour;
    int minAlpha;
    int maxAlpha;
};

class ChromaKeyColour : public testing::TestWithParam<ColourCase> {};

// Far from green: the pixel is kept bit for bit. Green: gone. In between: the
// smoothed edge, anchored by a value worked out by hand from the YCbCr
// distance (light green lies at 0.268, alpha = smoothstep(0.15, 0.45, 0.268)).
TEST_P(ChromaKeyColour, AlphaFollowsTheDistanceFromGreen)
{
    const ColourCase &c = GetParam();
    const QRgb keyed = keyedPixel(c.colour);
    EXPECT_GE(qAlpha(keyed), c.minAlpha);
    EXPECT_LE(qAlpha(keyed), c.maxAlpha);
    if (c.minAlpha == 255) {
        EXPECT_EQ(keyed, c.colour) << "a kept colour is copied exactly";
    }
    if (c.maxAlpha == 0) {
        EXPECT_EQ(keyed, 0u) << "a keyed pixel is fully transparent black";
    }
    // Premultiplied: no channel exceeds the alpha.
    EXPECT_LE(qRed(keyed), qAlpha(keyed));
    EXPECT_LE(qGreen(keyed), qAlpha(keyed));
    EXPECT_LE(qBlue(keyed), qAlpha(keyed));
}

// LightGreenEdge by the numbers: t = (0.268 - 0.15) / 0.3 = 0.393, and t * t * (3 - 2t) = 0.342.
// Times 255 that is about 87, with one step of rounding allowed to either side.
INSTANTIATE_TEST_SUITE_P(
    Colours, ChromaKeyColour,
    testing::Values(ColourCase{"PureGreen", qRgb(0, 255, 0), 0, 0},
                    ColourCase{"NearGreen", qRgb(10, 245, 12), 0, 0},
                    ColourCase{"White", qRgb(255, 255, 255), 255, 255},
                    ColourCase{"Black", qRgb(0, 0, 0), 255, 255},
                    ColourCase{"Red", qRgb(255, 0, 0), 255, 255},
                    ColourCase{"Blue", qRgb(0, 0, 255), 255, 255},
                    ColourCase{"Skin", qRgb(224, 172, 140), 255, 255},
                    ColourCase{"LightGreenEdge", qRgb(128, 255, 128), 86, 88}),
    [](const testing::TestParamInfo<ColourCase> &info) { return std::string(info.param.name); });

TEST(ChromaKey, AlphaRisesSmoothlyFromGreenToWhite)
{
    QImage ramp(64, 1, QImage::Format_RGB32);
    for (int x = 0; x < ramp.width(); ++x) {
        // Runs from 0 at x 0 to 255 at x 63, both exactly; x 31 gives 7905 / 63, cut to 125. Green
        // stays at 255, so the ramp leads from pure green to white.
        const int v = x * 255 / (ramp.width() - 1);
        ramp.setPixel(x, 0, qRgb(v, 255, v));
    }
    const QImage keyed = applyChromaKey(ramp);

    // Below any alpha, so the first pixel passes with 0.
    int previous = -1;
    int partial = 0;
    for (int x = 0; x < keyed.width(); ++x) {
        const int alpha = qAlpha(keyed.pixel(x, 0));
        EXPECT_GE(alpha, previous) << "at x " << x;
        previous = alpha;
        // The condition adds 1 for a pixel that is neither gone nor fully kept.
        partial += alpha > 0 && alpha < 255;
    }
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(63, 0)), 255);
    EXPECT_GE(partial, 10) << "the edge band fades over several steps";
}

TEST(ChromaKey, KeepsTransparencyAndSizeOfAnyInputFormat)
{
    QImage frame(3, 2, QImage::Format_ARGB32);
    frame.fill(qRgba(255, 0, 0, 128));        // half-transparent red: kept
    frame.setPixel(1, 0, qRgba(0, 255, 0, 128)); // half-transparent green: keyed
    frame.setPixel(2, 0, qRgba(0, 0, 0, 0));
    const QImage keyed = applyChromaKey(frame);

    ASSERT_EQ(keyed.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(keyed.size(), frame.size());
    // The kept pixel keeps its alpha of 128 but is stored premultiplied, so the input is converted
    // the same way before comparing; red 255 becomes 128.
    EXPECT_EQ(keyed.pixel(0, 0), frame.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(0, 0));
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 128);
    EXPECT_EQ(qAlpha(keyed.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(2, 0)), 0);
    // A null image gives a null image back.
    EXPECT_TRUE(applyChromaKey(QImage()).isNull());
}

TEST(ChromaKey, WithoutSmoothingTheEdgeIsHard)
{
    ChromaKey hard;
    // Leaves no band between gone and kept, so each pixel has to fall on one side or the other.
    hard.smoothing = 0.0f;
    QImage ramp(64, 1, QImage::Format_RGB32);
    for (int x = 0; x < ramp.width(); ++x)
        ramp.setPixel(x, 0, qRgb(x * 4, 255, x * 4));
    const QImage keyed = applyChromaKey(ramp, hard);
    for (int x = 0; x < keyed.width(); ++x) {
        const int alpha = qAlpha(keyed.pixel(x, 0));
        EXPECT_TRUE(alpha == 0 || alpha == 255) << "x " << x << " alpha " << alpha;
    }
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    // The last pixel is qRgb(252, 255, 252), not quite white, and still far enough from green to
    // be kept whole.
    EXPECT_EQ(qAlpha(keyed.pixel(63, 0)), 255);
}

TEST(ChromaKey, AnotherKeyColourLeavesGreenAlone)
{
    // The last three values make blue the key colour. Green, which the default key removes, must
    // then come through bit for bit.
    const ChromaKey blueScreen{0.15f, 0.3f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(qAlpha(keyedPixel(qRgb(0, 0, 255), blueScreen)), 0);
    EXPECT_EQ(keyedPixel(qRgb(0, 255, 0), blueScreen), qRgb(0, 255, 0));
}

} // namespace
