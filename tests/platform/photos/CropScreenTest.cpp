// The square crop screen: where drags and wheel turns leave the square, what
// Done and Cancel report, and how the screen looks.

#include "platform/dispatch/ManualClock.h"
#include "platform/photos/ImageCropViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace platform::photos;

namespace {

// 400 × 200: red left half, blue right half.
QImage halvesPicture()
{
    // Pure red and blue meet at x = 200, so one pixel tells which half a crop came from, and RGB32
    // has no alpha to blend the colours.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 200; x < image.width(); ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}

// The square of a 320 × 568 window: 280 wide, centred above the bar.
const QRectF kSquare(20, 119, 280, 280);

// One move on a fresh geometry and the crop it must leave, in picture pixels and not view points.
struct GeometryCase
{
    const char *name;
    std::function<void(CropGeometry &)> act;
    QRect expected;
};

class CropGeometryTest : public ::testing::TestWithParam<GeometryCase>
{
};

// Each case starts from a new geometry, so no move carries over to the next. The crop is checked
// in picture pixels and the cover in view points, because a rounded crop could look right while a
// strip of the square lay bare.
TEST_P(CropGeometryTest, TheSquareAlwaysCoversRealPixels)
{
    CropGeometry geometry(QSize(400, 200), kSquare);
    GetParam().act(geometry);
    EXPECT_EQ(geometry.cropRect(), GetParam().expected);
    EXPECT_TRUE(geometry.imageRect().contains(kSquare)) << "the picture covers the square";
}

// The picture's 200-pixel side fills the 280-point square at scale 280 / 200 = 1.4, leaving a 200
// × 200 crop at x = (400 - 200) / 2 = 100. A drag of -140 points moves it 140 / 1.4 = 100 pixels
// to the right. Doubling the scale halves the crop to 100, and a factor of 100 is held at a crop
// of 32: around the centre (200, 100) that starts at (184, 84).
INSTANTIATE_TEST_SUITE_P(
    Moves, CropGeometryTest,
    ::testing::Values(
        GeometryCase{"StartsCentredOnTheShortSide", [](CropGeometry &) {}, QRect(100, 0, 200, 200)},
        GeometryCase{"DragMovesByViewPointsOverTheScale", [](CropGeometry &g) { g.panBy({-140, 0}); },
                     QRect(200, 0, 200, 200)},
        GeometryCase{"DragStopsAtThePictureEdge", [](CropGeometry &g) { g.panBy({1000, -1000}); },
                     QRect(0, 0, 200, 200)},
        GeometryCase{"ZoomInAboutTheCentre", [](CropGeometry &g) { g.zoomBy(2, kSquare.center()); },
                     QRect(150, 50, 100, 100)},
        GeometryCase{"ZoomKeepsThePointUnderThePointer", [](CropGeometry &g) { g.zoomBy(2, kSquare.topLeft()); },
                     QRect(100, 0, 100, 100)},
        GeometryCase{"ZoomOutStopsWhereThePictureStillCovers", [](CropGeometry &g) { g.zoomBy(0.1, {0, 0}); },
                     QRect(100, 0, 200, 200)},
        GeometryCase{"ZoomInStopsAtTheSmallestCrop", [](CropGeometry &g) { g.zoomBy(100, kSquare.center()); },
                     QRect(184, 84, 32, 32)},
        GeometryCase{"ANonsenseFactorChangesNothing",
                     [](CropGeometry &g) { g.zoomBy(std::numeric_limits<double>::quiet_NaN(), {0, 0}); },
                     QRect(100, 0, 200, 200)}),
    [](const auto &info) { return std::string(info.param.name); });

// Keeps each answer in order instead of closing the screen, so a test can count the answers and
// see that the screen stays up. Entry i of the three lists belongs to the same Done.
class RecordingCropDelegate : public ImageCropViewControllerDelegate
{
public:
    QList<QImage> images;
    QList<QRect> rects;
    QList<int> angles;
    int cancels = 0;
    void cropViewController(ImageCropViewController *, const QImage &image, const QRect &rect, int angle) override
    {
        images << image;
        rects << rect;
        angles << angle;
    }
    void cropViewControllerDidCancel(ImageCropViewController *) override { ++cancels; }
};

class CropScreenTest : public ::testing::Test
{
protected:
    // Declared first, so the manual clock is in place before the window and controllers are built
    // and goes only after they are destroyed.
    platform::ScopedManualClock clock;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<RecordingCropDelegate> delegate = std::make_shared<RecordingCropDelegate>();
    std::shared_ptr<ImageCropViewController> crop = std::make_shared<ImageCropViewController>(halvesPicture());

    void SetUp() override
    {
        // The expected points hold only at the design size, since the square's place follows from
        // the window's.
        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(root);
        window.show();
        crop->setDelegate(delegate);
        root->presentViewController(crop, true);
        settle();
        // A fatal failure here makes googletest skip the test body, so no test drags on a canvas
        // that never appeared.
        ASSERT_TRUE(crop->isOnScreen());
    }
    void TearDown() override
    {
        root->dismissViewControllerAnimated(false);
        settle();
    }
    // Moves the manual clock two seconds in four steps and runs Qt's events after each one, so
    // that work queued by a timer, and timers started by that work, also get their turn.
    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            clock.clock.advance(0.5);
            QCoreApplication::processEvents();
        }
    }
    void drag(QPoint from, QPoint to)
    {
        QWidget *canvas = crop->canvas();
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        // A move changes no button, hence NoButton, but the held buttons must still say left, or
        // it would read as a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    }
    void turnWheel(QPoint at, int angle)
    {
        QWidget *canvas = crop->canvas();
        // The turn goes in the angle delta, where 120 is one notch of a common wheel; the pixel
        // delta stays empty, as with a plain mouse.
        QWheelEvent wheel(QPointF(at), canvas->mapToGlobal(QPointF(at)), {}, QPoint(0, angle), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
    }
};

TEST_F(CropScreenTest, ADragThenDoneReportsTheSquareUnderIt)
{
    EXPECT_EQ(crop->geometry().cropSquare(), kSquare);
    // 140 points to the left at scale 1.4 is 100 pixels, which moves the crop from x = 100 to x =
    // 200, wholly into the blue half. That is why two opposite corners are enough to check the
    // picture.
    drag(QPoint(200, 200), QPoint(60, 200));
    QTest::mouseClick(crop->doneButton(), Qt::LeftButton);

    ASSERT_EQ(delegate->images.size(), 1);
    EXPECT_EQ(delegate->rects.first(), QRect(200, 0, 200, 200));
    EXPECT_EQ(delegate->angles.first(), 0);
    const QImage &image = delegate->images.first();
    ASSERT_EQ(image.size(), QSize(200, 200));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(199, 199), QColor(Qt::blue));
    EXPECT_TRUE(crop->isOnScreen()) << "the delegate decides when the screen goes";
}

TEST_F(CropScreenTest, TheWheelZoomsAboutThePointer)
{
    // Two notches in at the square's centre, then Done.
    turnWheel(kSquare.center().toPoint(), 240);
    // Two notches give 1.2 × 1.2 = 1.44, so the 200-pixel crop shrinks to about 138.9. The crop is
    // in whole pixels, hence the tolerance of one.
    crop->done();
    ASSERT_EQ(delegate->rects.size(), 1);
    const QRect rect = delegate->rects.first();
    EXPECT_EQ(rect.width(), rect.height());
    EXPECT_NEAR(rect.width(), 200 / 1.44, 1.0);
    EXPECT_NEAR(rect.center().x(), 200, 1.0);
    EXPECT_NEAR(rect.center().y(), 100, 1.0);
}

TEST_F(CropScreenTest, CancelReportsNoPicture)
{
    QTest::mouseClick(crop->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_TRUE(delegate->images.isEmpty());
}

TEST_F(CropScreenTest, Screenshot)
{
    // At scale 1.4 the picture is 560 points wide and spans x = -120 to 440, so it also lies
    // beside the square, while its height ends exactly at the square's top and bottom.
    const QImage shot = kova::test::screenImage(window);
    const QString dir = QStringLiteral(KOVA_SETTINGS_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/crop-screen.png")));
    // Takes view points and scales them to the image's own pixels, so the same coordinates work on
    // a high-density screen.
    const auto pixel = [&shot](int x, int y) {
        const int scale = int(shot.devicePixelRatio());
        return shot.pixelColor(x * scale, y * scale);
    };
    // Inside the square the picture as it is: red left of the middle, blue right.
    EXPECT_EQ(pixel(100, 260), QColor(Qt::red));
    EXPECT_EQ(pixel(220, 260), QColor(Qt::blue));
    // Beside the square the picture is dimmed; above it, plain black.
    const QColor dimmed = pixel(10, 260);
    // x = 10 lies left of the square, over the red half. A range is checked because only a clear
    // dimming matters, not its exact strength.
    EXPECT_GT(dimmed.red(), 60);
    EXPECT_LT(dimmed.red(), 140);
    EXPECT_EQ(pixel(160, 60), QColor(Qt::black));
    // The bar's buttons sit at its two ends, inside the window.
    EXPECT_LT(crop->cancelButton()->mapTo(&window, QPoint()).x(), 20);
    // Maps the button's right edge, not its origin, so the pair of checks places that edge between
    // 300 and 320.
    EXPECT_GT(crop->doneButton()->mapTo(&window, QPoint(crop->doneButton()->width(), 0)).x(), 300);
    EXPECT_LE(crop->doneButton()->mapTo(&window, QPoint(crop->doneButton()->width(), 0)).x(), 320);
}

} // namespace
