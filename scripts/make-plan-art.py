#!/usr/bin/env python3
"""Draws the workout cards' pictures of the plan days from the plan file.

For each plan workout n (1 to 27) of resources/assets/data/workoutData.plist
it writes resources/art/imgWorkoutPlan5K<n>.svg: the day's steps from the
warm-up to the cool-down as blocks along a time axis, each block as long as
its step and as tall as its effort (warm-up and cool-down low, walks higher,
jogs and runs highest), in the colours of the preview's step icons. Every
picture shares one time scale, so longer days draw longer; the axis carries a
tick every five minutes. The lead-in (item 0) is not drawn: it is never a
timed step. The free run (the last workout) has no picture.

The pictures are 248 x 72 points, the size of the picture on a card of the
320-point-wide Workout tab. Then scripts/make-art.py renders them.

The output is deterministic: run this after changing the plan (and
make-art.py after it), and commit the SVGs and PNGs with the plan.

Usage: scripts/make-plan-art.py
"""

import pathlib
import plistlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PLAN = ROOT / "resources" / "assets" / "data" / "workoutData.plist"
ART_DIR = ROOT / "resources" / "art"
NAME_FORMAT = "imgWorkoutPlan5K{}"

WIDTH, HEIGHT = 248, 72
LEFT, RIGHT = 8, 240          # the axis, in points
BASELINE = 58                  # top edge of the axis line
TICK_SECONDS = 300
GAP = 1.0                      # white space between two blocks

# Exercise types of the plan file.
GET_READY, WARMUP, WALK, JOG, RUN, COOLDOWN = -1, 0, 1, 2, 3, 4
# Colour and height of a block by step type; the colours are the preview's
# step icons (resources/art/wd_*.svg). Other jog-like types draw as jogs.
LOOK = {
    WARMUP: ("#f5a623", 16),
    WALK: ("#1fb6c7", 24),
    JOG: ("#6cb70a", 40),
    RUN: ("#4e9a06", 46),
    COOLDOWN: ("#4a7fd9", 16),
}
JOG_LIKE = {5, 6, 7, 8}
WALK_LIKE = {9, 10}


def look_of(kind):
    if kind in LOOK:
        return LOOK[kind]
    if kind in JOG_LIKE:
        return LOOK[JOG]
    if kind in WALK_LIKE:
        return LOOK[WALK]
    return None


def timed_steps(workout):
    """(type, seconds) of each step after the lead-in, in plan order."""
    steps = workout.get("Exercises", [])
    return [(int(s["type"]), int(s["duration"])) for s in steps[1:]
            if int(s["type"]) != GET_READY and int(s["duration"]) > 0]


def fmt(value):
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return text if text != "-0" else "0"


def svg_for(steps, scale, axis_seconds):
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
             f'viewBox="0 0 {WIDTH} {HEIGHT}">']
    # The axis with its five-minute ticks (longer every ten minutes).
    parts.append(f'  <rect x="{LEFT}" y="{BASELINE}" width="{RIGHT - LEFT}" height="1.5" fill="#d5d9de"/>')
    ticks = []
    for second in range(0, axis_seconds + 1, TICK_SECONDS):
        x = LEFT + second * scale
        length = 5 if second % (2 * TICK_SECONDS) == 0 else 3
        ticks.append(f'M{fmt(x)} {fmt(BASELINE + 1.5)}v{length}')
    parts.append(f'  <path d="{"".join(ticks)}" stroke="#c2c8cf" stroke-width="1"/>')
    # The blocks, each with rounded top corners, standing on the axis.
    x = float(LEFT)
    for kind, seconds in steps:
        width = seconds * scale
        look = look_of(kind)
        if look:
            colour, height = look
            inner = max(width - GAP, 0.5)
            r = min(2.5, inner / 2)
            top = BASELINE - height
            parts.append(
                f'  <path d="M{fmt(x)} {fmt(BASELINE)}V{fmt(top + r)}'
                f'Q{fmt(x)} {fmt(top)} {fmt(x + r)} {fmt(top)}H{fmt(x + inner - r)}'
                f'Q{fmt(x + inner)} {fmt(top)} {fmt(x + inner)} {fmt(top + r)}V{fmt(BASELINE)}z" '
                f'fill="{colour}"/>')
        x += width
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    workouts = plistlib.loads(PLAN.read_bytes())
    plan_days = workouts[:-1]  # the last workout is the free run
    days = [timed_steps(w) for w in plan_days]
    longest = max(sum(seconds for _, seconds in steps) for steps in days)
    # One scale for every day; the axis ends at the longest day's length,
    # rounded up to a tick.
    axis_seconds = -(-longest // TICK_SECONDS) * TICK_SECONDS
    scale = (RIGHT - LEFT) / axis_seconds
    for number, steps in enumerate(days, start=1):
        path = ART_DIR / f"{NAME_FORMAT.format(number)}.svg"
        text = svg_for(steps, scale, axis_seconds)
        if not path.is_file() or path.read_text() != text:
            path.write_text(text)
            print(f"wrote {path.relative_to(ROOT)}")
    return subprocess.run([sys.executable, str(ROOT / "scripts" / "make-art.py")]).returncode


if __name__ == "__main__":
    sys.exit(main())
