/*
 * Looks up each picture by name and checks its scale and size, then reads the pixels of those
 * meant for tinting. Every table row runs as its own test; an untinted picture is finished after
 * the size check.
 */
#include "platform/views/Image.h"

#include <gtest/gtest.h>

namespace kova::test {
namespace {

// How the community code names its pictures, and whether it tints them
// (then the picture must be one colour on transparency).
struct CommunityArtCase
{
    // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
    // underscores, so a file name with a dot has to stay in imageName.
    const char *name;
    const char *imageName;
    QSizeF points;
    bool tinted;
};

class CommunityArt : public ::testing::TestWithParam<CommunityArtCase>
{
};

TEST_P(CommunityArt, ResolvesByItsNameAtDoubleDensity)
{
    const CommunityArtCase &c = GetParam();
    const platform::ui::Image image = platform::ui::Image::named(QString::fromLatin1(c.imageName));
    ASSERT_FALSE(image.isNull()) << c.imageName;
    EXPECT_EQ(image.scale(), 2.0);
    EXPECT_EQ(image.size(), c.points);
    if (!c.tinted)
        return;
    const QImage &bitmap = image.bitmap();
    int clear = 0;
    int solid = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const QColor colour = bitmap.pixelColor(x, y);
            clear += colour.alpha() == 0;
            solid += colour.alpha() == 255;
            // Only fully opaque pixels give their colour. Half-transparent ones, such as smoothed
            // edges, count as neither clear nor solid, so they can't add a second colour to the
            // set.
            if (colour.alpha() == 255)
                colours.insert(colour.rgb());
        }
    }
    EXPECT_GT(clear, 0) << "a shape on transparency";
    EXPECT_GT(solid, 0);
    EXPECT_EQ(colours.size(), 1) << "one colour, for the tint to replace";
}

INSTANTIATE_TEST_SUITE_P(
    Community, CommunityArt,
    ::testing::Values(CommunityArtCase{"Notification", "icNotification", {24, 24}, true},
                      CommunityArtCase{"Avatar", "img_avatar", {60, 60}, false},
                      CommunityArtCase{"AvatarByFileName", "img_avatar.png", {60, 60}, false},
                      CommunityArtCase{"Like", "icLike", {20, 24}, true},
                      CommunityArtCase{"Liked", "icLiked", {20, 24}, true},
                      CommunityArtCase{"PostImagePlaceholder", "postImagePlaceholder", {300, 200}, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kova::test
