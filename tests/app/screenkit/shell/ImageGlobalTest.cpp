/*
 * Checks the images ImageGlobal builds by their size, scale, cap insets and a few telling pixels.
 * The plain tests work from colours and bitmaps held in memory. Those on PackageImageTest load by
 * name, so the fixture first saves half.png in a temporary directory and makes that the main
 * bundle; its filled upper half and clear lower half let single pixels show whether shape, tint
 * and orientation survived.
 */
#include "app/screenkit/shell/ImageGlobal.h"
#include "platform/foundation/Bundle.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::ui::EdgeInsets;
using platform::ui::Image;

namespace {

// Takes the position in points and multiplies it by the image's scale to reach the bitmap: at
// scale 2.0, (5, 5) reads pixel (10, 10). The position must lie inside the image.
QColor pixelAt(const Image &image, double x, double y)
{
    return image.bitmap().pixelColor(int(x * image.scale()), int(y * image.scale()));
}

TEST(ImageGlobal, ResizableRectImageIsTwoRadiiPlusOneWithMatchingCaps)
{
    const Image image = ImageGlobal::resizableRectImageWithColor(Qt::red, 4);
    // A corner of radius 4 on each side and one pixel between them to stretch: 4 + 1 + 4 = 9.
    EXPECT_EQ(image.size(), QSizeF(9, 9));
    EXPECT_EQ(image.capInsets(), EdgeInsets::uniform(4));
    EXPECT_EQ(pixelAt(image, 0, 0).alpha(), 0) << "rounded corner";
    EXPECT_EQ(pixelAt(image, 4, 4), QColor(Qt::red));
}

TEST(ImageGlobal, ResizableImageStretchesOnlyTheCentralPoint)
{
    QImage bitmap(10, 7, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::green);
    // One pixel each way stays outside the caps: 10 wide is 5 + 1 + 4, 7 high is 3 + 1 + 3.
    EXPECT_EQ(ImageGlobal::resizableImage(Image(bitmap)).capInsets(), (EdgeInsets{3, 5, 3, 4}));
}

TEST(ImageGlobal, RoundsOnlyTheChosenCorners)
{
    const Image image = ImageGlobal::rectImageWithSize(QSizeF(40, 20), Qt::blue, RectCornerTopLeft, QSizeF(8, 8));
    EXPECT_EQ(pixelAt(image, 0, 0).alpha(), 0);
    EXPECT_EQ(pixelAt(image, 39, 0), QColor(Qt::blue));
    EXPECT_EQ(pixelAt(image, 0, 19), QColor(Qt::blue));
    EXPECT_EQ(pixelAt(image, 39, 19), QColor(Qt::blue));
    EXPECT_TRUE(ImageGlobal::imageWithColor(Qt::blue, QSizeF(0, 10)).isNull());
}

TEST(ImageGlobal, OverlayBlendsOverTheImageAtItsOwnScale)
{
    QImage bitmap(20, 20, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::red);
    const Image base(bitmap, 2.0);
    const Image overlaid = ImageGlobal::imageOverlayedByColor(base, QColor(0, 0, 255, 128), 0);
    EXPECT_EQ(overlaid.size(), QSizeF(10, 10));
    EXPECT_EQ(overlaid.scale(), 2.0);
    const QColor mixed = pixelAt(overlaid, 5, 5);
    // Alpha 128 of 255 keeps 127/255 of the red and adds 128 of blue; the tolerance of 2 allows
    // for rounding in premultiplied pixels.
    EXPECT_NEAR(mixed.red(), 127, 2);
    EXPECT_NEAR(mixed.blue(), 128, 2);
    EXPECT_EQ(mixed.alpha(), 255);

    EXPECT_EQ(pixelAt(ImageGlobal::imageOverlayedByColor(base, QColor(), 0), 5, 5), QColor(Qt::red))
        << "no colour, no overlay";
}

TEST(ImageGlobal, TextImageIsAWhiteCaptionOnADisc)
{
    const Image image = ImageGlobal::imageWithText(QStringLiteral("WWWW"), Qt::darkGreen, QSizeF(40, 40));
    EXPECT_EQ(pixelAt(image, 1, 1).alpha(), 0) << "outside the disc";
    EXPECT_EQ(pixelAt(image, 20, 3), QColor(Qt::darkGreen)) << "disc above the text band";
    bool whiteInBand = false;
    // Glyph positions depend on the font, so the middle row is searched for one nearly white pixel
    // instead of testing a fixed spot. Dark green has no red or blue and can't pass the threshold.
    for (int x = 0; x < 40 && !whiteInBand; ++x) {
        const QColor c = pixelAt(image, x, 20);
        whiteInBand = c.red() > 200 && c.green() > 200 && c.blue() > 200;
    }
    EXPECT_TRUE(whiteInBand);
    EXPECT_EQ(ImageGlobal::circleWithText(QStringLiteral("5"), QFont(), Qt::red, 30).size(), QSizeF(30, 30));
}

// Package images come from a small bundle made for the test.
class PackageImageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage icon(6, 4, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, and the loop below sets just rows 0 and 1, so
        // rows 2 and 3 must be cleared here.
        icon.fill(Qt::transparent);
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 2; ++y)
                icon.setPixelColor(x, y, QColor(10, 20, 30));
        ASSERT_TRUE(icon.save(dir.filePath(QStringLiteral("half.png"))));
        platform::Bundle::setMainBundlePath(dir.path());
    }
    // The bundle path is static and outlives the fixture, while the directory is deleted with it;
    // clearing the path keeps later tests from looking there.
    void TearDown() override { platform::Bundle::setMainBundlePath(QString()); }

    QTemporaryDir dir;
};

TEST_F(PackageImageTest, ResourceImagesAreUntintedAndMissingOnesNull)
{
    const Image image = ImageGlobal::imageFromResource(QStringLiteral("half"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSizeF(6, 4));
    EXPECT_EQ(image.renderingMode(), Image::RenderingMode::AlwaysOriginal);
    EXPECT_TRUE(ImageGlobal::imageFromResource(QStringLiteral("nothing"), QStringLiteral("png")).isNull());
}

TEST_F(PackageImageTest, TintedIconKeepsTheShapeInTheColour)
{
    const Image tinted = ImageGlobal::imageWithImageName(QStringLiteral("half"), QColor(Qt::magenta));
    ASSERT_EQ(tinted.size(), QSizeF(6, 4));
    EXPECT_EQ(pixelAt(tinted, 1, 1), QColor(Qt::magenta));
    EXPECT_EQ(pixelAt(tinted, 1, 3).alpha(), 0);
    EXPECT_TRUE(ImageGlobal::imageWithImageName(QStringLiteral("nothing"), QColor(Qt::magenta)).isNull());
}

TEST_F(PackageImageTest, ImageWithNameAndSizeScalesUpright)
{
    const Image scaled = ImageGlobal::imageWithImageName(QStringLiteral("half"), QSizeF(12, 8));
    EXPECT_EQ(scaled.size(), QSizeF(12, 8));
    EXPECT_EQ(scaled.scale(), 1.0);
    EXPECT_EQ(pixelAt(scaled, 1, 1), QColor(10, 20, 30)) << "the filled half stays on top";
    // Doubling the height puts source row 3 at rows 6 and 7, which must stay clear; a flipped
    // image would be filled here.
    EXPECT_EQ(pixelAt(scaled, 1, 6).alpha(), 0);
}

} // namespace
