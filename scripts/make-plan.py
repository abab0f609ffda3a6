#!/usr/bin/env python3
"""Writes the running plan, resources/assets/data/workoutData.plist.

A beginner's nine-week walk-to-run plan towards 5 km, three workouts a week,
then the free run. Every plan workout is: a short lead-in (item 0, which the
run engine never times but which counts in the workout's total), a brisk
warm-up walk named "WARM UP!" (the workout preview looks for that name), the
week's jog and walk blocks, and a cool-down walk as the last step. The jog
blocks grow week by week until the last week runs 30 minutes without a break.

The output is deterministic: run the script again after changing the plan and
commit the plist with it.

Usage: scripts/make-plan.py [output-path]
"""

import pathlib
import plistlib
import sys

# Exercise types as the app numbers them.
GET_READY = -1
WARMUP = 0
WALK = 1
JOG = 2
RUN = 3
COOLDOWN = 4

LEAD_IN_SECONDS = 10
WARMUP_SECONDS = 300
COOLDOWN_SECONDS = 300
# The free run counts up; its second item is the period after which the
# count-up timer re-arms.
FREE_RUN_PERIOD_SECONDS = 60

STEP_TEXT = {
    GET_READY: ("GET READY", "Get set: your workout starts in a moment."),
    WARMUP: ("WARM UP!", "Walk briskly to warm up your muscles."),
    WALK: ("WALK", "Walk at a brisk, comfortable pace and catch your breath."),
    JOG: ("JOG", "Jog at an easy pace; you should still be able to talk."),
    RUN: ("RUN", "Run at a steady, relaxed pace you can keep going."),
    COOLDOWN: ("COOL DOWN", "Walk easily to cool down, then stretch."),
}


def step(kind, seconds):
    name, description = STEP_TEXT[kind]
    return {"name": name, "description": description, "duration": seconds, "type": kind}


def jog(seconds):
    return (JOG, seconds)


def walk(seconds):
    return (WALK, seconds)


def run(seconds):
    return (RUN, seconds)


def repeat(times, *blocks):
    return list(blocks) * times


# The middle of each workout, by week and then by day.
WEEK_1 = repeat(8, jog(60), walk(90))
WEEK_2 = repeat(6, jog(90), walk(120))
WEEK_3 = repeat(2, jog(90), walk(90), jog(180), walk(180))
WEEK_4 = [jog(180), walk(90), jog(300), walk(150), jog(180), walk(90), jog(300)]

PLAN = [
    [WEEK_1, WEEK_1, WEEK_1],
    [WEEK_2, WEEK_2, WEEK_2],
    [WEEK_3, WEEK_3, WEEK_3],
    [WEEK_4, WEEK_4, WEEK_4],
    [
        repeat(3, jog(300), walk(180)),
        [jog(480), walk(240), jog(480)],
        [jog(600), walk(180), jog(600)],
    ],
    [
        [jog(600), walk(120), jog(600)],
        [jog(720), walk(120), jog(600)],
        [run(1200)],
    ],
    [[run(1320)], [run(1440)], [run(1500)]],
    [[run(1680)], [run(1680)], [run(1680)]],
    [[run(1800)], [run(1800)], [run(1800)]],
]


def minutes_text(seconds):
    if seconds % 60 == 0:
        minutes = seconds // 60
        return "1 minute" if minutes == 1 else f"{minutes} minutes"
    return f"{seconds} seconds"


def describe(blocks):
    """A one-sentence summary of the middle blocks for the workout's card."""
    if len(blocks) == 1:
        return f"Run for {minutes_text(blocks[0][1])} without stopping."
    # A block of two steps repeated over the whole middle.
    pair = blocks[:2]
    if len(blocks) % 2 == 0 and blocks == pair * (len(blocks) // 2):
        return (f"Alternate {minutes_text(pair[0][1])} of jogging with "
                f"{minutes_text(pair[1][1])} of walking, {len(blocks) // 2} times.")
    parts = [f"{'jog' if kind in (JOG, RUN) else 'walk'} {minutes_text(seconds)}"
             for kind, seconds in blocks]
    return "Then " + ", ".join(parts) + "."


def plan_workout(week, day, blocks):
    steps = [step(GET_READY, LEAD_IN_SECONDS), step(WARMUP, WARMUP_SECONDS)]
    steps += [step(kind, seconds) for kind, seconds in blocks]
    steps.append(step(COOLDOWN, COOLDOWN_SECONDS))
    description = ("Warm up with a 5-minute brisk walk. " + describe(blocks)
                   + " Finish with a 5-minute cool-down walk.")
    return {"name": f"WEEK {week} DAY {day}", "description": description, "Exercises": steps}


def free_run():
    return {
        "name": "FREE RUN",
        "description": "Run at your own pace for as long as you like. The clock counts up.",
        "Exercises": [
            step(GET_READY, LEAD_IN_SECONDS),
            {"name": "FREE RUN", "description": "Run at your own pace.",
             "duration": FREE_RUN_PERIOD_SECONDS, "type": RUN},
        ],
    }


def build():
    workouts = []
    for week, days in enumerate(PLAN, start=1):
        for day, blocks in enumerate(days, start=1):
            workouts.append(plan_workout(week, day, blocks))
    workouts.append(free_run())
    assert len(workouts) == 28
    return workouts


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources/assets/data/workoutData.plist"
    out.write_bytes(plistlib.dumps(build(), fmt=plistlib.FMT_XML, sort_keys=True))


if __name__ == "__main__":
    main()
