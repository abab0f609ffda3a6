/*
 * Checks the sync planner as a pure function: each table row supplies the device's runs, the
 * server's list and what is waiting, and the plan that comes back is flattened to one line of text
 * and compared with the expected line. Small builders make a plain synced or unsynced run and a
 * plain list entry, and modifiers take a run by value and return it with one aspect changed, so a
 * row reads as the difference from the ordinary case. No server, storage or clock is involved.
 * Because the text follows the plan's own order, a row fixes the order of the steps as well as
 * their content.
 */
#include "app/services/sync/WorkoutSyncPlanner.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace kova::test {
namespace plannertable {

using namespace WorkoutSyncPlanner;

// The account all rows plan for; run() stamps it on its runs, so a run of another owner has to
// pass through ofAccount().
const QString kMe = QStringLiteral("me");

// A completed run of mine, synced under `id` and seen on its copy (as a
// list showed it) unless told otherwise.
DeviceRun run(const char *key, qint32 workout, qint64 end, qint64 length, const char *id = "")
{
    DeviceRun r;
    r.key = QString::fromLatin1(key);
    r.account = kMe;
    r.workoutIndex = workout;
    r.endSecond = end;
    r.elapsedSeconds = length;
    r.serverId = QString::fromLatin1(id);
    // Both flags follow from the id: a run given one counts as uploaded and seen on its copy, a
    // run without one as never sent. So run("b", 0, 2000, 60) is due for upload, while the same
    // call with "srv-1" is in step once the list shows that copy.
    r.idSeenOnCopy = !r.serverId.isEmpty();
    r.uploaded = !r.serverId.isEmpty();
    // With the route already on the device, a listed route causes no FetchRoute; rows that want
    // one take it away with withoutRoute().
    r.hasRoute = true;
    return r;
}

DeviceRun edited(DeviceRun r)
{
    // The id and its seen flag stay, so the planner can still find the copy to upload over. On a
    // run built without an id this changes nothing, since uploaded is false already.
    r.uploaded = false;
    return r;
}

DeviceRun ofAccount(DeviceRun r, const char *account)
{
    // The server id is kept, so a row can pair a foreign or ownerless run with a list that does or
    // does not show its copy.
    r.account = QString::fromLatin1(account);
    return r;
}

// Imported from a listed date the device cannot read: its end is made up.
DeviceRun undated(DeviceRun r, const char *dateText)
{
    r.dateReadable = false;
    // Has to equal the text given to listedUndated() where the run should be recognised, even
    // under another id: u, synced as srv-2, is found on srv-5 by its text and length.
    r.dateText = QString::fromLatin1(dateText);
    return r;
}

DeviceRun withoutRoute(DeviceRun r)
{
    // Yields a FetchRoute only together with a list entry whose route flag is true; if the run is
    // also edited, a Hold follows because its upload waits for the route.
    r.hasRoute = false;
    return r;
}

ListedRun listed(const char *guid, qint32 workout, qint64 place, qint64 end, qint64 length, bool route = false)
{
    ListedRun l;
    l.guid = QString::fromLatin1(guid);
    l.workoutIndex = workout;
    // Places count from 1 within one workout, so runs of workouts 0 and 1 can both stand at place
    // 1. A new run goes one past the last listed place: @2 after one entry, @1 on an empty list.
    l.place = place;
    l.endSecond = end;
    // Derived from the end so that entries with different ends also differ in text: 1000 gives
    // "second 1000".
    l.dateText = QStringLiteral("second %1").arg(end);
    l.elapsedSeconds = length;
    l.hasRoute = route;
    return l;
}

ListedRun listedUndated(const char *guid, qint32 workout, qint64 place, const char *dateText, qint64 length)
{
    ListedRun l = listed(guid, workout, place, 0, length);
    // Removes the 0 passed just above: an unreadable date is an absent end, not an end at second
    // zero.
    l.endSecond.reset();
    l.dateText = QString::fromLatin1(dateText);
    return l;
}

QString describe(const Plan &plan)
{
    QStringList lines;
    // Offers live in their own list, so they come first in the text whatever the steps are. A plan
    // with neither offers nor steps becomes an empty string.
    for (const ListedRun &offer : plan.toOffer)
        lines << QStringLiteral("Offer %1").arg(offer.guid);
    for (const Step &step : plan.steps) {
        // Steps need not have a list entry, so it is tested before use; an Upload to a new place
        // has none.
        const QString guid = step.listed ? step.listed->guid : QString();
        switch (step.kind) {
        case Step::Kind::KeepId:
            lines << QStringLiteral("KeepId %1 %2").arg(step.runKey, guid);
            break;
        case Step::Kind::Replace:
            lines << QStringLiteral("Replace %1 at %2").arg(step.runKey).arg(step.endSecond);
            break;
        case Step::Kind::Delete:
            lines << QStringLiteral("Delete %1 of %2").arg(guid, step.runKey);
            break;
        case Step::Kind::Import:
            lines << QStringLiteral("Import %1").arg(guid);
            break;
        case Step::Kind::FetchRoute:
            lines << QStringLiteral("FetchRoute %1 from %2").arg(step.runKey, guid);
            break;
        case Step::Kind::Upload:
            // The "over" part tells replacing the run's own copy from taking a new place, which
            // the place number alone would not show.
            lines << (step.listed ? QStringLiteral("Upload %1 @%2 over %3").arg(step.runKey).arg(step.place).arg(guid)
                                  : QStringLiteral("Upload %1 @%2").arg(step.runKey).arg(step.place));
            break;
        case Step::Kind::Hold:
            lines << QStringLiteral("Hold %1 %2").arg(step.runKey,
                                                      step.reason == HoldReason::DateUnreadable ? "date" : "route");
            break;
        }
    }
    return lines.join(QStringLiteral("; "));
}

struct PlanCase
{
    // Becomes part of the GoogleTest test name, so it must be unique in the table and made of
    // letters and digits, without spaces.
    const char *name;
    QList<DeviceRun> runs;
    QList<ListedRun> list;
    Waiting waiting;
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in PlanCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const PlanCase &c, std::ostream *os)
{
    *os << c.name;
}

class WorkoutSyncPlannerTest : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(WorkoutSyncPlannerTest, PlansTheSteps)
{
    const PlanCase &c = GetParam();
    EXPECT_EQ(describe(plan(kMe, c.runs, c.list, c.waiting)).toStdString(), std::string(c.expected));
}

Waiting deleting(const DeviceRun &gone)
{
    // The deleted run is passed whole and not among the device's runs, which lets the planner
    // match it by end and length when its old id now names another run.
    Waiting waiting;
    waiting.deletes << gone;
    return waiting;
}

Waiting answered(bool import, const QList<ListedRun> &offered)
{
    Waiting waiting;
    // The offered entries are what the prompt showed, which may differ from the list by now. With
    // srv-2 offered as ending at 1200 but listed at 1500, a yes imports srv-1 alone; srv-3, never
    // shown, stays out too.
    waiting.answer = PromptAnswer{import, offered};
    return waiting;
}

Waiting clearing()
{
    Waiting waiting;
    // Unclaimed list entries are then neither offered nor imported, yet still hold their places:
    // with one listed, the device's run goes to @2.
    waiting.clearing = true;
    return waiting;
}

// Rows are positional: name, device runs, list, waiting, expected text. In the undated row, u is
// replaced at 3001, one second after srv-3's 3000, and c goes to @4 because three places are
// listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkoutSyncPlannerTest,
    ::testing::Values(
        PlanCase{"InStep", {run("a", 0, 1000, 60, "srv-1")}, {listed("srv-1", 0, 1, 1000, 60)}, {}, ""},
        PlanCase{"NewRunGoesAfterTheLastListedPlace",
                 {run("a", 0, 1000, 60, "srv-1"), run("b", 0, 2000, 60), run("c", 0, 3000, 60)},
                 {listed("srv-1", 0, 1, 1000, 60)},
                 {},
                 "Upload b @2; Upload c @3"},
        PlanCase{"AnEditGoesOverItsOwnCopy",
                 {edited(run("a", 0, 1000, 60, "srv-1"))},
                 {listed("srv-9", 0, 1, 500, 30), listed("srv-1", 0, 2, 1000, 60)},
                 answered(false, {listed("srv-9", 0, 1, 500, 30)}),
                 "Upload a @2 over srv-1"},
        // Another device put an earlier run before a: a moved down a place
        // under a new id, and the earlier run took a's old id.
        PlanCase{"AnIdHandedOnToAnotherRunIsNoCopy",
                 {run("a", 0, 1000, 60, "srv-1")},
                 {listed("srv-1", 0, 1, 500, 45), listed("srv-2", 0, 2, 1000, 60)},
                 {},
                 "Offer srv-1; KeepId a srv-2"},
        PlanCase{"ADeleteTakesTheRunsCopyNotTheRunUnderItsOldId",
                 {},
                 {listed("srv-1", 0, 1, 500, 45), listed("srv-2", 0, 2, 1000, 60)},
                 deleting(run("a", 0, 1000, 60, "srv-1")),
                 "Delete srv-2 of a"},
        PlanCase{"ADeletedTwinTakesOnlyTheCopyNoKeptRunClaims",
                 {run("a", 0, 1000, 60, "srv-1")},
                 {listed("srv-1", 0, 1, 1000, 60), listed("srv-2", 0, 2, 1000, 60)},
                 deleting(run("b", 0, 1000, 60, "srv-2")),
                 "Delete srv-2 of b"},
        PlanCase{"ASecondCopyGoesAndNothingHangsOnPlacesBeforeTheList",
                 {run("a", 0, 1000, 60, "srv-1"), run("b", 0, 2000, 60)},
                 {listed("srv-1", 0, 1, 1000, 60), listed("srv-7", 0, 2, 1000, 60)},
                 {},
                 "Delete srv-7 of a"},
        PlanCase{"AnUploadWhoseAnswerWasLostFindsItsCopy",
                 {edited(run("a", 0, 1000, 60))},
                 {listed("srv-3", 0, 1, 1000, 60)},
                 {},
                 "KeepId a srv-3; Upload a @1 over srv-3"},
        PlanCase{"ASaveAnsweredWithoutAnIdLearnsItFromTheList",
                 {[] {
                     DeviceRun r = run("a", 0, 1000, 60);
                     // Uploaded but without an id, a state run() cannot build. It makes the
                     // difference from the row above: there the unsent run learns its id and is
                     // uploaded over srv-3, here learning the id is enough.
                     r.uploaded = true;
                     return r;
                 }()},
                 {listed("srv-3", 0, 1, 1000, 60)},
                 {},
                 "KeepId a srv-3"},
        PlanCase{"SameSecondRunsOfOneWorkoutAreToldApartByLength",
                 {run("a", 0, 1000, 60, "srv-1"), run("b", 0, 1000, 90)},
                 {listed("srv-1", 0, 1, 1000, 60), listed("srv-2", 0, 2, 1000, 75)},
                 {},
                 "Offer srv-2"},
        PlanCase{"SameSecondRunUploadsBesideItsTwin",
                 {run("a", 0, 1000, 60, "srv-1"), run("b", 0, 1000, 90)},
                 {listed("srv-1", 0, 1, 1000, 60)},
                 {},
                 "Upload b @2"},
        PlanCase{"NoThanksLeavesTheOfferedRunsAndNewRunsGoUpAfterThem",
                 {run("a", 0, 5000, 60)},
                 {listed("srv-1", 0, 1, 1000, 60), listed("srv-2", 0, 2, 2000, 60)},
                 answered(false, {listed("srv-1", 0, 1, 1000, 60), listed("srv-2", 0, 2, 2000, 60)}),
                 "Upload a @3"},
        PlanCase{"OkImportsOnlyWhatThePromptShowedAsItShowedIt",
                 {},
                 {listed("srv-1", 0, 1, 1000, 60, true), listed("srv-2", 0, 2, 1500, 70),
                  listed("srv-3", 0, 3, 2000, 60)},
                 answered(true, {listed("srv-1", 0, 1, 1000, 60), listed("srv-2", 0, 2, 1200, 70)}),
                 "Import srv-1"},
        PlanCase{"RunsOfNoPlanItemAreNeverOffered", {}, {listed("srv-1", -1, 1, 1000, 60)}, {}, ""},
        PlanCase{"AClearWaitingImportsNothingAndUploads",
                 {run("a", 0, 5000, 60)},
                 {listed("srv-1", 0, 1, 1000, 60)},
                 clearing(),
                 "Upload a @2"},
        PlanCase{"NobodysSyncedRunIsTheAccountsWhoseListShowsIt",
                 {ofAccount(run("a", 0, 1000, 60, "srv-1"), "")},
                 {listed("srv-1", 0, 1, 1000, 60)},
                 {},
                 "KeepId a srv-1"},
        PlanCase{"NobodysSyncedRunNeverGoesUpToAnotherAccount",
                 {ofAccount(run("a", 0, 1000, 60, "srv-1"), ""), ofAccount(edited(run("b", 1, 1000, 60, "srv-2")), "")},
                 {},
                 {},
                 ""},
        PlanCase{"NobodysNeverSyncedRunGoesUpAsTheAccounts",
                 {ofAccount(edited(run("a", 0, 1000, 60)), "")},
                 {},
                 {},
                 "Upload a @1"},
        PlanCase{"AnotherAccountsRunsAreLeftAlone",
                 {ofAccount(edited(run("a", 0, 1000, 60)), "other")},
                 {listed("srv-1", 0, 1, 1000, 60)},
                 {},
                 "Offer srv-1"},
        PlanCase{"ARouteTheDeviceLacksComesDownAndAnEditWaitsForIt",
                 {withoutRoute(run("a", 0, 1000, 60, "srv-1")), withoutRoute(edited(run("b", 1, 1000, 60, "srv-2")))},
                 {listed("srv-1", 0, 1, 1000, 60, true), listed("srv-2", 1, 1, 1000, 60, true)},
                 {},
                 "FetchRoute a from srv-1; FetchRoute b from srv-2; Hold b route"},
        PlanCase{"AnUndatedRunMovesBetweenItsNeighboursOnTheDevice",
                 {undated(run("u", 0, 1500, 60, "srv-2"), "Tue Nov 14 16:13:20 XYZ 2023"), run("a", 0, 1000, 60, "srv-1"),
                  run("b", 0, 3000, 60, "srv-3"), run("c", 0, 2000, 60)},
                 {listed("srv-1", 0, 1, 1000, 60), listed("srv-3", 0, 2, 3000, 60),
                  listedUndated("srv-2", 0, 3, "Tue Nov 14 16:13:20 XYZ 2023", 60)},
                 {},
                 "Replace u at 3001; Upload c @4"},
        PlanCase{"AnUndatedRunIsKnownByItsDateTextUnderAnotherId",
                 {undated(run("u", 0, 1500, 60, "srv-2"), "Tue Nov 14 16:13:20 XYZ 2023")},
                 {listedUndated("srv-5", 0, 1, "Tue Nov 14 16:13:20 XYZ 2023", 60)},
                 {},
                 "KeepId u srv-5"},
        PlanCase{"AnEditOfAnUndatedRunStaysOnTheDevice",
                 {edited(undated(run("u", 0, 1500, 60, "srv-2"), "no date"))},
                 {listedUndated("srv-2", 0, 1, "no date", 60)},
                 {},
                 "Hold u date"},
        PlanCase{"AnUndatedRunWhoseCopyWentIsNeverSentWithItsMadeUpDate",
                 {undated(run("u", 0, 1500, 60, "srv-2"), "no date")},
                 {},
                 {},
                 ""},
        PlanCase{"TwinsKeepTheirOwnIds",
                 {run("a", 0, 1000, 60, "srv-1"), run("b", 0, 1000, 60, "srv-2")},
                 {listed("srv-2", 0, 1, 1000, 60), listed("srv-1", 0, 2, 1000, 60)},
                 {},
                 ""}),
    [](const ::testing::TestParamInfo<PlanCase> &info) { return std::string(info.param.name); });

} // namespace plannertable
} // namespace kova::test
