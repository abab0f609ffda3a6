// The camera's screen with a camera that takes its time: the screen shows
// at once and says it is starting, the viewfinder fills once the camera
// runs, and no turn of the window's loop waits on the camera meanwhile.

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/photos/CameraDriver.h"
#include "platform/photos/CameraViewfinder.h"
#include "platform/photos/DesktopImagePickerController.h"
#include "platform/photos/PhotoSourceViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/LongestTurn.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/Screenshot.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform::photos;

namespace {

// A camera whose listing and start each take `delay` on the thread that
// calls them, as a device stack probing its devices does.
struct SlowCamera
{
    // Slept through separately by the listing and by the start, so a camera that goes through both
    // needs about 2.4 seconds before its first frame.
    std::chrono::milliseconds delay{1200};
    bool hasInput = true;
    QImage picture;
    // The flags and the driver count are atomic because drivers set them on their own thread while
    // the test reads them on the main thread.
    std::atomic<bool> stopped = false;
    std::atomic<bool> calledOnMainThread = false;
    std::atomic<bool> releasedOnMainThread = false;
    std::atomic<int> drivers = 0;
};

class SlowCameraDriver final : public CameraDriver
{
public:
    explicit SlowCameraDriver(std::shared_ptr<SlowCamera> camera) : m_camera(std::move(camera)) { ++m_camera->drivers; }
    ~SlowCameraDriver() override
    {
        // The flag is set before the count drops, so a test that has seen `drivers` reach 0 can
        // rely on `releasedOnMainThread`.
        if (platform::Dispatch::isMainThread())
            m_camera->releasedOnMainThread = true;
        --m_camera->drivers;
    }

    bool hasVideoInput() override
    {
        wait();
        return m_camera->hasInput;
    }
    void start(Events events) override
    {
        // The delay comes before any event, so the screen gets neither a picture nor leave to
        // capture while the camera starts. Both events are then sent from the calling thread.
        wait();
        m_events = std::move(events);
        m_events.frame(m_camera->picture);
        m_events.readyForCapture(true);
    }
    void capture() override
    {
        noteThread();
        // Answers within the call itself, on the caller's thread, and needs the events that
        // start() stored.
        m_events.captured(m_camera->picture);
    }
    void stop() override
    {
        noteThread();
        m_camera->stopped = true;
    }

private:
    void noteThread()
    {
        // The flag is only ever raised, so one call on the main thread at any point in a test
        // stays visible at the end.
        if (platform::Dispatch::isMainThread())
            m_camera->calledOnMainThread = true;
    }
    void wait()
    {
        noteThread();
        std::this_thread::sleep_for(m_camera->delay);
    }

    std::shared_ptr<SlowCamera> m_camera;
    Events m_events;
};

class PickerAnswers : public ImagePickerControllerDelegate
{
public:
    QList<QImage> images;
    int cancels = 0;
    QList<platform::Error> failures;

    void imagePickerController(ImagePickerController *, const QImage &image) override { images << image; }
    void imagePickerControllerDidCancel(ImagePickerController *) override { ++cancels; }
    void imagePickerControllerDidFail(ImagePickerController *, const platform::Error &error) override
    {
        failures << error;
    }
};

QImage cameraPicture()
{
    // One flat colour lets a test compare a single pixel of the screen with the camera's picture,
    // wherever the picture is cropped or scaled.
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 60));
    return image;
}

class SlowCameraTest : public ::testing::Test
{
protected:
    platform::ScopedManualClock clock;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<PickerAnswers> answers = std::make_shared<PickerAnswers>();
    std::shared_ptr<DesktopImagePickerController> picker = std::make_shared<DesktopImagePickerController>();
    std::shared_ptr<SlowCamera> camera = std::make_shared<SlowCamera>();

    void SetUp() override
    {
        camera->picture = cameraPicture();
        // The factory and each driver share ownership of the camera, so a driver still busy on
        // another thread never outlives it. It must be set before a test opens the camera, or the
        // real driver would be asked for.
        CameraDriver::setFactoryForTesting([camera = camera] { return std::make_unique<SlowCameraDriver>(camera); });
        window.resize(320, 568);
        window.setRootViewController(root);
        window.show();
    }
    // The order matters: the picker is let go first so that its driver can be released, then the
    // events run until the count is 0, and only then is the factory taken away.
    void TearDown() override
    {
        picker->dismissAnimated(false);
        picker.reset();
        // Every driver is let go of on the media thread before the next case.
        EXPECT_TRUE(QTest::qWaitFor([this] { return camera->drivers == 0; }, 10000));
        CameraDriver::setFactoryForTesting(nullptr);
        settle();
    }
    void settle()
    {
        // Moves the manual clock by 2 seconds in four steps, running the events after each so that
        // work queued by one step is done before the next. The camera sleeps in real time, so this
        // does not bring it any nearer to running.
        for (int round = 0; round < 4; ++round) {
            clock.clock.advance(0.5);
            QCoreApplication::processEvents();
        }
    }
    PhotoSourceViewController *openCamera()
    {
        picker->presentFromViewController(root.get(), ImagePickerControllerSourceType::Camera, answers);
        settle();
        // May be null, and the picker decides how long the screen lives, so tests check the
        // pointer before using it.
        return picker->screen();
    }
    void saveShot(const char *name)
    {
        // The folder macro must be a string literal, since it is joined to the file pattern at
        // compile time.
        kova::test::saveScreenImage(window, QStringLiteral(KOVA_SETTINGS_SCREENSHOT_DIR "/%1.png")
                                                .arg(QLatin1String(name)));
    }
};

TEST_F(SlowCameraTest, TheScreenOpensAtOnceAndFillsWhenTheCameraRuns)
{
    // Measuring starts before the camera is opened so that the opening counts too. A single camera
    // call on the main thread would make a turn of at least 1200 ms, far above the 250 ms allowed
    // below.
    kova::test::LongestTurn turns;
    PhotoSourceViewController *screen = openCamera();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->viewfinder(), nullptr);
    EXPECT_EQ(root->presentedViewController(), screen) << "the screen shows before the camera is found";
    EXPECT_TRUE(screen->viewfinder()->messageLabel()->isVisible());
    EXPECT_EQ(screen->viewfinder()->messageLabel()->text(), QStringLiteral("Starting the camera..."));
    EXPECT_FALSE(screen->takePhotoButton()->isEnabled());
    saveShot("photo-camera-starting");

    // Waits in real time while the events run, since the driver really sleeps.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->viewfinder()->showsPicture(); }, 10000));
    EXPECT_FALSE(screen->viewfinder()->messageLabel()->isVisible());
    EXPECT_TRUE(screen->takePhotoButton()->isEnabled());
    settle();
    const QImage shot = kova::test::screenImage(window);
    saveShot("photo-camera");
    const QPoint middle = screen->viewfinder()->mapTo(&window, screen->viewfinder()->rect().center());
    // The widget's point is in logical units and the image in device pixels, so it is scaled
    // first: at a ratio of 2, point (160, 200) is read at pixel (320, 400).
    EXPECT_EQ(shot.pixelColor((QPointF(middle) * shot.devicePixelRatio()).toPoint()), QColor(30, 140, 60)) << "the camera's picture";

    ASSERT_TRUE(kova::test::pressAtItsPlace(screen->takePhotoButton()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !answers->images.isEmpty(); }, 5000));
    // The picture is handed on at the camera's full size, not at that of the 320-wide window.
    EXPECT_EQ(answers->images.first().size(), QSize(640, 480));
    EXPECT_LT(turns.milliseconds(), 250) << "a turn of the window's loop waited on the camera";
    EXPECT_FALSE(camera->calledOnMainThread);
}

TEST_F(SlowCameraTest, NoCameraFoundEndsThePickAsNoCameraAndIsRemembered)
{
    // Must be set before the camera is opened, as the driver reads it at the end of its listing.
    camera->hasInput = false;
    kova::test::LongestTurn turns;
    ASSERT_NE(openCamera(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !answers->failures.isEmpty(); }, 10000));
    EXPECT_LT(turns.milliseconds(), 250) << "a turn of the window's loop waited on the camera";
    EXPECT_EQ(answers->failures.first().code, DesktopImagePickerController::CameraUnavailable);
    EXPECT_EQ(answers->failures.first().description, QStringLiteral("Your device doesn't have a camera."));
    // Answers from the last look instead of waiting for a new one, and also sets off the look that
    // the next step depends on.
    EXPECT_FALSE(picker->isSourceTypeAvailable(ImagePickerControllerSourceType::Camera));

    // A camera plugged in later is found by the look the question started.
    camera->hasInput = true;
    // Without the delay a fresh look ends quickly, and the repeated question below sees its result
    // well within 5 seconds.
    camera->delay = std::chrono::milliseconds(0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return picker->isSourceTypeAvailable(ImagePickerControllerSourceType::Camera); },
                                5000));
}

TEST_F(SlowCameraTest, CancelWhileTheCameraStartsEndsThePickAndStopsTheCameraOffTheWindow)
{
    kova::test::LongestTurn turns;
    PhotoSourceViewController *screen = openCamera();
    ASSERT_NE(screen, nullptr);
    // Pressed while the driver is still in its real-time sleep, as settle() moves only the manual
    // clock.
    ASSERT_TRUE(kova::test::pressAtItsPlace(screen->cancelButton()));
    settle();
    EXPECT_EQ(answers->cancels, 1);
    // The release happens later on another thread. Waiting for it first makes the flags below
    // final, so a late call on the main thread would not be missed.
    EXPECT_TRUE(QTest::qWaitFor([this] { return camera->drivers == 0; }, 10000));
    EXPECT_TRUE(camera->stopped);
    EXPECT_FALSE(camera->releasedOnMainThread);
    EXPECT_FALSE(camera->calledOnMainThread);
    EXPECT_LT(turns.milliseconds(), 250);
    EXPECT_TRUE(answers->images.isEmpty()) << "a picture after the cancel is not handed on";
}

} // namespace
