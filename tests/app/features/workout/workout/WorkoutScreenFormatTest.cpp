/*
 * Checks the text, fonts, ring fraction, cue number and label width that the WorkoutScreenFormat
 * functions return for given inputs. Most checks are table-driven: a struct holds one case, a
 * parameterised fixture hands it to a single assertion, and the instantiation lists the cases.
 * Expected values sit at edges such as zero time, overrun, no GPS and NaN, so a change in rounding
 * or capping shows up as one named case. The fonts and the chord geometry are checked by plain
 * tests, and no state is shared between tests.
 */
#include "app/features/workout/workout/WorkoutScreenFormat.h"
#include "platform/views/FontMetrics.h"

#include <QFont>

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace F = WorkoutScreenFormat;

struct TextCase
{
    // Becomes the test name's suffix, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char *name;
    // Holds a result, not inputs: the formatter runs while the case list is built, before any test
    // body, so a crash there is not tied to one case.
    QString actual;
    const char *expected;
};

class WorkoutScreenTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(WorkoutScreenTextTest, ShowsTheFigureAsDesigned)
{
    EXPECT_EQ(GetParam().actual, QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WorkoutScreenTextTest,
    ::testing::Values(
        TextCase{"step_of_90s_after_25s", F::stepClock(false, 25, 90), "01:05"},
        TextCase{"step_overrun_stops_at_zero", F::stepClock(false, 95, 90), "00:00"},
        TextCase{"free_run_after_3725s", F::stepClock(true, 3725, 0), "1:02:05"},
        TextCase{"free_run_after_59s", F::stepClock(true, 59, 0), "00:59"},
        TextCase{"time_left_5999", F::timeLeft(5999), "Time Left - 99:59"},
        TextCase{"time_left_6000_not_capped", F::timeLeft(6000), "Time Left - 100:00"},
        TextCase{"miles_1_239_truncated", F::distanceNumber(1.239, false), "1.23"},
        TextCase{"metric_1_24_miles_truncated", F::distanceNumber(1.24, true), "1.99"},
        TextCase{"distance_tile_with_gps", F::distanceText(true, 1.239, false).string(), "1.23mi"},
        TextCase{"distance_tile_without_gps", F::distanceText(false, 1.239, false).string(), "--mi"},
        TextCase{"distance_tile_without_gps_metric", F::distanceText(false, 0, true).string(), "--km"},
        TextCase{"pace_385_7", F::paceText(true, 385.7), "06'25\""},
        TextCase{"pace_without_gps", F::paceText(false, 385.7), "--'--\""},
        TextCase{"pace_nan_is_unknown", F::paceText(true, std::nan("")), "--'--\""},
        TextCase{"pace_zero_is_unknown", F::paceText(true, 0), "--'--\""},
        TextCase{"next_step_90s", F::nextStepText(90), "1:30"},
        TextCase{"next_step_20min", F::nextStepText(1200), "20:00"},
        TextCase{"name_capitalised", F::capitalized(QStringLiteral("WARM UP walk")), "Warm Up Walk"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WorkoutScreenFormatTest, DistanceTileHasTheNumberLargeAndTheUnitSmall)
{
    const auto text = F::distanceText(true, 1.239, false);
    const QFont number = text.attributesAt(0).value(QStringLiteral("font")).value<QFont>();
    // "1.23" fills indexes 0 to 3, so index 4 is the first letter of "mi"; a different number of
    // digits would move it.
    const QFont unit = text.attributesAt(4).value(QStringLiteral("font")).value<QFont>();
    EXPECT_EQ(number, platform::ui::BundledFont::systemFont(20, QFont::Medium));
    EXPECT_EQ(unit, platform::ui::BundledFont::systemFont(12, QFont::Medium));
}

struct RingCase
{
    const char *name;
    bool freeRun;
    qint64 total;
    qint64 left;
    double expected;
};

class RingProgressTest : public ::testing::TestWithParam<RingCase>
{
};

TEST_P(RingProgressTest, IsThePartDoneAsAnAbsoluteValueAtMostOne)
{
    EXPECT_DOUBLE_EQ(F::ringProgress(GetParam().freeRun, GetParam().total, GetParam().left), GetParam().expected);
}

// The expected values follow |total - left| / total, capped at 1: 450 left of 300 gives |-150| /
// 300 = 0.5, and -300 left gives 2, cut to 1. A zero total must give 0 instead of dividing, except
// in a free run, which is full.
INSTANTIATE_TEST_SUITE_P(Progress, RingProgressTest,
                         ::testing::Values(RingCase{"start", false, 300, 300, 0.0},
                                           RingCase{"a_third", false, 300, 200, 1.0 / 3},
                                           RingCase{"done", false, 300, 0, 1.0},
                                           RingCase{"more_left_than_planned_is_absolute", false, 300, 450, 0.5},
                                           RingCase{"overrun_is_capped", false, 300, -300, 1.0},
                                           RingCase{"no_time_is_empty", false, 0, 0, 0.0},
                                           RingCase{"free_run_is_full", true, 0, 0, 1.0}),
                         [](const auto &info) { return std::string(info.param.name); });

struct CueDrawCase
{
    const char *name;
    quint32 r;
    int audioType;
};

class EncouragementDrawTest : public ::testing::TestWithParam<CueDrawCase>
{
};

TEST_P(EncouragementDrawTest, AboveFiftyMotivatesElseEncourages)
{
    EXPECT_EQ(F::encouragementAudioType(GetParam().r), GetParam().audioType);
}

// The draw wraps at 100 before it is compared with 50: 151 counts as 51 and gives 15, while 100
// counts as 0 and gives 14.
INSTANTIATE_TEST_SUITE_P(Draws, EncouragementDrawTest,
                         ::testing::Values(CueDrawCase{"r_50", 50, 14}, CueDrawCase{"r_51", 51, 15},
                                           CueDrawCase{"r_151", 151, 15}, CueDrawCase{"r_100", 100, 14},
                                           CueDrawCase{"r_99", 99, 15}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NameWidthTest, IsTheChordOfTheInnerCircleAndZeroWhereThereIsNone)
{
    // r = 88, h = 88 - 20 = 68: 2 * sqrt(88^2 - 68^2).
    EXPECT_NEAR(F::nameLabelWidth(200, 32), 2 * std::sqrt(88.0 * 88 - 68.0 * 68), 1e-9);
    EXPECT_DOUBLE_EQ(F::nameLabelWidth(200, 100), 2 * 88.0) << "at the centre the chord is the diameter";
    EXPECT_EQ(F::nameLabelWidth(200, 5), 0.0) << "h > r: above the ring's top";
    // The radius is half the width less 12, here 10 - 12 = -2, so no circle is left.
    EXPECT_EQ(F::nameLabelWidth(20, 32), 0.0) << "a ring too small for its line";
    EXPECT_EQ(F::nameLabelWidth(200, 300), 0.0) << "below the ring";
    // Only NaN is ruled out here; the width for a zero-sized ring is left open.
    EXPECT_FALSE(std::isnan(F::nameLabelWidth(0, 0)));
}

} // namespace
