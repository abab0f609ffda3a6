#!/usr/bin/env python3
"""Renders the app's icon for the desktop's icon theme.

resources/art/app_icon_1024.svg becomes
desktop/icons/hicolor/<N>x<N>/apps/app.kova.run.png at the theme's usual
sizes, and desktop/icons/hicolor/scalable/apps/app.kova.run.svg is a copy of
the drawing. `cmake --install` puts the folder under share/icons.

The PNGs are committed; CI never runs this script. It needs rsvg-convert
(Debian's librsvg2-bin).

Usage:
  scripts/make-desktop-icons.py
"""

import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ICON = ROOT / "resources" / "art" / "app_icon_1024.svg"
THEME = ROOT / "desktop" / "icons" / "hicolor"
NAME = "app.kova.run"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)


def main():
    for size in SIZES:
        png = THEME / f"{size}x{size}" / "apps" / f"{NAME}.png"
        png.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                        "--background-color", "none", str(ICON), "-o", str(png)], check=True)
        print(f"drew {png.relative_to(ROOT)}")
    scalable = THEME / "scalable" / "apps" / f"{NAME}.svg"
    scalable.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(ICON, scalable)
    print(f"copied {scalable.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
