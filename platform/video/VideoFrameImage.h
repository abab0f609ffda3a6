#pragma once

#include <QImage>

class QVideoFrame;

namespace platform::video {

// The picture of a decoded frame as an opaque RGB32 image, converted on the
// CPU: planar and semi-planar 4:2:0 YUV (YUV420P, YV12, NV12, NV21) by the
// frame's colour space (BT.601 unless it says BT.709 or BT.2020) and range
// (video unless it says full), RGB formats by copying. Other formats go to
// QVideoFrame::toImage. A null image when the frame cannot be read.
//
// QVideoFrame::toImage converts through the GPU wherever the platform offers
// OpenGL: on a machine without a graphics card that sets up a software GL
// driver (some 80 MB and a thread a core) for the trainers' small frames.
// Safe on any thread.
QImage imageOfVideoFrame(const QVideoFrame &frame);

} // namespace platform::video
