#pragma once

#include "platform/photos/CameraDriver.h"

#include <QPointer>

#include <atomic>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoSink;

namespace platform::photos {

// The camera over Qt Multimedia: the system's default video input in a
// capture session whose frames go to a video sink, turned into images on
// the CPU (platform::video::imageOfVideoFrame). Made, called and destroyed
// on the media thread, whose event loop delivers the camera's signals.
class QtCameraDriver final : public CameraDriver
{
public:
    QtCameraDriver() = default;
    ~QtCameraDriver() override;

    bool hasVideoInput() override;
    void start(Events events) override;
    void capture() override;
    void stop() override;

private:
    Events m_events;
    // The parent of the camera's objects.
    QPointer<QObject> m_objects;
    QCamera *m_camera = nullptr;
    QMediaCaptureSession *m_session = nullptr;
    QImageCapture *m_capture = nullptr;
    QVideoSink *m_sink = nullptr;
};

} // namespace platform::photos
