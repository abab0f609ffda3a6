/*
 * Supplies the camera driver and implements it over Qt Multimedia. create() prefers a factory set
 * for tests and otherwise makes the Qt driver. start() builds the camera objects under one parent
 * and turns their signals into calls of the stored event callbacks, with video frames converted to
 * images on the way. stop() halts the camera and empties the callbacks, while the destructor
 * leaves the deletion of the objects to their own thread.
 */
#include "platform/photos/QtCameraDriver.h"

#include "platform/video/VideoFrameImage.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform::photos {

namespace {

CameraDriver::Factory &factory()
{
    // A local static is built on first use, so it is ready even if called while other globals are
    // being set up. An empty factory means the Qt driver.
    static CameraDriver::Factory made;
    return made;
}

} // namespace

std::unique_ptr<CameraDriver> CameraDriver::create()
{
    if (factory())
        return factory()();
    return std::make_unique<QtCameraDriver>();
}

void CameraDriver::setFactoryForTesting(Factory made)
{
    factory() = std::move(made);
}

QtCameraDriver::~QtCameraDriver()
{
    // Let go of on the media thread, unless that thread was given up as
    // stuck: then the camera is not touched from here.
    if (m_objects && m_objects->thread() == QThread::currentThread())
        stop();
    // Deleted by the thread they live on, whichever thread lets go of us.
    if (m_objects)
        m_objects->deleteLater();
}

bool QtCameraDriver::hasVideoInput()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

void QtCameraDriver::start(Events events)
{
    // A driver builds its objects once; a second call changes nothing, not even the callbacks.
    if (m_objects)
        return;
    m_events = std::move(events);
    // Belongs to the calling thread, as do the children made below. As the context of each
    // connection it also makes the callbacks run on that thread, and its deletion ends them.
    m_objects = new QObject;
    m_camera = new QCamera(QMediaDevices::defaultVideoInput(), m_objects);
    m_session = new QMediaCaptureSession(m_objects);
    m_capture = new QImageCapture(m_objects);
    m_sink = new QVideoSink(m_objects);
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_capture);
    m_session->setVideoSink(m_sink);

    const auto failed = [this] {
        if (m_events.failed)
            m_events.failed();
    };
    QObject::connect(m_camera, &QCamera::errorOccurred, m_objects, failed);
    QObject::connect(m_capture, &QImageCapture::errorOccurred, m_objects, failed);
    QObject::connect(m_sink, &QVideoSink::videoFrameChanged, m_objects, [this](const QVideoFrame &frame) {
        if (m_events.frame)
            m_events.frame(platform::video::imageOfVideoFrame(frame));
    });
    // The full frame, not the preview of imageCaptured.
    QObject::connect(m_capture, &QImageCapture::imageAvailable, m_objects, [this](int, const QVideoFrame &frame) {
        if (m_events.captured)
            m_events.captured(platform::video::imageOfVideoFrame(frame));
    });
    QObject::connect(m_capture, &QImageCapture::readyForCaptureChanged, m_objects, [this](bool ready) {
        if (m_events.readyForCapture)
            m_events.readyForCapture(ready);
    });
    m_camera->start();
}

void QtCameraDriver::capture()
{
    // A request made while the camera is not ready is dropped without an event.
    if (m_capture && m_capture->isReadyForCapture())
        m_capture->capture();
}

void QtCameraDriver::stop()
{
    if (m_camera)
        m_camera->stop();
    // A signal delivered after this finds empty callbacks and does nothing.
    m_events = {};
}

} // namespace platform::photos
