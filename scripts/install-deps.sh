#!/usr/bin/env bash
# Installs the Debian 12 packages kova needs to build, run and test.
# Only missing packages are installed, so running it again is cheap and safe.
set -euo pipefail

packages=(
  # toolchain
  g++ make cmake ninja-build pkg-config ccache lld
  # Qt 6.4: widgets, network, SQLite, positioning, multimedia, charts, svg, web engine
  qt6-base-dev libqt6sql6-sqlite libgl-dev
  # X11: a window raised for a later launch asks the window manager with
  # that launch's time
  libxcb1-dev
  qt6-positioning-dev libqt6positioning6-plugins
  qt6-multimedia-dev qt6-charts-dev qt6-svg-dev qt6-webengine-dev
  # GStreamer back end of Qt Multimedia
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # property lists, dates and regular expressions, crypto, the log store
  libplist-dev libicu-dev libssl-dev libsqlite3-dev
  # tests, the local web-service stand-in, benchmarks
  libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  # the stress tests: a sound server of their own (PulseAudio, a null sink),
  # and gdb, with which the watchdog prints every thread's stack of a hung
  # program
  pulseaudio gdb
  # scripts/make-icon-font.py (the icon font is committed; CI never runs it)
  python3-fonttools
  # the desktop entry's and the AppStream metainfo's validators (make test)
  desktop-file-utils appstream
  # fuzz targets: clang with the libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # keychain: the Secret Service client; the keyring and bus its integration test starts
  qtkeychain-qt6-dev gnome-keyring dbus-daemon
  # address book: libebook, and the Evolution Data Server its integration test starts
  libebook1.2-dev evolution-data-server
  # journeys (tests/journeys): a virtual X display, the accessibility bus and
  # Debian's python3 modules that find controls over it, press them through
  # XTest and capture the screen
  xvfb at-spi2-core python3-pyatspi python3-xlib python3-pil
  # the keyboard-only journey: a desktop's window manager on its display
  openbox
  # journeys with web pages: certutil puts the stand-in's CA into the
  # throw-away home's certificate database, which the web engine reads;
  # setpriv (util-linux) runs the program as an ordinary user
  libnss3-tools util-linux
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
