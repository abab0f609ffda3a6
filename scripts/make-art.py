#!/usr/bin/env python3
"""Renders the app's drawn artwork into the app package.

Each resources/art/<name>.svg becomes resources/assets/images/<name>@2x.png,
drawn at twice the SVG's size in points (the package's images are double
density; Image::named prefers the @2x file). Transparent areas stay
transparent, so icons can be tinted by their shape.

The PNGs are committed; CI never runs this script. It needs rsvg-convert.
A PNG is redrawn when it is missing or older than its SVG.

Usage:
  scripts/make-art.py            draw what is missing or out of date
  scripts/make-art.py --force    redraw everything
  scripts/make-art.py --check    only verify that every drawing is current
"""

import argparse
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ART_DIR = ROOT / "resources" / "art"
IMAGE_DIR = ROOT / "resources" / "assets" / "images"


def target_of(svg):
    return IMAGE_DIR / f"{svg.stem}@2x.png"


def out_of_date(svg):
    png = target_of(svg)
    return not png.is_file() or png.stat().st_mtime < svg.stat().st_mtime


def draw(svg):
    png = target_of(svg)
    subprocess.run(["rsvg-convert", "--zoom", "2", "--background-color", "none",
                    str(svg), "-o", str(png)], check=True)
    print(f"drew {png.relative_to(ROOT)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--force", action="store_true")
    parser.add_argument("--check", action="store_true")
    options = parser.parse_args()

    drawings = sorted(ART_DIR.glob("*.svg"))
    stale = [svg for svg in drawings if options.force or out_of_date(svg)]
    if options.check:
        for svg in stale:
            print(f"out of date: {target_of(svg).relative_to(ROOT)}", file=sys.stderr)
        return 1 if stale else 0
    for svg in stale:
        draw(svg)
    return 0


if __name__ == "__main__":
    sys.exit(main())
