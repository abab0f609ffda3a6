#!/usr/bin/env python3
"""Renders the app's drawn artwork into the app package.

Each resources/art/<name>.svg becomes resources/assets/images/<name>@2x.png,
drawn at twice the SVG's size in points (the package's images are double
density; Image::named prefers the @2x file). Transparent areas stay
transparent, so icons can be tinted by their shape.

A drawing in a folder under resources/art/ is an image the code names by its
package path: resources/art/assets/img/common/x.svg becomes
resources/assets/img/common/x@2x.png and, for code that reads the file by its
exact name (ImageGlobal::imageFromResource), x.png at single density.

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


def targets_of(svg):
    """The PNGs of a drawing, each with its zoom."""
    folder = svg.parent.relative_to(ART_DIR)
    if folder == pathlib.Path("."):
        return [(IMAGE_DIR / f"{svg.stem}@2x.png", 2)]
    base = ROOT / "resources" / folder
    return [(base / f"{svg.stem}@2x.png", 2), (base / f"{svg.stem}.png", 1)]


def out_of_date(svg):
    return any(not png.is_file() or png.stat().st_mtime < svg.stat().st_mtime
               for png, _ in targets_of(svg))


def draw(svg):
    for png, zoom in targets_of(svg):
        png.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["rsvg-convert", "--zoom", str(zoom), "--background-color", "none",
                        str(svg), "-o", str(png)], check=True)
        print(f"drew {png.relative_to(ROOT)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--force", action="store_true")
    parser.add_argument("--check", action="store_true")
    options = parser.parse_args()

    drawings = sorted(ART_DIR.rglob("*.svg"))
    stale = [svg for svg in drawings if options.force or out_of_date(svg)]
    if options.check:
        for svg in stale:
            print(f"out of date: {svg.relative_to(ROOT)}", file=sys.stderr)
        return 1 if stale else 0
    for svg in stale:
        draw(svg)
    return 0


if __name__ == "__main__":
    sys.exit(main())
