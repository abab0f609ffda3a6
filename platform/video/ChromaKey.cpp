#include "platform/video/ChromaKey.h"

#include <algorithm>
#include <cmath>

namespace platform::video {
namespace {

// Luma weights and the Cr/Cb scales of the key (the values the trainer videos
// were tuned with).
constexpr float kLumaRed = 0.2989f;
constexpr float kLumaGreen = 0.5866f;
constexpr float kLumaBlue = 0.1145f;
constexpr float kCrScale = 0.7132f;
constexpr float kCbScale = 0.5647f;

struct Chroma
{
    float cr;
    float cb;
};

Chroma chromaOf(float red, float green, float blue)
{
    const float luma = kLumaRed * red + kLumaGreen * green + kLumaBlue * blue;
    return {kCrScale * (red - luma), kCbScale * (blue - luma)};
}

// Cr and Cb are linear in the channels, so each is three multiplications of
// the 0-255 channel values.
struct ChromaWeights
{
    float crR, crG, crB, cbR, cbG, cbB;
};

constexpr ChromaWeights kWeights{
    kCrScale * (1.0f - kLumaRed) / 255.0f, -kCrScale * kLumaGreen / 255.0f, -kCrScale * kLumaBlue / 255.0f,
    -kCbScale * kLumaRed / 255.0f,         -kCbScale * kLumaGreen / 255.0f, kCbScale * (1.0f - kLumaBlue) / 255.0f,
};

QRgb scaled(QRgb pixel, float coverage)
{
    const auto scale = [coverage](int channel) { return int(std::lround(channel * coverage)); };
    return qRgba(scale(qRed(pixel)), scale(qGreen(pixel)), scale(qBlue(pixel)), scale(qAlpha(pixel)));
}

} // namespace

QImage applyChromaKey(const QImage &frame, const ChromaKey &key)
{
    if (frame.isNull())
        return {};

    // RGB32 pixels are opaque premultiplied pixels already; anything else is
    // converted once.
    const QImage source = (frame.format() == QImage::Format_RGB32 ||
                           frame.format() == QImage::Format_ARGB32_Premultiplied)
        ? frame
        : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const Chroma keyChroma = chromaOf(key.red, key.green, key.blue);
    const float lower = std::max(0.0f, key.thresholdSensitivity);
    const float upper = lower + std::max(0.0f, key.smoothing);
    const float lowerSquared = lower * lower;
    const float upperSquared = upper * upper;

    QImage keyed(source.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = in[x];
            const int alpha = qAlpha(pixel);
            if (alpha == 0) {
                out[x] = 0;
                continue;
            }
            const QRgb colour = alpha == 255 ? pixel : qUnpremultiply(pixel);
            const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
            const float dCr = kWeights.crR * r + kWeights.crG * g + kWeights.crB * b - keyChroma.cr;
            const float dCb = kWeights.cbR * r + kWeights.cbG * g + kWeights.cbB * b - keyChroma.cb;
            const float distanceSquared = dCr * dCr + dCb * dCb;

            // Most pixels are clearly kept or clearly keyed; only the edge
            // band needs the square root.
            if (distanceSquared >= upperSquared) {
                out[x] = pixel;
            } else if (distanceSquared <= lowerSquared) {
                out[x] = 0;
            } else {
                const float t = (std::sqrt(distanceSquared) - lower) / (upper - lower);
                out[x] = scaled(pixel, t * t * (3.0f - 2.0f * t));
            }
        }
    }
    return keyed;
}

} // namespace platform::video
