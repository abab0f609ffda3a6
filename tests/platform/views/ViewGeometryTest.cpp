/*
 * Checks where the view layer places and paints content, and which widget a tap or a tag lookup
 * reaches. Pure geometry is compared as rectangles. Painting is checked by grabbing a widget into
 * an image and sampling pixels, so those tests never show a window. The hit-area tests share a
 * fixture that shows a parent widget and counts taps through a gesture recognizer, while mouse
 * events go to the widgets around the view. The image lookup tests depend on the process-wide main
 * bundle path.
 */
#include "platform/foundation/Bundle.h"
#include "platform/views/ContentMode.h"
#include "platform/views/HitArea.h"
#include "platform/views/ImageView.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/ViewLayer.h"
#include "platform/views/ViewTag.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// One row of the table below. The name becomes the last part of the test's name, so it must be
// unique in the table and hold only characters that GoogleTest accepts there.
struct ContentModeCase
{
    const char *name;
    ContentMode mode;
    QSizeF content;
    QRectF expected;
};

class ContentModeTest : public testing::TestWithParam<ContentModeCase>
{
};

// A 100 x 50 image in a 200 x 200 view at (10, 20).
const QRectF kBounds(10, 20, 200, 200);

TEST_P(ContentModeTest, PlacesContentInBounds)
{
    const ContentModeCase &c = GetParam();
    EXPECT_EQ(contentRect(c.mode, c.content, kBounds), c.expected);
}

// Fit takes the smaller of the ratios 200/100 and 200/50, so the image doubles to 200 x 100 and
// sits at y = 20 + (200 - 100) / 2 = 70. Fill takes the larger, 4, giving 400 x 200 at x = 10 +
// (200 - 400) / 2 = -90. The other modes keep the size and only move it: Right is at x = 10 + 200
// - 100 = 110. Empty content must give a default rectangle at the origin, not an empty one at the
// centre (110, 120).
INSTANTIATE_TEST_SUITE_P(
    Modes, ContentModeTest,
    testing::Values(
        ContentModeCase{"ScaleToFill", ContentMode::ScaleToFill, {100, 50}, kBounds},
        ContentModeCase{"AspectFitLetterboxes", ContentMode::ScaleAspectFit, {100, 50}, {10, 70, 200, 100}},
        ContentModeCase{"AspectFillOverflows", ContentMode::ScaleAspectFill, {100, 50}, {-90, 20, 400, 200}},
        ContentModeCase{"AspectFitUpscalesSmallContent", ContentMode::ScaleAspectFit, {20, 40}, {60, 20, 100, 200}},
        ContentModeCase{"Center", ContentMode::Center, {100, 50}, {60, 95, 100, 50}},
        ContentModeCase{"CenterOfLargerContent", ContentMode::Center, {300, 50}, {-40, 95, 300, 50}},
        ContentModeCase{"Top", ContentMode::Top, {100, 50}, {60, 20, 100, 50}},
        ContentModeCase{"Bottom", ContentMode::Bottom, {100, 50}, {60, 170, 100, 50}},
        ContentModeCase{"Left", ContentMode::Left, {100, 50}, {10, 95, 100, 50}},
        ContentModeCase{"Right", ContentMode::Right, {100, 50}, {110, 95, 100, 50}},
        ContentModeCase{"TopLeft", ContentMode::TopLeft, {100, 50}, {10, 20, 100, 50}},
        ContentModeCase{"TopRight", ContentMode::TopRight, {100, 50}, {110, 20, 100, 50}},
        ContentModeCase{"BottomLeft", ContentMode::BottomLeft, {100, 50}, {10, 170, 100, 50}},
        ContentModeCase{"BottomRight", ContentMode::BottomRight, {100, 50}, {110, 170, 100, 50}},
        ContentModeCase{"EmptyContent", ContentMode::Center, {0, 0}, {}}),
    [](const testing::TestParamInfo<ContentModeCase> &info) { return std::string(info.param.name); });

TEST(ImageViewTest, ImageRectFollowsContentModeAndImageScale)
{
    // 100 x 40 pixels at scale 2 are 50 x 20 points.
    QImage bitmap(100, 40, QImage::Format_ARGB32);
    bitmap.fill(Qt::red);
    ImageView view(Image(bitmap, 2.0));
    EXPECT_EQ(view.size(), QSize(50, 20)) << "a view made from an image takes its size in points";
    // From here the view is larger than its image. Centred, 50 x 20 points leave margins of (100 -
    // 50) / 2 = 25 and (100 - 20) / 2 = 40; fitted, they double to 100 x 40 with 30 points above.
    view.setGeometry(0, 0, 100, 100);
    view.setContentMode(ContentMode::Center);
    EXPECT_EQ(view.imageRect(), QRectF(25, 40, 50, 20));
    view.setContentMode(ContentMode::ScaleAspectFit);
    EXPECT_EQ(view.imageRect(), QRectF(0, 30, 100, 40));
}

TEST(ImageViewTest, DrawsItsImageWhereTheModePutsIt)
{
    QImage bitmap(10, 10, QImage::Format_ARGB32);
    bitmap.fill(Qt::blue);
    ImageView view;
    view.setImage(Image(bitmap));
    view.setGeometry(0, 0, 40, 40);
    view.setContentMode(ContentMode::TopLeft);
    const QImage shot = view.grab().toImage();
    // The unscaled image covers only pixels 0 to 9 in both directions. The second sample at (30,
    // 30) would be blue too if the mode stretched the image over the view.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_NE(shot.pixelColor(30, 30), QColor(Qt::blue));
}

TEST(ImageTest, NamedImagesComeFromTheAppPackage)
{
    const Image image = Image::named(QStringLiteral("alum_graybar"));
    // Stops the test here because two null images might compare equal, and the next check would
    // then prove nothing.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(Image::named(QStringLiteral("alum_graybar.png")), image);
    EXPECT_TRUE(Image::named(QStringLiteral("no_such_image")).isNull());
    EXPECT_TRUE(Image::named(QStringLiteral("../Info.plist")).isNull());
}

// Named images are kept once decoded, but per package, and an image that was
// missing is found once it is there.
TEST(ImageTest, NamedImagesAreKeptPerPackageAndMissingOnesAreLookedForAgain)
{
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    const auto addImage = [](const QTemporaryDir &package, const QColor &color) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(color);
        return image.save(package.filePath(QStringLiteral("swatch.png")));
    };

    platform::Bundle::setMainBundlePath(first.path());
    // This failed lookup comes before the file exists on purpose: if the miss were remembered, the
    // red swatch saved next would not be found.
    EXPECT_TRUE(Image::named(QStringLiteral("swatch")).isNull());
    ASSERT_TRUE(addImage(first, Qt::red));
    EXPECT_EQ(Image::named(QStringLiteral("swatch")).bitmap().pixelColor(0, 0), QColor(Qt::red));

    // Both packages hold the same file name, so blue after the switch shows that the red image
    // kept for the first package is not reused.
    ASSERT_TRUE(addImage(second, Qt::blue));
    platform::Bundle::setMainBundlePath(second.path());
    EXPECT_EQ(Image::named(QStringLiteral("swatch")).bitmap().pixelColor(0, 0), QColor(Qt::blue));
    platform::Bundle::setMainBundlePath({});
}

TEST(ViewStyleTest, PaintsRoundedBackgroundBorderGradientAndShadow)
{
    QWidget window;
    window.resize(100, 100);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    auto *view = new View(QRect(10, 10, 60, 40), &window);
    view->setPalette(QPalette(Qt::green));   // a square fill would show green in the cut corner
    view->setBackgroundColor(Qt::blue);
    view->setCornerRadius(10);
    view->setBorder(2, Qt::red);

    QImage shot = window.grab().toImage();
    // The corner's arc is centred on (20, 20) with radius 10; this pixel lies about 12 away,
    // outside the arc, so the window's white must show through.
    EXPECT_EQ(shot.pixelColor(11, 11), QColor(Qt::white)) << "the rounded corner is cut";
    EXPECT_EQ(shot.pixelColor(40, 30), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(40, 10), QColor(Qt::red)) << "the border lies inside the frame";

    view->setBorder(0, Qt::red);
    Gradient blackToGreen;
    blackToGreen.colors = {Qt::black, Qt::green};
    view->setGradient(blackToGreen);
    // The frame ends at y = 50, and an offset of 6 without blur carries the shadow to y = 56.
    // Hence (40, 53) is black and (40, 60) is white again. The window is grabbed, not the view,
    // since the shadow falls outside the view's own rectangle.
    ViewLayer::setShadow(view, {Qt::black, 1.0, {0, 6}, 0});
    shot = window.grab().toImage();
    EXPECT_LT(shot.pixelColor(40, 12).green(), 40) << "the gradient starts black at the top";
    EXPECT_GT(shot.pixelColor(40, 48).green(), 200) << "and ends green at the bottom";
    EXPECT_EQ(shot.pixelColor(40, 53), QColor(Qt::black)) << "the shadow shows below the frame";
    EXPECT_EQ(shot.pixelColor(40, 60), QColor(Qt::white));
}

// Hit areas: a button-like view 40 x 40 at (50, 50) in a 200 x 200 parent,
// with insets of -10 on every side.
class HitAreaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(200, 200);
        view = new ImageView(&parent);
        view->setGeometry(50, 50, 40, 40);
        HitArea::expand(view);
        addGestureRecognizer(view, new TapGestureRecognizer([this](GestureRecognizer &) { ++taps; }));
        parent.show();
    }

    QWidget parent;
    ImageView *view = nullptr;
    int taps = 0;
};

TEST_F(HitAreaTest, ContainsUsesInsetBoundsOnlyWhileVisible)
{
    // Points are in the view's own coordinates, where the enlarged area starts at x = -10. The
    // last argument says whether the view must also be enabled.
    EXPECT_TRUE(HitArea::contains(view, {-9, 20}, false));
    EXPECT_FALSE(HitArea::contains(view, {-11, 20}, false));
    view->setEnabled(false);
    EXPECT_TRUE(HitArea::contains(view, {-9, 20}, false)) << "image views ignore the enabled state";
    EXPECT_FALSE(HitArea::contains(view, {-9, 20}, true)) << "buttons need to be enabled";
    // Enabled again first, so that only hiding can explain the next refusal.
    view->setEnabled(true);
    view->hide();
    EXPECT_FALSE(HitArea::contains(view, {-9, 20}, false));
    EXPECT_EQ(HitArea::edgeInsets(view), EdgeInsets::uniform(-10));
}

TEST_F(HitAreaTest, TapOutsideTheFrameButInsideTheInsetsReachesTheView)
{
    QTest::mouseClick(&parent, Qt::LeftButton, {}, QPoint(41, 70)); // 9 points left of the frame
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(&parent, Qt::LeftButton, {}, QPoint(39, 70)); // 11 points away
    EXPECT_EQ(taps, 1);
}

TEST_F(HitAreaTest, TapLandingOnAnIgnoringSiblingIsHandedOn)
{
    // A label beside the view ignores the press, which travels to the parent.
    auto *label = new QLabel(QStringLiteral("caption"), &parent);
    // The label spans x = 0 to 44 of the parent and overlaps the hit area, which starts at 40. The
    // click at (43, 20) in the label is (43, 70) in the parent, 7 points left of the view's frame.
    label->setGeometry(0, 50, 45, 40);
    label->show();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(43, 20));
    EXPECT_EQ(taps, 1);
}

TEST_F(HitAreaTest, FollowsTheViewToANewParent)
{
    QWidget other;
    other.resize(200, 200);
    // QWidget::setParent hides the widget, and a hidden view takes no taps, hence the show() that
    // follows.
    view->setParent(&other);
    view->show();
    other.show();
    QTest::mouseClick(&parent, Qt::LeftButton, {}, QPoint(41, 70));
    EXPECT_EQ(taps, 0);
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(41, 70));
    EXPECT_EQ(taps, 1);
    view->setParent(&parent); // the fixture's parent deletes it
}

TEST(ViewTagTest, FindsTheRootOrTheFirstTaggedDescendant)
{
    QWidget root;
    auto *a = new QWidget(&root);
    auto *b = new QWidget(a);
    auto *c = new QWidget(&root);
    // The nested b comes before c, a direct child of the root, so the search must go depth first;
    // a search level by level would return c.
    ViewTag::setTag(b, 9191);
    ViewTag::setTag(c, 9191);
    EXPECT_EQ(ViewTag::viewWithTag(&root, 9191), b);
    EXPECT_EQ(ViewTag::viewWithTag(&root, 5), nullptr);
    EXPECT_EQ(ViewTag::viewWithTag(&root, 0), &root) << "untagged views have tag 0";
}

} // namespace
