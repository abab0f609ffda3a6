#!/usr/bin/env python3
"""Writes the media of the app package that the trainer files name.

- resources/assets/audio/<clip>.mp3: every voice clip named by the five
  trainer files (resources/assets/data/trainer*.plist), spoken by espeak-ng
  in the trainer's own voice; clips with a text in the file say that text,
  the keyed cue lists (warm-up, walk, run...) say the cue lines below. Plus
  workout_music.mp3, the quiet 20-second loop played while a workout runs in
  the background.
- resources/assets/video/<video>.mp4: every trainer video, a short clip on a
  pure green (0,255,0) screen (the player keys the green out) with the
  trainer's figure doing jumping jacks, its name, and a spoken line.
- resources/assets/images/<name>.png: every texture the trainer files name,
  the five skin images of each trainer (trainer_<key>, trainer_<key>_top...)
  and "transparent", the fully transparent picture behind the video key.

The outputs are committed; CI never runs this script. It needs espeak-ng,
gst-launch-1.0 (plugins good, ugly and libav) and rsvg-convert. The same
inputs give the same bytes. Each output's recipe is hashed into
scripts/make-media.manifest.json, so a run redoes only what changed.

Usage:
  scripts/make-media.py            generate what is missing or out of date
  scripts/make-media.py --force    regenerate everything
  scripts/make-media.py --check    only verify: every name has a current file
"""

import argparse
import concurrent.futures
import hashlib
import json
import math
import os
import pathlib
import plistlib
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
from xml.sax.saxutils import escape

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "resources" / "assets" / "data"
AUDIO_DIR = ROOT / "resources" / "assets" / "audio"
VIDEO_DIR = ROOT / "resources" / "assets" / "video"
IMAGE_DIR = ROOT / "resources" / "assets" / "images"
MANIFEST = pathlib.Path(__file__).resolve().with_suffix(".manifest.json")

# Bump when the drawing, synthesis or encoding code changes in a way the
# recipes below do not capture.
RECIPE_VERSION = 1

SAMPLE_RATE = 22050
CLIP_KBPS = 32
MUSIC_KBPS = 48
VIDEO_SIZE = (180, 320)
VIDEO_FPS = 15
VIDEO_MIN_S, VIDEO_MAX_S = 2.0, 4.0
GREEN = "#00ff00"

# In trainer-type order. Colours and image keys mirror the skin built into
# the app (TrainerDataSkin.cpp): text, highlight, tab bar, nav header, and
# the three gradient colours. `body` is the figure's colour on the green
# screen; it must stay far from green, so the drill sergeant wears khaki.
TRAINERS = [
    {"file": "trainerDefault", "prefix": "alum_", "display": "Maribel", "key": "maribel",
     "voice": ["-v", "en-us+f3", "-p", "62", "-s", "165"],
     "text": (18, 138, 179), "highlight": (177, 250, 0), "tab": (0, 49, 81), "nav": (19, 178, 196),
     "gradient": [(0, 212, 244), (88, 230, 121), (177, 250, 0)],
     "body": (18, 138, 179), "accessory": "ponytail",
     "tags": ["You've got this!", "I believe in you!", "One step at a time."]},
    {"file": "trainerPrancehorn", "prefix": "pran_", "display": "Prancehorn", "key": "prancehorn",
     "voice": ["-v", "en-gb+m3", "-p", "85", "-s", "180"],
     "text": (61, 103, 241), "highlight": (115, 245, 226), "tab": (55, 99, 237), "nav": (250, 100, 162),
     "gradient": [(255, 165, 230), (155, 219, 255), (115, 245, 226)],
     "body": (250, 100, 162), "accessory": "horn",
     "tags": ["Sparkle on!", "Giddy up, glitter-runner!", "So magical!"]},
    {"file": "trainerDrill", "prefix": "sarge_", "display": "Sarge Granitt", "key": "granitt",
     "voice": ["-v", "en-us+m3", "-p", "25", "-s", "175", "-a", "140"],
     "text": (52, 98, 35), "highlight": (255, 247, 13), "tab": (22, 69, 6), "nav": (141, 194, 61),
     "gradient": [(48, 244, 0), (151, 246, 12), (255, 247, 13)],
     "body": (120, 92, 52), "accessory": "cap",
     "tags": ["Move it, recruit!", "Hup, hup, hup!", "No slacking!"]},
    {"file": "trainerZombie", "prefix": "zomb_", "display": "Rotbert Grave", "key": "rotbert",
     "voice": ["-v", "en+croak", "-p", "15", "-s", "125"],
     "text": (173, 55, 0), "highlight": (255, 195, 65), "tab": (120, 36, 36), "nav": (235, 124, 77),
     "gradient": [(255, 3, 0), (255, 100, 0), (255, 195, 65)],
     "body": (173, 55, 0), "accessory": "zombie",
     "tags": ["Braaains!", "I'm right behind you.", "Mmm, brains."]},
    {"file": "trainerGym", "prefix": "gym_", "display": "Tessaly", "key": "tessaly",
     "voice": ["-v", "en-gb+f2", "-p", "45", "-s", "160"],
     "text": (69, 30, 189), "highlight": (255, 22, 227), "tab": (39, 5, 133), "nav": (180, 78, 197),
     "gradient": [(38, 50, 255), (147, 24, 239), (255, 51, 230)],
     "body": (69, 30, 189), "accessory": "headband",
     "tags": ["Focus.", "Keep your form.", "No excuses."]},
]

# Spoken lines of the keyed cue lists, by the kind in the clip name
# (<prefix><kind>_NN); clip NN says line NN-1 and the trainer's tag NN-1.
CUE_LINES = {
    "warmup": ["Start with a brisk five-minute warm-up walk.", "Warm-up time. Loosen up and walk briskly.",
               "Let's warm up. Walk at an easy, steady pace."],
    "warmupwalk": ["Warm-up walk. Nice and easy.", "Walk to warm up your legs.",
                   "Easy walking to start. Breathe deep."],
    "getready": ["Get ready.", "Here we go. Get set.", "Ready? Let's begin."],
    "walk": ["Now walk.", "Time to walk. Catch your breath.", "Slow it down to a walk."],
    "jog": ["Now jog.", "Start jogging.", "Pick it up to a jog."],
    "run": ["Now run!", "Time to run!", "Run now, steady and strong."],
    "cooldown": ["Cool down. Walk it out.", "Cool-down time. Slow and easy.",
                 "Ease off now and cool down."],
    "cooldownwalk": ["Cool-down walk. Let your breathing settle.", "Walk slowly and cool down.",
                     "Easy walk to finish."],
    "complete": ["Workout complete!", "That's it, you're done!", "Finished! Great work."],
    "halfway": ["You're halfway there!", "Halfway done. Keep going!", "That's the halfway mark."],
    "encourage": ["Keep it up!", "You're doing great!", "Stay strong!"],
    "motivate": ["Every step makes you stronger.", "You're becoming a runner.", "Push through. It's worth it."],
    "intro": ["Hi, I'm {name}.", "{name} here. Let's run together.", "I'm {name}, your trainer."],
}

# Images of each trainer's skin, by the key: name pattern and size.
SKIN_IMAGES = {
    "trainer_{k}_top": ("top", (320, 320)),
    "trainer_{k}_bottom": ("background", (320, 568)),
    "trainer_{k}": ("figure_card", (240, 320)),
    "trainer_setting_{k}": ("badge", (80, 80)),
    "trainer_w_{k}": ("figure", (160, 240)),
}

# Textures by the name's ending after the trainer's prefix: drawing and size.
TEXTURE_STYLES = [
    ("search_header", "header", (320, 100)),
    ("timer_freerun_tall_bkg", "timer_freerun", (320, 240)),
    ("timer_freerun_bkg", "timer_freerun", (320, 180)),
    ("timer_tall_bkg", "timer", (320, 240)),
    ("timer_bkg", "timer", (320, 180)),
    ("journal_bkg", "background", (320, 568)),
    ("workout_complete_bkg", "background", (320, 568)),
    ("workout_bkg", "background", (320, 568)),
    ("workout_trainer_speech", "speech", (280, 120)),
    ("workout_trainer", "figure", (200, 300)),
    ("trainer_journal", "figure", (120, 160)),
    ("trainer_treadmill", "treadmill", (200, 240)),
    ("trainer_select", "select_row", (320, 100)),
    ("progress_marker", "marker", (24, 24)),
    ("greenbar", "bar_highlight", (16, 8)),
    ("whitebar", "bar_white", (16, 8)),
    ("graybar", "bar_gray", (16, 8)),
    ("item_bkg_first", "item_first", (300, 56)),
    ("item_bkg_last", "item_last", (300, 56)),
    ("item_bkg", "item", (300, 56)),
    ("item_next", "next", (44, 44)),
    ("item_prev", "prev", (44, 44)),
    ("top_nav_legacy", "nav", (320, 44)),
    ("top_nav", "nav", (320, 64)),
    ("bkg_no_nav", "background", (320, 568)),
    ("select_complete_normal", "check_normal", (60, 60)),
    ("select_complete_press", "check_press", (60, 60)),
    ("start_complete_season_bkg", "complete_banner", (320, 200)),
    ("start_complete_bkg", "complete_banner", (320, 200)),
]

CLIP_LIST_KEYS = ["workoutStart", "workoutEnd", "shortAway", "mediumAway", "longAway"]
VIDEO_KEYS = ["videoGetReady", "videoIntroduction", "videoEncourage", "videoHalfway", "videoComplete"]


# ---------------------------------------------------------------- what is named

def load_trainer_files():
    contents = []
    for trainer in TRAINERS:
        with open(DATA / f"{trainer['file']}.plist", "rb") as f:
            contents.append(plistlib.load(f))
    return contents


def cue_text(trainer, prefix, name):
    """The line a keyed cue clip says; None when the name is not a cue."""
    rest = name[len(prefix):] if name.startswith(prefix) else name
    kind, _, number = rest.rpartition("_")
    if kind not in CUE_LINES or not number.isdigit():
        return None
    index = (int(number) - 1) % len(CUE_LINES[kind])
    line = CUE_LINES[kind][index].format(name=trainer["display"])
    return f"{line} {trainer['tags'][index % len(trainer['tags'])]}"


def video_line(trainer, prefix, name):
    """The short line spoken in a video <prefix>video_<kind>_NN."""
    rest = name[len(prefix):] if name.startswith(prefix) else name
    rest = rest[len("video_"):] if rest.startswith("video_") else rest
    kind, _, number = rest.rpartition("_")
    lines = CUE_LINES.get(kind, CUE_LINES["encourage"])
    index = (int(number) - 1) % len(lines) if number.isdigit() else 0
    return lines[index].format(name=trainer["display"])


def texture_style(prefix, name):
    rest = name[len(prefix):] if name.startswith(prefix) else name
    for ending, style, size in TEXTURE_STYLES:
        if rest == ending:
            return style, size
    return "background", (320, 568)


def collect_jobs():
    """Every output with its recipe: {path: (kind, recipe)}."""
    jobs = {}
    for trainer, content in zip(TRAINERS, load_trainer_files()):
        prefix = trainer["prefix"]
        clips = {}
        bio = content.get("bio")
        if isinstance(bio, dict) and bio.get("sfxName"):
            clips[bio["sfxName"]] = bio.get("text", "")
        for key in CLIP_LIST_KEYS:
            for clip in content.get(key, []):
                if isinstance(clip, dict) and clip.get("sfxName"):
                    clips[clip["sfxName"]] = clip.get("text", "")
        for key, value in content.items():
            if key.startswith("audio") and isinstance(value, list):
                for name in value:
                    clips[name] = cue_text(trainer, prefix, name) or name.replace("_", " ")
        for name, text in clips.items():
            jobs[AUDIO_DIR / f"{name}.mp3"] = ("clip", {"text": text, "voice": trainer["voice"],
                                                       "kbps": CLIP_KBPS})
        for key in VIDEO_KEYS:
            for name in content.get(key, []):
                jobs[VIDEO_DIR / f"{name}.mp4"] = ("video", {
                    "trainer": trainer["file"], "text": video_line(trainer, prefix, name),
                    "voice": trainer["voice"], "frames": [figure_frame_svg(trainer, i)
                                                          for i in range(POSE_COUNT)]})
        for key, value in content.items():
            if key.startswith("tex") and isinstance(value, str) and value:
                style, size = texture_style(prefix, value)
                jobs[IMAGE_DIR / f"{value}.png"] = ("image", {"svg": image_svg(trainer, style, size, value)})
        for pattern, (style, size) in SKIN_IMAGES.items():
            name = pattern.format(k=trainer["key"])
            jobs[IMAGE_DIR / f"{name}.png"] = ("image", {"svg": image_svg(trainer, style, size, name)})
    jobs[IMAGE_DIR / "transparent.png"] = ("image", {"svg": svg_document((16, 16), "")})
    jobs[AUDIO_DIR / "workout_music.mp3"] = ("music", {"kbps": MUSIC_KBPS, "seconds": MUSIC_SECONDS})
    return jobs


def recipe_hash(kind, recipe):
    text = json.dumps({"kind": kind, "recipe": recipe, "version": RECIPE_VERSION}, sort_keys=True)
    return hashlib.sha256(text.encode()).hexdigest()


# ---------------------------------------------------------------- drawing

def rgb(colour, alpha=None):
    r, g, b = colour
    return f"rgb({r},{g},{b})" if alpha is None else f"rgba({r},{g},{b},{alpha})"


def darker(colour, factor=0.6):
    return tuple(int(c * factor) for c in colour)


READABLE_CONTRAST = 4.5  # the least contrast at which text of ordinary size reads


def luminance(colour):
    """Relative luminance of an sRGB colour, from 0 (black) to 1 (white)."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = colour
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def gradient_at(colours, t):
    """The colour of evenly spaced gradient stops at t (0 to 1)."""
    span = t * (len(colours) - 1)
    i = min(int(span), len(colours) - 2)
    f = span - i
    return tuple(round(a + (b - a) * f) for a, b in zip(colours[i], colours[i + 1]))


def name_colour(trainer, grad, reach):
    """White where it reads on the whole gradient under a name (its first
    `reach` of the width), else the trainer's dark bar colour in the first
    tone that reads there."""
    behind = [gradient_at(grad, reach * i / 20) for i in range(21)]
    if all(contrast((255, 255, 255), c) >= READABLE_CONTRAST for c in behind):
        return (255, 255, 255)
    for step in range(100, -1, -1):
        tone = darker(trainer["tab"], step / 100)
        if all(contrast(tone, c) >= READABLE_CONTRAST for c in behind):
            return tone
    return (0, 0, 0)


def seeded(name):
    """A deterministic stream of numbers in [0, 1) for a name's decorations."""
    counter = 0
    while True:
        digest = hashlib.sha256(f"{name}:{counter}".encode()).digest()
        for i in range(0, 32, 4):
            yield struct.unpack(">I", digest[i:i + 4])[0] / 2 ** 32
        counter += 1


def svg_document(size, body, defs=""):
    w, h = size
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"<defs>{defs}</defs>{body}</svg>")


def gradient_def(ident, colours, vertical=True, opacity=1.0):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    stops = "".join(f'<stop offset="{i / (len(colours) - 1):.2f}" stop-color="{rgb(c)}" stop-opacity="{opacity}"/>'
                    for i, c in enumerate(colours))
    return f'<linearGradient id="{ident}" x1="0" y1="0" x2="{x2}" y2="{y2}">{stops}</linearGradient>'


def figure(trainer, cx, top, height, phase=0.0, colour=None):
    """A simple figure doing jumping jacks, `height` tall, its head's top at
    `top`. `phase` runs through one jump from 0 to 1: 0 stands at rest, 0.5
    has the arms up and the legs apart."""
    s = height / 200.0
    body = rgb(colour or trainer["body"])
    accent = rgb(trainer["highlight"])
    swing = (1 - math.cos(phase * 2 * math.pi)) / 2  # 0 closed, 1 open
    y = top + (1 - swing) * 6 * s  # a small hop while open
    hx, hy, hr = cx, y + 22 * s, 20 * s
    shoulder, hip = y + 56 * s, y + 118 * s
    w = 14 * s
    parts = []
    arm, leg = 50 * s, 70 * s
    angle = 0.35 + swing * 2.2  # from the body's side (down) to up and out
    spread = (6 + 22 * swing) * s
    strokes = [
        (cx - 16 * s, shoulder, cx - 16 * s - arm * math.sin(angle), shoulder + arm * math.cos(angle)),
        (cx + 16 * s, shoulder, cx + 16 * s + arm * math.sin(angle), shoulder + arm * math.cos(angle)),
        (cx - 10 * s, hip, cx - 10 * s - spread, hip + leg),
        (cx + 10 * s, hip, cx + 10 * s + spread, hip + leg),
    ]
    if trainer["accessory"] == "zombie":
        # One arm always reaches forward, as zombies do.
        strokes[1] = (cx + 16 * s, shoulder, cx + 62 * s, shoulder + (2 - 4 * swing) * s)
    for x1, y1, x2, y2 in strokes:
        parts.append(f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{body}" '
                     f'stroke-width="{w:.1f}" stroke-linecap="round"/>')
    parts.append(f'<rect x="{cx - 24 * s:.1f}" y="{shoulder - 10 * s:.1f}" width="{48 * s:.1f}" '
                 f'height="{hip - shoulder + 18 * s:.1f}" rx="{16 * s:.1f}" fill="{body}"/>')
    parts.append(f'<circle cx="{hx:.1f}" cy="{hy:.1f}" r="{hr:.1f}" fill="{body}"/>')
    accessory = trainer["accessory"]
    if accessory == "ponytail":
        parts.append(f'<path d="M{hx + hr * 0.6:.1f} {hy - hr * 0.6:.1f} q{24 * s:.1f} {4 * s:.1f} '
                     f'{18 * s - 8 * s * swing:.1f} {34 * s:.1f}" stroke="{accent}" stroke-width="{8 * s:.1f}" '
                     f'fill="none" stroke-linecap="round"/>')
    elif accessory == "horn":
        parts.append(f'<path d="M{hx - 6 * s:.1f} {hy - hr + 2 * s:.1f} L{hx:.1f} {hy - hr - 30 * s:.1f} '
                     f'L{hx + 6 * s:.1f} {hy - hr + 2 * s:.1f} Z" fill="{accent}"/>')
        parts.append(f'<path d="M{hx - hr:.1f} {hy - 4 * s:.1f} q{-14 * s:.1f} {20 * s:.1f} {-4 * s:.1f} '
                     f'{44 * s:.1f}" stroke="{rgb(trainer["text"])}" stroke-width="{9 * s:.1f}" fill="none" '
                     f'stroke-linecap="round"/>')
    elif accessory == "cap":
        parts.append(f'<path d="M{hx - hr:.1f} {hy - 4 * s:.1f} A{hr:.1f} {hr:.1f} 0 0 1 {hx + hr:.1f} '
                     f'{hy - 4 * s:.1f} L{hx + hr + 12 * s:.1f} {hy - 2 * s:.1f} Z" fill="{accent}"/>')
    elif accessory == "zombie":
        parts.append(f'<circle cx="{hx - 7 * s:.1f}" cy="{hy - 3 * s:.1f}" r="{4 * s:.1f}" fill="{accent}"/>')
        parts.append(f'<circle cx="{hx + 7 * s:.1f}" cy="{hy - 3 * s:.1f}" r="{2.5 * s:.1f}" fill="{accent}"/>')
    elif accessory == "headband":
        parts.append(f'<rect x="{hx - hr:.1f}" y="{hy - 10 * s:.1f}" width="{2 * hr:.1f}" height="{6 * s:.1f}" '
                     f'fill="{accent}"/>')
    return "".join(parts)


# The statistics screen lays white figures over the banner, scaled up: its
# star is a faint mark, not a white field behind them.
BANNER_STAR_OPACITY = 0.3
NAME_REACH = 0.7  # the share of a header's width, from the left, its name may cover
TOP_FIGURE_OPACITY = 0.2  # the trainer behind the content of a screen
TOP_FADE = 0.3  # the share of the top art, at its foot, that fades into the art below
SCREEN_HEIGHT = 568  # the design screen the full-height art fills

POSE_COUNT = 8  # distinct video poses; one stride takes POSE_COUNT frames


def figure_frame_svg(trainer, pose):
    """One video frame: the figure on the green screen with its name."""
    w, h = VIDEO_SIZE
    name = escape(trainer["display"])
    body = (f'<rect width="{w}" height="{h}" fill="{GREEN}"/>'
            + figure(trainer, w / 2, 40, 220, pose / POSE_COUNT)
            + f'<text x="{w / 2}" y="{h - 16}" font-family="DejaVu Sans" font-weight="bold" font-size="17" '
              f'text-anchor="middle" fill="#ffffff" stroke="{rgb(trainer["tab"])}" stroke-width="0.8">{name}</text>')
    return svg_document(VIDEO_SIZE, body)


def image_svg(trainer, style, size, name):
    w, h = size
    rnd = seeded(name)
    grad = trainer["gradient"]
    defs = ""
    if style in ("background", "top"):
        defs = gradient_def("bg", [trainer["nav"], trainer["tab"]])
        if style == "top":
            # The top art lies over the upper part of the full-height art: its
            # gradient runs as that one does, down the whole screen, and its
            # lower part fades out so the two join without a line.
            defs = (f'<linearGradient id="bg" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" '
                    f'y2="{SCREEN_HEIGHT}"><stop offset="0" stop-color="{rgb(trainer["nav"])}"/>'
                    f'<stop offset="1" stop-color="{rgb(trainer["tab"])}"/></linearGradient>'
                    f'<linearGradient id="fade" x1="0" y1="0" x2="0" y2="1">'
                    f'<stop offset="{1 - TOP_FADE:.2f}" stop-color="#ffffff"/>'
                    f'<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>'
                    f'<mask id="fadeout"><rect width="{w}" height="{h}" fill="url(#fade)"/></mask>')
        body = f'<rect width="{w}" height="{h}" fill="url(#bg)"/>'
        for _ in range(7):
            r = 20 + next(rnd) * w * 0.35
            colour = grad[int(next(rnd) * 3) % 3]
            body += (f'<circle cx="{next(rnd) * w:.0f}" cy="{next(rnd) * h:.0f}" r="{r:.0f}" '
                     f'fill="{rgb(colour)}" fill-opacity="0.18"/>')
        if style == "top":
            # Screens lay headings, figures and charts over the top image:
            # the trainer stands faintly behind them, never as a line that
            # reads like text or data.
            body += f'<g opacity="{TOP_FIGURE_OPACITY}">{figure(trainer, w / 2, h * 0.2, h * 0.7)}</g>'
            body = f'<g mask="url(#fadeout)">{body}</g>'
    elif style in ("timer", "timer_freerun"):
        defs = gradient_def("bg", grad, vertical=False)
        body = f'<rect width="{w}" height="{h}" fill="url(#bg)"/>'
        if style == "timer_freerun":
            for x in range(-h, w, 24):
                body += (f'<line x1="{x}" y1="{h}" x2="{x + h}" y2="0" stroke="#ffffff" '
                         f'stroke-opacity="0.12" stroke-width="8"/>')
        body += f'<rect y="{h - 4}" width="{w}" height="4" fill="{rgb(trainer["tab"])}"/>'
    elif style in ("header", "select_row"):
        # A settings row keeps its right end free for the choice tick.
        figure_x = w - 40 if style == "header" else w * 0.76
        defs = gradient_def("bg", grad, vertical=False)
        body = (f'<rect width="{w}" height="{h}" fill="url(#bg)"/>'
                + figure(trainer, figure_x, 8, h - 12)
                + f'<text x="16" y="{h / 2 + 8}" font-family="DejaVu Sans" font-weight="bold" font-size="24" '
                  f'fill="{rgb(name_colour(trainer, grad, NAME_REACH))}">{escape(trainer["display"])}</text>')
    elif style == "figure":
        body = figure(trainer, w / 2, h * 0.05, h * 0.9)
    elif style == "figure_card":
        defs = gradient_def("bg", grad)
        body = (f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="18" fill="url(#bg)"/>'
                + figure(trainer, w / 2, h * 0.15, h * 0.68, 0.5)
                + f'<text x="{w / 2}" y="{h - 18}" font-family="DejaVu Sans" font-weight="bold" '
                  f'font-size="{max(12, w // 14)}" text-anchor="middle" fill="{rgb(trainer["tab"])}">'
                  f'{escape(trainer["display"])}</text>')
    elif style == "treadmill":
        body = (f'<path d="M{w * 0.1:.0f} {h * 0.92:.0f} L{w * 0.9:.0f} {h * 0.86:.0f}" stroke="#444444" '
                f'stroke-width="10" stroke-linecap="round"/>'
                f'<path d="M{w * 0.82:.0f} {h * 0.86:.0f} L{w * 0.86:.0f} {h * 0.35:.0f} L{w * 0.74:.0f} '
                f'{h * 0.35:.0f}" stroke="#666666" stroke-width="6" fill="none" stroke-linecap="round"/>'
                + figure(trainer, w * 0.45, h * 0.04, h * 0.82, 0.15))
    elif style == "badge":
        body = (f'<circle cx="{w / 2}" cy="{h / 2}" r="{w / 2 - 2}" fill="{rgb(trainer["nav"])}"/>'
                + f'<clipPath id="c"><circle cx="{w / 2}" cy="{h / 2}" r="{w / 2 - 2}"/></clipPath>'
                + f'<g clip-path="url(#c)">{figure(trainer, w / 2, h * 0.12, h * 1.4)}</g>')
    elif style == "speech":
        body = (f'<path d="M12 8 H{w - 12} Q{w - 4} 8 {w - 4} 16 V{h - 36} Q{w - 4} {h - 28} {w - 12} {h - 28} '
                f'H60 L36 {h - 4} L40 {h - 28} H12 Q4 {h - 28} 4 {h - 36} V16 Q4 8 12 8 Z" fill="#ffffff" '
                f'stroke="{rgb(trainer["text"])}" stroke-width="3"/>')
    elif style == "marker":
        body = (f'<circle cx="{w / 2}" cy="{h / 2}" r="{w / 2 - 1}" fill="#ffffff"/>'
                f'<circle cx="{w / 2}" cy="{h / 2}" r="{w / 2 - 4}" fill="{rgb(trainer["highlight"])}"/>')
    elif style.startswith("bar_"):
        colour = {"bar_highlight": rgb(trainer["highlight"]), "bar_white": "#ffffff",
                  "bar_gray": "#9a9a9a"}[style]
        body = f'<rect width="{w}" height="{h}" rx="{h / 2}" fill="{colour}"/>'
    elif style.startswith("item"):
        top_r = 12 if style in ("item_first",) else 0
        bottom_r = 12 if style in ("item_last",) else 0
        body = (f'<path d="M{top_r + 1} 1 H{w - top_r - 1} Q{w - 1} 1 {w - 1} {top_r + 1} V{h - bottom_r - 1} '
                f'Q{w - 1} {h - 1} {w - bottom_r - 1} {h - 1} H{bottom_r + 1} Q1 {h - 1} 1 {h - bottom_r - 1} '
                f'V{top_r + 1} Q1 1 {top_r + 1} 1 Z" fill="#ffffff" stroke="{rgb(trainer["nav"])}" '
                f'stroke-width="2"/>')
    elif style in ("next", "prev"):
        d = "M16 10 L28 22 L16 34" if style == "next" else "M28 10 L16 22 L28 34"
        body = (f'<path d="{d}" stroke="{rgb(trainer["text"])}" stroke-width="5" fill="none" '
                f'stroke-linecap="round" stroke-linejoin="round"/>')
    elif style == "nav":
        body = (f'<rect width="{w}" height="{h}" fill="{rgb(trainer["nav"])}"/>'
                f'<rect y="{h - 2}" width="{w}" height="2" fill="{rgb(trainer["tab"])}"/>')
    elif style in ("check_normal", "check_press"):
        fill = rgb(trainer["highlight"]) if style == "check_press" else "none"
        body = (f'<circle cx="30" cy="30" r="26" fill="{fill}" stroke="{rgb(trainer["text"])}" stroke-width="4"/>'
                f'<path d="M18 31 L27 40 L43 21" stroke="{rgb(trainer["text"])}" stroke-width="5" fill="none" '
                f'stroke-linecap="round" stroke-linejoin="round"/>')
    elif style == "complete_banner":
        defs = gradient_def("bg", grad, vertical=False)
        star = " ".join(f"{w / 2 + math.cos(math.pi * (i / 5 - 0.5)) * (60 if i % 2 == 0 else 26):.1f},"
                        f"{h / 2 + math.sin(math.pi * (i / 5 - 0.5)) * (60 if i % 2 == 0 else 26):.1f}"
                        for i in range(10))
        body = (f'<rect width="{w}" height="{h}" fill="url(#bg)"/>'
                f'<polygon points="{star}" fill="#ffffff" fill-opacity="{BANNER_STAR_OPACITY}"/>')
    else:
        raise ValueError(f"no drawing for style {style}")
    return svg_document(size, body, defs)


# ---------------------------------------------------------------- music

MUSIC_SECONDS = 20.0
MUSIC_BPM = 96


def note_hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def synthesise_music(path):
    """A soft pad with a plucked arpeggio over C, Am, F, G, five seconds each.
    Every sound's tail wraps round to the start, so the loop has no seam."""
    n = int(MUSIC_SECONDS * SAMPLE_RATE)
    out = [0.0] * n
    chords = [[48, 52, 55], [45, 48, 52], [41, 45, 48], [43, 47, 50]]
    chord_len = MUSIC_SECONDS / len(chords)
    eighth = 60.0 / MUSIC_BPM / 2

    def add(freq, start, length, amplitude, envelope, harmonics):
        first = int(start * SAMPLE_RATE)
        count = int(length * SAMPLE_RATE)
        step = 2 * math.pi * freq / SAMPLE_RATE
        for i in range(count):
            t = i / SAMPLE_RATE
            value = sum(weight * math.sin(step * i * k) for k, weight in harmonics)
            out[(first + i) % n] += amplitude * envelope(t) * value

    for index, chord in enumerate(chords):
        start = index * chord_len
        length = chord_len + 1.5

        def pad_envelope(t, length=length):
            attack = min(1.0, t / 1.2)
            release = min(1.0, max(0.0, (length - t) / 1.5))
            return attack * release

        for midi in chord + [chord[0] + 12]:
            add(note_hz(midi), start, length, 0.05, pad_envelope, [(1, 1.0), (2, 0.25)])
        add(note_hz(chord[0] - 12), start, chord_len, 0.07,
            lambda t: min(1.0, t / 0.05) * math.exp(-t / 1.6), [(1, 1.0), (2, 0.15)])
        pattern = [chord[0] + 24, chord[1] + 24, chord[2] + 24, chord[1] + 24]
        for step in range(int(round(chord_len / eighth))):
            midi = pattern[step % len(pattern)]
            add(note_hz(midi), start + step * eighth, 1.2, 0.045,
                lambda t: min(1.0, t / 0.01) * math.exp(-t / 0.3), [(1, 1.0), (3, 0.12)])

    peak = max(abs(v) for v in out) or 1.0
    scale = 0.3 / peak  # quiet: about -10 dBFS at the loudest
    frames = b"".join(struct.pack("<h", int(round(v * scale * 32767))) for v in out)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SAMPLE_RATE)
        w.writeframes(frames)


# ---------------------------------------------------------------- encoding

def run(args):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({result.returncode}): {result.stderr.strip()[:500]}")


def speak(voice, text, wav):
    run(["espeak-ng", *voice, "-w", str(wav), text])


def encode_mp3(wav, mp3, kbps):
    run(["gst-launch-1.0", "-q", "filesrc", f"location={wav}", "!", "wavparse", "!", "audioconvert", "!",
         "audioresample", "!", f"audio/x-raw,rate={SAMPLE_RATE},channels=1", "!",
         "lamemp3enc", "target=bitrate", f"bitrate={kbps}", "cbr=true", "encoding-engine-quality=high", "!",
         "filesink", f"location={mp3}"])


def wav_seconds(wav):
    with wave.open(str(wav), "rb") as w:
        return w.getnframes() / w.getframerate()


def zero_mp4_times(path):
    """Clears the creation and modification times the muxer stamps into the
    movie, track and media headers, so the same input gives the same bytes."""
    data = bytearray(path.read_bytes())

    def walk(start, end):
        pos = start
        while pos + 8 <= end:
            size, kind = struct.unpack(">I4s", data[pos:pos + 8])
            header = 8
            if size == 1:
                size = struct.unpack(">Q", data[pos + 8:pos + 16])[0]
                header = 16
            elif size == 0:
                size = end - pos
            if size < header:
                break
            if kind in (b"moov", b"trak", b"mdia"):
                walk(pos + header, pos + size)
            elif kind in (b"mvhd", b"tkhd", b"mdhd"):
                field = pos + header + 4
                width = 8 if data[pos + header] == 1 else 4
                data[field:field + 2 * width] = bytes(2 * width)
            pos += size

    walk(0, len(data))
    path.write_bytes(bytes(data))


def make_clip(path, recipe, work):
    wav = work / "speech.wav"
    speak(recipe["voice"], recipe["text"], wav)
    encode_mp3(wav, path, recipe["kbps"])


def make_music(path, recipe, work):
    wav = work / "music.wav"
    synthesise_music(wav)
    encode_mp3(wav, path, recipe["kbps"])


def make_image(path, recipe, work):
    svg = work / "image.svg"
    svg.write_text(recipe["svg"])
    run(["rsvg-convert", str(svg), "-o", str(path)])


def make_video(path, recipe, work):
    wav = work / "speech.wav"
    speak(recipe["voice"], recipe["text"], wav)
    seconds = min(VIDEO_MAX_S, max(VIDEO_MIN_S, wav_seconds(wav) + 0.2))
    frame_count = int(math.ceil(seconds * VIDEO_FPS))
    poses = []
    for index, svg_text in enumerate(recipe["frames"]):
        svg = work / f"pose_{index}.svg"
        svg.write_text(svg_text)
        png = work / f"pose_{index}.png"
        run(["rsvg-convert", str(svg), "-o", str(png)])
        poses.append(png)
    frames = work / "frames"
    frames.mkdir()
    for i in range(frame_count):
        shutil.copyfile(poses[i % len(poses)], frames / f"f_{i:04d}.png")
    out = work / "video.mp4"
    run(["gst-launch-1.0", "-q", "mp4mux", "name=mux", "faststart=true", "!", "filesink", f"location={out}",
         "multifilesrc", f"location={frames}/f_%04d.png", "index=0", f"stop-index={frame_count - 1}",
         f"caps=image/png,framerate={VIDEO_FPS}/1", "!", "pngdec", "!", "videoconvert", "!",
         "video/x-raw,format=I420", "!",
         "x264enc", "threads=1", "sliced-threads=false", "pass=qual", "quantizer=27",
         "speed-preset=medium", f"key-int-max={VIDEO_FPS * 4}", "!", "video/x-h264,profile=main", "!", "mux.",
         "filesrc", f"location={wav}", "!", "wavparse", "!", "audioconvert", "!", "audioresample", "!",
         f"audio/x-raw,rate={SAMPLE_RATE},channels=1", "!", "avenc_aac", "bitrate=32000", "!", "mux."])
    zero_mp4_times(out)
    shutil.move(str(out), path)


MAKERS = {"clip": make_clip, "music": make_music, "image": make_image, "video": make_video}


def build(path, kind, recipe):
    path.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="kova-media-") as tmp:
        work = pathlib.Path(tmp)
        partial = work / f"out{path.suffix}"
        MAKERS[kind](partial, recipe, work)
        if not partial.is_file() or partial.stat().st_size == 0:
            raise RuntimeError(f"{path.name}: the encoder wrote nothing")
        # Replace the committed file only once the new one is complete.
        os.replace(shutil.copyfile(partial, path.with_suffix(path.suffix + ".part")), path)


# ---------------------------------------------------------------- main

def read_manifest():
    try:
        return json.loads(MANIFEST.read_text())
    except (OSError, ValueError):
        return {}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="verify only; exit 1 when a file is missing or stale")
    parser.add_argument("--force", action="store_true", help="regenerate every output")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    options = parser.parse_args()

    jobs = collect_jobs()
    manifest = read_manifest()
    key = lambda path: str(path.relative_to(ROOT))
    wanted = {key(path): recipe_hash(kind, recipe) for path, (kind, recipe) in jobs.items()}
    todo = [path for path in sorted(jobs)
            if options.force or not path.is_file() or manifest.get(key(path)) != wanted[key(path)]]

    if options.check:
        missing = [p for p in sorted(jobs) if not p.is_file() or p.stat().st_size == 0]
        stale = [p for p in todo if p not in missing]
        for p in missing:
            print(f"missing: {key(p)}")
        for p in stale:
            print(f"out of date: {key(p)}")
        print(f"{len(jobs)} media files named, {len(missing)} missing, {len(stale)} out of date")
        return 1 if missing or stale else 0

    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        futures = {pool.submit(build, path, *jobs[path]): path for path in todo}
        for future in concurrent.futures.as_completed(futures):
            path = futures[future]
            try:
                future.result()
                manifest[key(path)] = wanted[key(path)]
            except Exception as error:  # report every failure, keep the others
                failures.append(f"{key(path)}: {error}")
    # Remove the outputs of earlier runs that no trainer names any more.
    for old in [k for k in manifest if k not in wanted]:
        (ROOT / old).unlink(missing_ok=True)
        del manifest[old]
    MANIFEST.write_text(json.dumps(manifest, indent=1, sort_keys=True) + "\n")

    total = sum(p.stat().st_size for p in jobs if p.is_file())
    print(f"{len(todo) - len(failures)} of {len(jobs)} media files made; {total / 1e6:.2f} MB in all")
    for failure in failures:
        print(f"failed: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
