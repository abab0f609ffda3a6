/*
 * Pins down how exercise types are classified, by running one test over a table of type values.
 * The jog and walk checks and the name lookup take the bare type, while the running and walking
 * checks go through an ExerciseItem that was given it.
 */
#include "app/services/plan/ExerciseItem.h"
#include "app/services/plan/ExerciseType.h"

#include <gtest/gtest.h>

namespace {

// The two pairs of flags are separate columns because they disagree for some types: Warmup is a
// walk but not walking, and EasyRun is running but not a jog.
struct TypeCase
{
    qint64 type;
    const char *name; // empty: no name
    bool jog;
    bool walk;
    bool running; // ExerciseItem::isExerciseForRunning
    bool walking; // ExerciseItem::isExerciseForWalking
};

class ExerciseTypeTest : public testing::TestWithParam<TypeCase>
{
};

TEST_P(ExerciseTypeTest, TotalsAndNameFollowTheTypeTable)
{
    const TypeCase &row = GetParam();
    EXPECT_EQ(ExerciseType::isJog(row.type), row.jog);
    EXPECT_EQ(ExerciseType::isWalk(row.type), row.walk);
    // Qt treats a null and an empty QString as equal, so an empty name in the table matches
    // either.
    EXPECT_EQ(ExerciseType::name(row.type), QString::fromLatin1(row.name));

    // Nothing but the type is set, so the answers cannot come from a step name.
    ExerciseItem item;
    item.setExerciseType(row.type);
    EXPECT_EQ(item.isExerciseForRunning(), row.running);
    EXPECT_EQ(item.isExerciseForWalking(), row.walking);
}

// Every value of the table and one beyond each end.
INSTANTIATE_TEST_SUITE_P(
    Table, ExerciseTypeTest,
    testing::Values(TypeCase{-3, "", false, false, false, false},
                    TypeCase{ExerciseType::Complete, "Complete", false, false, false, false},
                    TypeCase{ExerciseType::GetReady, "GetReady", false, false, false, false},
                    TypeCase{ExerciseType::Warmup, "Warmup", false, true, false, false},
                    TypeCase{ExerciseType::Walk, "Walk", false, true, false, true},
                    TypeCase{ExerciseType::Jog, "Jog", true, false, true, false},
                    TypeCase{ExerciseType::Run, "Run", true, false, true, false},
                    TypeCase{ExerciseType::Cooldown, "Cooldown", false, true, false, true},
                    TypeCase{ExerciseType::TempoRun, "TempoRun", true, false, true, false},
                    TypeCase{ExerciseType::SteadyRun, "SteadyRun", true, false, true, false},
                    TypeCase{ExerciseType::FastRun, "FastRun", true, false, true, false},
                    TypeCase{ExerciseType::EasyRun, "EasyRun", false, false, true, false},
                    TypeCase{ExerciseType::WarmupWalk, "WarmupWalk", false, true, false, true},
                    TypeCase{ExerciseType::CooldownWalk, "CooldownWalk", false, true, false, true},
                    TypeCase{ExerciseType::PaceDescriptions, "PaceDescriptions", false, false, false, false},
                    TypeCase{12, "", false, false, false, false}),
    [](const testing::TestParamInfo<TypeCase> &info) {
        // Test names may not contain a minus sign, so -3 becomes Minus3 and 12 becomes Type12.
        return info.param.type < 0 ? "Minus" + std::to_string(-info.param.type)
                                   : "Type" + std::to_string(info.param.type);
    });

} // namespace
