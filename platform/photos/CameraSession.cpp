#include "platform/photos/CameraSession.h"

#include "platform/audio/MediaThread.h"
#include "platform/dispatch/Dispatch.h"

#include <QPointer>

#include <memory>

namespace platform::photos {

namespace {

std::optional<bool> &listing()
{
    static std::optional<bool> found;
    return found;
}

// Runs `then` on the main thread while the session is there.
// The session as the camera's thread holds it: shared, so that the many
// copies its callbacks take copy one pointer, never the guarded pointer
// itself (which GCC 12 misreads as a use after free).
using SessionGuard = std::shared_ptr<const QPointer<CameraSession>>;

void toSession(const SessionGuard &session, std::function<void(CameraSession &)> then)
{
    platform::Dispatch::runOnMainThread([session, then = std::move(then)] {
        if (*session)
            then(**session);
    });
}

} // namespace

CameraSession::CameraSession(QObject *parent)
    : QObject(parent)
{
}

CameraSession::~CameraSession()
{
    if (!m_driver)
        return;
    // The last reference goes with this call, on the media thread.
    m_thread->run(QStringLiteral("stop the camera"), [driver = std::move(m_driver)]() mutable {
        driver->stop();
        driver.reset();
    });
}

std::optional<bool> CameraSession::lastListing()
{
    return listing();
}

void CameraSession::setLastListing(bool found)
{
    listing() = found;
}

void CameraSession::listAgain()
{
    std::shared_ptr<CameraDriver> driver = CameraDriver::create();
    audio::MediaThread::shared()->run(QStringLiteral("list the cameras"), [driver]() mutable {
        const bool found = driver->hasVideoInput();
        driver.reset();
        platform::Dispatch::runOnMainThread([found] { setLastListing(found); });
    });
}

void CameraSession::open()
{
    if (m_driver)
        return;
    m_thread = audio::MediaThread::shared();
    m_driver = CameraDriver::create();
    const SessionGuard self = std::make_shared<const QPointer<CameraSession>>(this);
    m_stuckObservation = m_thread->observeStuck([self] {
        if (*self)
            emit (*self)->failed();
    });

    CameraDriver::Events events;
    events.frame = [self, pending = m_framePending](const QImage &picture) {
        if (pending->exchange(true))
            return;
        toSession(self, [pending, picture](CameraSession &session) {
            pending->store(false);
            emit session.frame(picture);
        });
    };
    events.readyForCapture = [self](bool ready) {
        toSession(self, [ready](CameraSession &session) { emit session.readyForCaptureChanged(ready); });
    };
    events.captured = [self](const QImage &picture) {
        toSession(self, [picture](CameraSession &session) { emit session.captured(picture); });
    };
    events.failed = [self] { toSession(self, [](CameraSession &session) { emit session.failed(); }); };

    m_thread->run(QStringLiteral("start the camera"), [driver = m_driver, events = std::move(events), self] {
        const bool found = driver->hasVideoInput();
        platform::Dispatch::runOnMainThread([self, found] {
            setLastListing(found);
            if (*self && !found)
                emit (*self)->noCamera();
        });
        if (!found)
            return;
        driver->start(events);
    });
}

void CameraSession::capture()
{
    if (m_driver)
        m_thread->run(QStringLiteral("take a picture"), [driver = m_driver] { driver->capture(); });
}

} // namespace platform::photos
