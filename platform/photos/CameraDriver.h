#pragma once

#include <QImage>

#include <functional>
#include <memory>

namespace platform::photos {

// The system's camera as the viewfinder uses it. Listing the video inputs
// and starting one go through the media framework's device stack, which can
// take seconds (a device being probed, a busy camera service), so every call
// is made on the media thread (platform::audio::MediaThread, by
// CameraSession), never on the main thread, and the driver is destroyed
// there too.
//
// create() makes the driver over Qt Multimedia; tests install one of their
// own with setFactoryForTesting.
class CameraDriver
{
public:
    // What the running camera tells; called on the media thread.
    struct Events
    {
        std::function<void(const QImage &)> frame;       // a viewfinder picture
        std::function<void(bool)> readyForCapture;       // whether capture() can take one now
        std::function<void(const QImage &)> captured;    // the full frame of a capture
        std::function<void()> failed;                    // the camera or the capture failed
    };

    virtual ~CameraDriver() = default;

    // Whether the system lists a video input.
    virtual bool hasVideoInput() = 0;
    // Opens the default video input and starts it; `events` until stop().
    virtual void start(Events events) = 0;
    virtual void capture() = 0;
    virtual void stop() = 0;

    static std::unique_ptr<CameraDriver> create();
    using Factory = std::function<std::unique_ptr<CameraDriver>()>;
    // An empty factory puts the driver over Qt Multimedia back.
    static void setFactoryForTesting(Factory factory);
};

} // namespace platform::photos
