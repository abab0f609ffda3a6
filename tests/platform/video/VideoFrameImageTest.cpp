/*
 * Checks imageOfVideoFrame on small frames whose bytes are written by hand, so that no decoder is
 * needed. A helper fills the planes of a 4 x 4 frame in one of four 4:2:0 layouts, and the test
 * compares each converted pixel both with a fixed colour and with Qt's own conversion. A second
 * test covers full-range video, an RGB frame and an invalid frame.
 */
#include "platform/video/VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform::video;

namespace {

struct Yuv
{
    int y, u, v;
};

// A 4 x 4 frame of `format` whose 2 x 2 quarters are the four colours
// (top left, top right, bottom left, bottom right), written into its planes
// the way a decoder lays them out.
QVideoFrame quarteredFrame(QVideoFrameFormat::PixelFormat format, const Yuv (&quarters)[4],
                           QVideoFrameFormat::ColorRange range = QVideoFrameFormat::ColorRange_Video)
{
    QVideoFrameFormat surface(QSize(4, 4), format);
    surface.setColorSpace(QVideoFrameFormat::ColorSpace_BT601);
    surface.setColorRange(range);
    QVideoFrame frame(surface);
    // A frame that cannot be mapped comes back invalid, which the layout test catches with its
    // isValid() assertion.
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    // Maps a pixel to its quarter: (3, 1) gives (1 / 2) * 2 + 3 / 2 = 1, the top right one.
    const auto quarter = [&](int x, int y) { return quarters[(y / 2) * 2 + x / 2]; };
    // Brightness has one byte for each pixel. Rows are stepped by bytesPerLine, since a plane's
    // rows may be padded beyond the 4 visible bytes.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            frame.bits(0)[y * frame.bytesPerLine(0) + x] = uchar(quarter(x, y).y);
    for (int cy = 0; cy < 2; ++cy) {
        for (int cx = 0; cx < 2; ++cx) {
            // One colour sample serves a 2 x 2 block of pixels, here exactly one quarter, so no
            // two colours share a sample. Sample (1, 0) takes its values from pixel (2, 0),
            // quarter 1.
            const Yuv c = quarter(cx * 2, cy * 2);
            switch (format) {
            case QVideoFrameFormat::Format_YUV420P:
                frame.bits(1)[cy * frame.bytesPerLine(1) + cx] = uchar(c.u);
                frame.bits(2)[cy * frame.bytesPerLine(2) + cx] = uchar(c.v);
                break;
            // The same three planes as YUV420P, but with V before U.
            case QVideoFrameFormat::Format_YV12:
                frame.bits(1)[cy * frame.bytesPerLine(1) + cx] = uchar(c.v);
                frame.bits(2)[cy * frame.bytesPerLine(2) + cx] = uchar(c.u);
                break;
            // U and V share one plane in pairs: sample cx = 1 writes U to byte 2 of the row and V
            // to byte 3.
            case QVideoFrameFormat::Format_NV12:
                frame.bits(1)[cy * frame.bytesPerLine(1) + 2 * cx] = uchar(c.u);
                frame.bits(1)[cy * frame.bytesPerLine(1) + 2 * cx + 1] = uchar(c.v);
                break;
            case QVideoFrameFormat::Format_NV21:
                frame.bits(1)[cy * frame.bytesPerLine(1) + 2 * cx] = uchar(c.v);
                frame.bits(1)[cy * frame.bytesPerLine(1) + 2 * cx + 1] = uchar(c.u);
                break;
            default:
                break;
            }
        }
    }
    // The writing has to be finished before the frame is handed on to be mapped again for reading.
    frame.unmap();
    return frame;
}

// Allows each channel a difference of 2, as conversions round differently. Alpha is not compared.
bool nearColour(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) <= 2 && std::abs(qGreen(actual) - qGreen(expected)) <= 2
        && std::abs(qBlue(actual) - qBlue(expected)) <= 2;
}

// BT.601 video-range white, the trainers' green screen, red and a dark grey.
constexpr Yuv kQuarters[4] = {{235, 128, 128}, {145, 54, 34}, {81, 90, 240}, {40, 128, 128}};
// The dark grey, for example: Y 40 in video range gives (40 - 16) * 255 / 219, about 28, which is
// 0x1c in each channel.
constexpr QRgb kExpected[4] = {0xffffffff, 0xff00ff00, 0xffff0000, 0xff1c1c1c};

// Every 4:2:0 layout a decoder hands over comes out as the same picture,
// the same as Qt's own conversion draws it.
TEST(VideoFrameImage, FourTwoZeroFramesConvertOnTheCpuToTheirColours)
{
    for (const auto format : {QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_YV12,
                              QVideoFrameFormat::Format_NV12, QVideoFrameFormat::Format_NV21}) {
        SCOPED_TRACE(QVideoFrameFormat::pixelFormatToString(format).toStdString());
        const QVideoFrame frame = quarteredFrame(format, kQuarters);
        ASSERT_TRUE(frame.isValid());
        const QImage image = imageOfVideoFrame(frame);
        ASSERT_EQ(image.size(), QSize(4, 4));
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        // A second measure beside the fixed colours, taken from the very same frame.
        const QImage reference = frame.toImage();
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const QRgb pixel = image.pixel(x, y);
                EXPECT_TRUE(nearColour(pixel, kExpected[(y / 2) * 2 + x / 2]))
                    << "(" << x << ", " << y << ") is " << std::hex << pixel;
                EXPECT_TRUE(nearColour(pixel, reference.pixel(x, y)))
                    << "(" << x << ", " << y << ") is " << std::hex << pixel << ", Qt draws "
                    << reference.pixel(x, y);
            }
        }
    }
}

TEST(VideoFrameImage, FullRangeAndRgbFramesAndNoFrame)
{
    // Full range: Y 255 is white, Y 0 black.
    const QImage full =
        imageOfVideoFrame(quarteredFrame(QVideoFrameFormat::Format_NV12,
                                         {{255, 128, 128}, {0, 128, 128}, {255, 128, 128}, {0, 128, 128}},
                                         QVideoFrameFormat::ColorRange_Full));
    EXPECT_TRUE(nearColour(full.pixel(0, 0), 0xffffffff));
    // Pixel (3, 0) lies in the top right quarter, the second entry, whose Y is 0.
    EXPECT_TRUE(nearColour(full.pixel(3, 0), 0xff000000));

    // An RGB frame is copied, and outlives the frame's mapping.
    const auto rgbFormat = QVideoFrameFormat::pixelFormatFromImageFormat(QImage::Format_RGB32);
    ASSERT_NE(rgbFormat, QVideoFrameFormat::Format_Invalid);
    QVideoFrame rgb(QVideoFrameFormat(QSize(2, 1), rgbFormat));
    ASSERT_TRUE(rgb.map(QVideoFrame::WriteOnly));
    auto *row = reinterpret_cast<quint32 *>(rgb.bits(0));
    row[0] = 0xff112233;
    row[1] = 0xff445566;
    rgb.unmap();
    QImage copied = imageOfVideoFrame(rgb);
    // Lets go of the frame before the pixels are read; an image that only pointed into the frame's
    // memory would be left without it.
    rgb = QVideoFrame();
    ASSERT_EQ(copied.size(), QSize(2, 1));
    EXPECT_EQ(copied.pixel(0, 0), 0xff112233u);
    EXPECT_EQ(copied.pixel(1, 0), 0xff445566u);

    EXPECT_TRUE(imageOfVideoFrame(QVideoFrame()).isNull());
}

} // namespace
