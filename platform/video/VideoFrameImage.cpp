/*
 * Turns a video frame into an image by mapping it, choosing a path by pixel format, and copying or
 * converting the pixels before the mapping ends. The 4:2:0 layouts share one loop: each is
 * described by two chroma pointers, their strides and a step, and the colour matrix is worked out
 * once per frame. isConvertedHere has to agree with convertMapped, since a format accepted by the
 * first but not handled by the second would give a null image.
 */
#include "platform/video/VideoFrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>
#include <cmath>

namespace platform::video {

namespace {

// YCbCr to RGB in 16.16 fixed point: R = Y + rV·V, G = Y - gU·U - gV·V,
// B = Y + bU·U, with Y and the chroma offsets and scales of the range.
struct Matrix
{
    int yOffset;
    int yScale;
    int rV;
    int gU;
    int gV;
    int bU;
};

// Derives the factors from the luma weights kr and kb, with kg as the remainder to 1. For
// video-range BT.601, rV is 2 × 0.701 × 255/224, about 1.596, stored as 104597.
Matrix matrixFor(const QVideoFrameFormat &format)
{
    double kr = 0.299;
    double kb = 0.114;
    switch (format.colorSpace()) {
    case QVideoFrameFormat::ColorSpace_BT709:
        kr = 0.2126;
        kb = 0.0722;
        break;
    case QVideoFrameFormat::ColorSpace_BT2020:
        kr = 0.2627;
        kb = 0.0593;
        break;
    default:
        break;
    }
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    // Video range has 219 luma steps above 16 and 224 chroma steps; both are stretched to 255.
    const double yScale = full ? 1.0 : 255.0 / 219.0;
    const double cScale = full ? 1.0 : 255.0 / 224.0;
    const double kg = 1.0 - kr - kb;
    const auto fixed = [](double value) { return int(std::lround(value * 65536.0)); };
    return {full ? 0 : 16,
            fixed(yScale),
            fixed(2.0 * (1.0 - kr) * cScale),
            fixed(2.0 * kb * (1.0 - kb) / kg * cScale),
            fixed(2.0 * kr * (1.0 - kr) / kg * cScale),
            fixed(2.0 * (1.0 - kb) * cScale)};
}

// Adding 32768, half of 65536, rounds to the nearest integer. The clamp is needed because valid
// input can overshoot: video-range luma 255 without chroma gives 239 × 76309, which rounds to 278
// and becomes 255.
inline int clampByte(int fixedValue)
{
    return std::clamp((fixedValue + 32768) >> 16, 0, 255);
}

// Where the chroma of a 4:2:0 frame lies: separate U and V planes, or one
// plane of interleaved pairs (U first for NV12, V first for NV21).
struct ChromaPlanes
{
    const uchar *u;
    const uchar *v;
    int uStride;
    int vStride;
    int step; // bytes from one chroma sample to the next in a row
};

QImage convert420(const QVideoFrame &frame, const ChromaPlanes &chroma)
{
    const int width = frame.width();
    const int height = frame.height();
    const Matrix m = matrixFor(frame.surfaceFormat());
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const uchar *luma = frame.bits(0);
    const int lumaStride = frame.bytesPerLine(0);
    for (int y = 0; y < height; ++y) {
        const uchar *yRow = luma + y * lumaStride;
        // One chroma sample serves a 2 by 2 block: rows 4 and 5 both read chroma row 2, and column
        // 5 reads byte 2 at step 1 or byte 4 at step 2.
        const uchar *uRow = chroma.u + (y / 2) * chroma.uStride;
        const uchar *vRow = chroma.v + (y / 2) * chroma.vStride;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int luminance = (yRow[x] - m.yOffset) * m.yScale;
            const int u = uRow[(x / 2) * chroma.step] - 128;
            const int v = vRow[(x / 2) * chroma.step] - 128;
            out[x] = qRgb(clampByte(luminance + m.rV * v), clampByte(luminance - m.gU * u - m.gV * v),
                          clampByte(luminance + m.bU * u));
        }
    }
    return image;
}

// The frame, mapped for reading; converts what it can.
QImage convertMapped(const QVideoFrame &frame)
{
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    const QImage::Format rgb = QVideoFrameFormat::imageFormatFromPixelFormat(format);
    if (rgb != QImage::Format_Invalid) {
        // A copy either way: the view's bytes go with the mapping.
        const QImage view(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), rgb);
        return rgb == QImage::Format_RGB32 ? view.copy() : view.convertToFormat(QImage::Format_RGB32);
    }
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
        // The plane count is checked before planes 1 and 2 are used; a mismatch falls through to
        // the null image.
        if (frame.planeCount() == 3)
            return convert420(frame, {frame.bits(1), frame.bits(2), frame.bytesPerLine(1), frame.bytesPerLine(2), 1});
        break;
    case QVideoFrameFormat::Format_YV12:
        // YV12 stores V before U, so planes 1 and 2 change places.
        if (frame.planeCount() == 3)
            return convert420(frame, {frame.bits(2), frame.bits(1), frame.bytesPerLine(2), frame.bytesPerLine(1), 1});
        break;
    case QVideoFrameFormat::Format_NV12:
        // U and V share plane 1, with V one byte after U, hence the offset pointer and the step of
        // 2.
        if (frame.planeCount() == 2)
            return convert420(frame, {frame.bits(1), frame.bits(1) + 1, frame.bytesPerLine(1), frame.bytesPerLine(1), 2});
        break;
    case QVideoFrameFormat::Format_NV21:
        if (frame.planeCount() == 2)
            return convert420(frame, {frame.bits(1) + 1, frame.bits(1), frame.bytesPerLine(1), frame.bytesPerLine(1), 2});
        break;
    default:
        break;
    }
    return {};
}

bool isConvertedHere(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YV12:
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
        return true;
    default:
        return QVideoFrameFormat::imageFormatFromPixelFormat(format) != QImage::Format_Invalid;
    }
}

} // namespace

QImage imageOfVideoFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return {};
    if (!isConvertedHere(frame.pixelFormat()))
        return frame.toImage();
    // map() is not const, so it is called on a copy of the handle, which refers to the same frame
    // data.
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly))
        return {};
    QImage image = convertMapped(mapped);
    mapped.unmap();
    return image;
}

} // namespace platform::video
