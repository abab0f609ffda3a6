#pragma once

#include <QImage>

namespace platform::video {

// The green-screen key: pixels whose chroma (the CbCr plane of YCbCr) lies
// within `thresholdSensitivity` of the key colour's become fully transparent,
// pixels beyond `thresholdSensitivity + smoothing` stay exactly as they were,
// and the band in between fades smoothly (smoothstep). Colour values are 0-1.
// Negative distances count as 0.
struct ChromaKey
{
    float thresholdSensitivity = 0.15f;
    float smoothing = 0.3f;
    float red = 0.0f;
    float green = 1.0f;
    float blue = 0.0f;
};

// `frame` keyed, as ARGB32 premultiplied: each pixel's four channels scaled by
// the key's coverage, so a replaced pixel is (0,0,0,0). Pixels that were
// already partly transparent are judged by their own colour. A null frame
// gives a null image. Pure; safe from any thread.
QImage applyChromaKey(const QImage &frame, const ChromaKey &key = {});

} // namespace platform::video
