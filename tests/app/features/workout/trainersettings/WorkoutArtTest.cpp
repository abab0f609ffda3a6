/*
 * Checks the app's pictures against the names, sizes and data that the code uses them with. One
 * group looks images up by name and tests density, size and, for tinted ones, transparency. The
 * last test recomputes the bar pictures of the plan days from the workout data: it derives a
 * common time scale, walks the steps from left to right and samples pixels where a block should
 * and should not be.
 */
#include "tests/support/TempHome.h"

#include "app/services/plan/AppData.h"
#include "app/services/plan/ExerciseItem.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/screenkit/shell/ImageGlobal.h"

#include "platform/views/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace trainersettings_test {
namespace {

// How the code names each image, and whether the app tints it (then it must
// be a shape on transparency).
struct ArtCase
{
    // Becomes the test's name suffix, where gtest allows only letters, digits and underscores;
    // imageName can hold slashes.
    const char *name;
    const char *imageName;
    // Size in points; at scale 2 a 40 x 40 entry has a bitmap of 80 x 80 pixels.
    QSizeF points;
    bool tinted;
};

class PackageArt : public testing::TestWithParam<ArtCase>
{
};

TEST_P(PackageArt, ResolvesByItsNameAtDoubleDensity)
{
    const ArtCase &c = GetParam();
    const platform::ui::Image image = platform::ui::Image::named(QString::fromLatin1(c.imageName));
    ASSERT_FALSE(image.isNull()) << c.imageName;
    EXPECT_EQ(image.scale(), 2.0);
    EXPECT_EQ(image.size(), c.points);
    // Both counts must be above zero: a fully opaque picture would tint to a plain rectangle, and
    // a fully clear one would show nothing.
    if (c.tinted) {
        const QImage &bitmap = image.bitmap();
        int clear = 0;
        int solid = 0;
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                const int alpha = bitmap.pixelColor(x, y).alpha();
                clear += alpha == 0;
                solid += alpha == 255;
            }
        }
        EXPECT_GT(clear, 0) << "a shape on transparency";
        EXPECT_GT(solid, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WorkoutTabAndTrainerList, PackageArt,
    testing::Values(ArtCase{"CornerTag", "imgCornerTag", {40, 40}, true},
                    ArtCase{"CornerTagTick", "icCornerTagTick", {24, 24}, true},
                    ArtCase{"Info", "wd_info", {16, 16}, false}, ArtCase{"Repeat", "icRepeat", {24, 24}, true},
                    ArtCase{"FreeRunButton", "icBtnFreerun", {14, 14}, true},
                    ArtCase{"WarmUp", "wd_warmUp", {24, 24}, false}, ArtCase{"Walk", "wd_walk", {24, 24}, false},
                    ArtCase{"Jog", "wd_jog", {24, 24}, false}, ArtCase{"CoolDown", "wd_coolDown", {24, 24}, false},
                    ArtCase{"Tick", "icTick", {22, 22}, true},
                    ArtCase{"ChooseCheck", "assets/img/settings/choose_check", {30, 30}, false},
                    ArtCase{"FirstPlanDay", "imgWorkoutPlan5K1", {248, 72}, false},
                    ArtCase{"LastPlanDay", "imgWorkoutPlan5K27", {248, 72}, false}),
    [](const testing::TestParamInfo<ArtCase> &info) { return std::string(info.param.name); });

TEST(PackageArtFiles, TheTwoListBackgroundsAreReadByTheirExactFileNames)
{
    for (const char *name :
         {"assets/img/common/bkg_default_fake-568", "assets/img/trainer/common/bkg_default_fake-568"}) {
        const platform::ui::Image image = ImageGlobal::imageFromResource(QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSizeF(320, 568)) << name;
    }
}

// The drawing rules of scripts/make-plan-art.py: an axis from x 8 to 240
// whose top is at y 58, one time scale for all days (the longest day,
// rounded up to five minutes, fills the axis), a block per timed step.
constexpr double kAxisLeft = 8;
constexpr double kAxisRight = 240;
constexpr double kBaseline = 58;
constexpr qint64 kTick = 300;

struct BlockLook
{
    QColor colour;
    double height;
};

// Maps an exercise type to the colour and height of its block. Types 0 and 4 share the height 16,
// so only the colour tells them apart.
const std::map<qint64, BlockLook> &blockLooks()
{
    static const std::map<qint64, BlockLook> looks{
        {0, {QColor(0xf5, 0xa6, 0x23), 16}}, {1, {QColor(0x1f, 0xb6, 0xc7), 24}}, {2, {QColor(0x6c, 0xb7, 0x0a), 40}},
        {3, {QColor(0x4e, 0x9a, 0x06), 46}}, {4, {QColor(0x4a, 0x7f, 0xd9), 16}},
    };
    return looks;
}

// Works on a copy of the list, so removing the first step leaves the workout as it was; an empty
// workout gives an empty list.
QList<std::shared_ptr<ExerciseItem>> timedSteps(const WorkoutItem &workout)
{
    QList<std::shared_ptr<ExerciseItem>> steps = workout.exerciseItems();
    if (!steps.isEmpty())
        steps.removeFirst(); // the lead-in is never a timed step
    return steps;
}

// Allows a difference of 3 per channel, but a must be fully opaque; the alpha of b is not looked
// at.
bool near(const QColor &a, const QColor &b)
{
    return a.alpha() == 255 && std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

TEST(PlanDayPictures, EachDayDrawsItsStepsToScaleInTheirColoursAndHeights)
{
    kova::test::resetAppData();
    const auto plan = kovaAppDelegate::shared().appData()->workoutData()->workoutItems();
    // The plan has 28 entries, but only the first 27 are measured and matched with pictures.
    ASSERT_EQ(plan.size(), 28);
    qint64 longest = 0;
    for (int day = 0; day < 27; ++day) {
        qint64 total = 0;
        for (const auto &step : timedSteps(*plan.at(day)))
            total += step->exerciseDurationSeconds();
        longest = std::max(longest, total);
    }
    // Integer division rounds the longest day up to whole five minutes: 1700 s gives 1999 / 300 =
    // 6, so 1800 s, while 1800 s stays as it is. The axis of 232 points then has about 0.129
    // points per second.
    const double scale = (kAxisRight - kAxisLeft) / double((longest + kTick - 1) / kTick * kTick);

    for (int day = 0; day < 27; ++day) {
        const QString name = QStringLiteral("imgWorkoutPlan5K%1").arg(day + 1);
        const platform::ui::Image picture = platform::ui::Image::named(name);
        ASSERT_FALSE(picture.isNull()) << qPrintable(name);
        const QImage &bitmap = picture.bitmap();
        const auto at = [&](double x, double y) {
            return bitmap.pixelColor(int(std::floor(x * picture.scale())), int(std::floor(y * picture.scale())));
        };
        double x = kAxisLeft;
        for (const auto &step : timedSteps(*plan.at(day))) {
            const double width = step->exerciseDurationSeconds() * scale;
            const auto look = blockLooks().find(step->exerciseType());
            // Stops the test on a type without a look, as the iterator is dereferenced below.
            ASSERT_NE(look, blockLooks().end()) << qPrintable(name) << " step type " << step->exerciseType();
            const double middle = x + (width - 1) / 2;
            // A type 2 block, 40 high, has its top at y 18: it is sampled at y 56 just above the
            // baseline, at 21 inside the top and at 16, which must be clear.
            const double top = kBaseline - look->second.height;
            EXPECT_TRUE(near(at(middle, kBaseline - 2), look->second.colour))
                << qPrintable(name) << " block at " << middle;
            EXPECT_TRUE(near(at(middle, top + 3), look->second.colour)) << qPrintable(name) << " up to its height";
            EXPECT_EQ(at(middle, top - 2).alpha(), 0) << qPrintable(name) << " and no higher";
            x += width;
        }
        // x is now the right end of the last block. Even a day that fills the axis ends at 240, so
        // 241 is still inside a picture 248 points wide.
        EXPECT_EQ(at(x + 1, kBaseline - 2).alpha(), 0) << qPrintable(name) << " nothing after the cool-down";
    }
}

} // namespace
} // namespace trainersettings_test
