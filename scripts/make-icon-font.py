#!/usr/bin/python3
"""Writes MovaraIcon/resources/MOVARA-Icon.ttf, the icon font of the MovaraIcon
library: family and PostScript name "MOVARA-Icon", one glyph for every code
point U+E900 to U+EB3F. The sign-in screen draws three of them: a back arrow
(U+E92E), a forward arrow (U+E92F) and a refresh sign (U+E972); every other
code point shows a plain outlined square.

Needs Debian's python3-fonttools. The font is committed; run this only to
change it:  scripts/make-icon-font.py
"""
import math
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

FIRST, LAST = 0xE900, 0xEB3F
BACK, FORWARD, REFRESH = 0xE92E, 0xE92F, 0xE972
UPM = 1000
ADVANCE = 1000
NAME = "MOVARA-Icon"


def polygon(pen, points):
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()


def square_glyph():
    pen = TTGlyphPen(None)
    polygon(pen, [(150, 0), (150, 700), (850, 700), (850, 0)])
    polygon(pen, [(230, 80), (770, 80), (770, 620), (230, 620)])  # hole, reversed direction
    return pen.glyph()


def arrow_points(pointing_left):
    # A chevron-headed arrow on the baseline-to-700 band.
    pts = [(100, 350), (420, 670), (500, 590), (320, 410), (900, 410),
           (900, 290), (320, 290), (500, 110), (420, 30)]
    if not pointing_left:
        pts = [(ADVANCE - x, y) for x, y in pts]
        pts.reverse()  # keep the outline clockwise after mirroring
    return [(int(round(x)), int(round(y))) for x, y in pts]


def arrow_glyph(pointing_left):
    pen = TTGlyphPen(None)
    polygon(pen, arrow_points(pointing_left))
    return pen.glyph()


def refresh_glyph():
    # A ring open at the top right, with an arrow head at the open end.
    cx, cy, outer, inner = 500, 350, 330, 230
    start, end = 60, 350  # degrees, counter-clockwise from the x axis
    steps = 48
    outer_pts, inner_pts = [], []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        outer_pts.append((cx + outer * math.cos(a), cy + outer * math.sin(a)))
        inner_pts.append((cx + inner * math.cos(a), cy + inner * math.sin(a)))
    # Clockwise outline: along the outer edge backwards, then the inner edge forwards.
    ring = list(reversed(outer_pts)) + inner_pts
    pen = TTGlyphPen(None)
    polygon(pen, [(int(round(x)), int(round(y))) for x, y in ring])
    # Arrow head at the start of the arc (angle 60 degrees), pointing along the turn.
    a = math.radians(start)
    mid = (cx + (outer + inner) / 2 * math.cos(a), cy + (outer + inner) / 2 * math.sin(a))
    radial = (math.cos(a), math.sin(a))
    tangent = (math.sin(a), -math.cos(a))  # clockwise direction at the start
    half = 120
    tip = (mid[0] + tangent[0] * 150, mid[1] + tangent[1] * 150)
    left = (mid[0] + radial[0] * half, mid[1] + radial[1] * half)
    right = (mid[0] - radial[0] * half, mid[1] - radial[1] * half)
    head = [left, tip, right]
    # Orient the head clockwise.
    area = sum(head[i][0] * head[(i + 1) % 3][1] - head[(i + 1) % 3][0] * head[i][1] for i in range(3))
    if area > 0:
        head.reverse()
    polygon(pen, [(int(round(x)), int(round(y))) for x, y in head])
    return pen.glyph()


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "MovaraIcon", "resources", NAME + ".ttf")
    drawn = {BACK: ("arrowBack", arrow_glyph(True)),
             FORWARD: ("arrowForward", arrow_glyph(False)),
             REFRESH: ("refresh", refresh_glyph())}
    glyph_order = [".notdef", "square"] + [drawn[c][0] for c in sorted(drawn)]
    glyphs = {".notdef": TTGlyphPen(None).glyph(), "square": square_glyph()}
    for name, glyph in drawn.values():
        glyphs[name] = glyph
    cmap = {c: (drawn[c][0] if c in drawn else "square") for c in range(FIRST, LAST + 1)}

    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (ADVANCE, glyphs[name].xMin if hasattr(glyphs[name], "xMin") else 0)
                               for name in glyph_order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": NAME, "styleName": "Regular", "psName": NAME,
                       "fullName": NAME, "uniqueFontIdentifier": NAME + " 1.0", "version": "Version 1.0"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.setupMaxp()
    fb.font["head"].fontRevision = 1.0
    fb.save(out)
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()
