#include "app/screenkit/shell/ImageGlobal.h"
#include "tests/support/ColorNear.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

struct ArtCase
{
    const char *name;
    QString image;
    QPointF inkAt; // a point of the shape, in points
};

class TintedLogArt : public ::testing::TestWithParam<ArtCase>
{
};

// The log rows and pages tint these with the trainer's colour: the shape
// takes the colour and the rest stays transparent.
TEST_P(TintedLogArt, IsAShapeOnTransparency)
{
    const ArtCase &c = GetParam();
    const QColor tint(200, 40, 90);
    const platform::ui::Image tinted = ImageGlobal::imageWithImageName(c.image, tint);
    ASSERT_FALSE(tinted.isNull()) << qPrintable(c.image);
    const QImage bitmap = tinted.bitmap();
    const double scale = bitmap.width() / tinted.size().width();
    EXPECT_TRUE(kova::test::colorNear(bitmap.pixelColor((c.inkAt * scale).toPoint()), tint, 8));
    EXPECT_EQ(bitmap.pixelColor(0, 0).alpha(), 0) << "the corner stays transparent";
}

INSTANTIATE_TEST_SUITE_P(
    LogArt, TintedLogArt,
    ::testing::Values(ArtCase{"Trophy", QStringLiteral("log_best_trophy"), QPointF(9, 5)},
                      ArtCase{"Disclosure", QStringLiteral("cell_discover"), QPointF(6.9, 7)},
                      ArtCase{"EditIcon", QStringLiteral("jounal_edit_icon"), QPointF(10, 19)}),
    [](const ::testing::TestParamInfo<ArtCase> &info) { return std::string(info.param.name); });

} // namespace
