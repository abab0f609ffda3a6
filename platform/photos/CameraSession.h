#pragma once

#include "platform/photos/CameraDriver.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

namespace platform::audio {
class MediaThread;
}

namespace platform::photos {

// One opening of the camera, as the viewfinder screen sees it: open() looks
// for a video input and starts it on the media thread and returns at once;
// what comes of it arrives as signals on the main thread. Only the newest
// viewfinder picture is passed on, one at a time, so a slow window drops
// pictures instead of queueing them. Destroying the session stops the
// camera and lets go of the driver on the media thread.
class CameraSession : public QObject
{
    Q_OBJECT
public:
    explicit CameraSession(QObject *parent = nullptr);
    ~CameraSession() override;

    void open();
    void capture();

    // What the last look for a video input found (on the main thread):
    // nullopt before any.
    static std::optional<bool> lastListing();
    // Looks for a video input again in the background, so that a camera
    // plugged in after a look that found none is found.
    static void listAgain();

signals:
    void noCamera();
    void frame(const QImage &picture);
    void readyForCaptureChanged(bool ready);
    void captured(const QImage &picture);
    void failed();

private:
    static void setLastListing(bool found);

    std::shared_ptr<audio::MediaThread> m_thread;
    std::shared_ptr<CameraDriver> m_driver;
    std::shared_ptr<void> m_stuckObservation;
    // A viewfinder picture on its way to the main thread.
    std::shared_ptr<std::atomic<bool>> m_framePending = std::make_shared<std::atomic<bool>>(false);
};

} // namespace platform::photos
