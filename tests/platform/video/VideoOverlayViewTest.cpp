#include "platform/video/VideoOverlayView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

using platform::video::VideoOverlayView;

namespace {

struct FillCase
{
    const char *name;
    QSizeF content;
    QRectF bounds;
    QRectF expected;
};

class AspectFill : public testing::TestWithParam<FillCase> {};

TEST_P(AspectFill, CoversTheBoundsCentredWithoutDistortion)
{
    const FillCase &c = GetParam();
    const QRectF drawn = VideoOverlayView::aspectFillRect(c.content, c.bounds);
    EXPECT_NEAR(drawn.x(), c.expected.x(), 1e-9);
    EXPECT_NEAR(drawn.y(), c.expected.y(), 1e-9);
    EXPECT_NEAR(drawn.width(), c.expected.width(), 1e-9);
    EXPECT_NEAR(drawn.height(), c.expected.height(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, AspectFill,
    testing::Values(
        // A 16:9 video on a portrait phone screen: full height, sides cropped.
        FillCase{"WideVideoTallHost", {640, 360}, {0, 0, 320, 568}, {-344.888888888889, 0, 1009.777777777778, 568}},
        // A portrait video on a wide card: full width, top and bottom cropped.
        FillCase{"TallVideoWideHost", {360, 640}, {0, 0, 400, 300}, {0, -205.555555555556, 400, 711.111111111111}},
        FillCase{"SameShapeScalesExactly", {160, 90}, {10, 20, 320, 180}, {10, 20, 320, 180}},
        FillCase{"SmallerHostShrinks", {1280, 720}, {0, 0, 64, 36}, {0, 0, 64, 36}},
        FillCase{"EmptyContentDrawsNothing", {0, 0}, {0, 0, 320, 568}, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<FillCase> &info) { return std::string(info.param.name); });

TEST(VideoOverlayView, CoversItsHostOnTopAndFollowsItsSize)
{
    QWidget host;
    host.resize(200, 100);
    host.show();
    VideoOverlayView view(&host);   // a child already, below the one made next
    new QWidget(&host);
    view.attachTo(&host);

    EXPECT_EQ(view.parentWidget(), &host);
    EXPECT_EQ(view.geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(host.children().last(), &view) << "raised above the host's other children";

    host.resize(300, 150);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.geometry(), QRect(0, 0, 300, 150));
    EXPECT_EQ(view.skipButton()->geometry(), QRect(0, 0, 300, 150));

    view.detach();
    EXPECT_EQ(view.parentWidget(), nullptr);
    EXPECT_FALSE(view.isVisible());
    host.resize(50, 50);
    EXPECT_EQ(view.size(), QSize(300, 150)) << "a detached layer no longer follows";
}

TEST(VideoOverlayView, SkipSwitchesTheButtonAndTouchPassThrough)
{
    VideoOverlayView view;
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(view.skipButton()->isHidden());

    view.setSkipEnabled(true);
    EXPECT_FALSE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(view.skipButton()->isHidden());

    view.setSkipEnabled(false);
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(view.skipButton()->isHidden());
}

// Paints itself red without touching its palette, so a child that filled
// its own background would show the inherited palette colour, not red.
class RedHost : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
};

// The host shows through where the frame was keyed out; elsewhere the frame
// covers it, scaled to fill.
TEST(VideoOverlayView, KeyedFramePaintsOverTheHostWithoutABackground)
{
    RedHost host;
    host.resize(40, 20);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::green);   // what a filled background would show
    host.setPalette(palette);

    // 2x1 frame: a transparent (keyed) left half, an opaque blue right half.
    QImage frame(2, 1, QImage::Format_ARGB32_Premultiplied);
    frame.setPixel(0, 0, 0);
    frame.setPixel(1, 0, qRgb(0, 0, 255));

    VideoOverlayView view;
    view.attachTo(&host);
    view.setFrame(frame);
    const QImage shot = host.grab().toImage();

    EXPECT_EQ(shot.pixelColor(5, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(35, 10), QColor(Qt::blue));
}

TEST(VideoOverlayView, FrameTargetDeliversOnTheMainThreadAndOutlivesTheView)
{
    auto view = std::make_unique<VideoOverlayView>();
    const auto target = view->frameTarget();
    QImage frame(1, 1, QImage::Format_RGB32);
    frame.fill(qRgb(7, 8, 9));

    target->newFrameReady(frame);
    EXPECT_TRUE(view->frame().isNull()) << "handed over through the main loop";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->frame().pixel(0, 0), qRgb(7, 8, 9));

    view.reset();
    target->newFrameReady(frame);
    QCoreApplication::sendPostedEvents(); // must not touch the deleted view
}

} // namespace
