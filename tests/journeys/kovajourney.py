"""Drives the built kova program from outside, as a person does.

A Journey starts a virtual X display (Xvfb), a D-Bus session bus of its own
(the accessibility bus comes up on it on demand), a throw-away HOME and,
when online, the loopback stand-in of the web services; then it starts
bin/kova with the Library override file pointing the app at the stand-in
(or at a port nobody listens on, offline). Controls are found over AT-SPI by
their accessible name (for labels and buttons, their visible text) and
pressed through the X server (XTest) at their place on the screen. Before
every press the journey asks which control is on top at that point: when
another control covers the one named, the journey fails and says which.

Every screen the journey passes is saved with shot() as a PNG of the X root
window into the screenshots folder, and checked: a pressable control on it
with no accessible name, or only icon-font glyphs for one, fails the
journey with the list of them. With KOVA_CONTRAST_SURVEY=<file> set, the
labels whose text reads below its contrast on the screenshot
(kova_shot_contrast) are added to <file>.

See README.md beside this file for how to write a journey.
"""

import argparse
import os
import plistlib
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

# Seconds a wait for a control lasts before the journey fails.
DEFAULT_TIMEOUT = 15.0
# A look at the screen walks the program's whole accessibility tree over the
# bus, a few calls per control, each answered by the program: a large part
# of what a journey costs. A wait looks again soon at first (most
# screens come within a moment), then less and less often, up to once a
# second for the waits that last (a run on the sped-up clock, a page load).
FIRST_LOOK_AFTER = 0.1
LONGEST_LOOK_INTERVAL = 1.0
# The roles a person presses; each needs a name to be found and read by.
PRESSABLE_ROLES = ("push button", "toggle button", "check box", "radio button")
# How far an alert may sit from the middle of the window, in pixels.
ALERT_CENTRING = 2
# The brightest a dimmed window may be: white behind the alerts' black at
# 40 % shows at 153.
DIMMED_WHITE = 160
# Texts of the journeys' screens still known to read below their contrast,
# each with the reason it stays: (journey, text it starts with, why). A
# label on any other screen below its contrast fails the journey; a row goes
# when its text is mended.
STILL_UNREADABLE = ()
# How many times a screen whose texts read below their contrast is taken
# and read again (it may have been taken mid-fade).
READ_AGAIN = 2
SCREEN_WIDTH = 480
SCREEN_HEIGHT = 640
# The longest a turn of kova's event loop may take: the window answers
# input and draws between turns. Turns over a quarter of a second are
# written down with the stack that held them (KOVA_TEST_STALL_LOG) and
# printed at the end; one over this fails the journey.
LONGEST_TURN_MS = 1000
STALL_ENTRY_HEAD = "main thread turn of its event loop took "
# Long turns that are known and mended elsewhere (or not at all in this Qt):
# a part of the held stack, and why. They are printed, but fail nothing.
KNOWN_LONG_TURNS = (
    ("platform::web::webEnginePageFactory", "the web engine's first page makes its GL context on the main"
     " thread (a software driver here); Qt WebEngine allows no other thread"),
    ("libQt6WebEngine", "the web engine's first view makes its GL context and surface on the main thread"),
)


class JourneyFailure(AssertionError):
    pass


class Control:
    """One accessible object on screen, as found by name."""

    def __init__(self, accessible, name, role, rect):
        self.accessible = accessible
        self.name = name
        self.role = role
        self.rect = rect  # (x, y, width, height) on the screen

    @property
    def centre(self):
        x, y, w, h = self.rect
        return (x + w // 2, y + h // 2)

    def __repr__(self):
        return "%s %r at %s" % (self.role, self.name, self.rect)


def _describe(node):
    try:
        return "%s %r at %s" % (node.getRoleName(), node.name, _rect(node))
    except Exception:  # the object went away meanwhile
        return "<gone>"


def _rect(node):
    # Straight to the extents: queryComponent() would first ask the program
    # for the object's interfaces, one more call over the bus per object.
    from gi.repository import Atspi
    ext = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    return (ext.x, ext.y, ext.width, ext.height)


def _intersect(a, b):
    x1, y1 = max(a[0], b[0]), max(a[1], b[1])
    x2, y2 = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return (x1, y1, x2 - x1, y2 - y1) if x2 > x1 and y2 > y1 else None


class _Looks:
    """The pauses between the looks of one wait, growing from
    FIRST_LOOK_AFTER to LONGEST_LOOK_INTERVAL."""

    def __init__(self):
        self.interval = FIRST_LOOK_AFTER

    def pause(self, deadline=None):
        interval = self.interval
        if deadline is not None:
            interval = max(0.0, min(interval, deadline - time.monotonic()))
        time.sleep(interval)
        self.interval = min(LONGEST_LOOK_INTERVAL, self.interval * 1.5)


def _contains(rect, point):
    x, y, w, h = rect
    return w > 0 and h > 0 and x <= point[0] < x + w and y <= point[1] < y + h


class Journey:
    """One journey: its display, buses, home, stand-in and the program."""

    def __init__(self, name, args, online=True, clock_scale=60, window_manager=False, keys_only=False,
                 keyring_delay=0):
        self.name = name
        self.keyring_delay = keyring_delay
        self.bin_dir = args.bin_dir
        self.shots_dir = os.path.join(args.shots, name)
        self.online = online
        self.clock_scale = clock_scale
        self.keys_only = keys_only
        self.keep_home = args.keep_home
        self.shot_count = 0
        self._procs = []
        self.kova = None
        self.kova_log = None
        self.service = None
        self.service_port = None
        self._service_out = b""
        self.home = tempfile.mkdtemp(prefix="kova-journey-")
        os.makedirs(self.shots_dir, exist_ok=True)
        for old in os.listdir(self.shots_dir):
            if old.endswith(".png"):
                os.remove(os.path.join(self.shots_dir, old))
        try:
            self.env = self._base_env()
            self._start_display()
            if window_manager:
                self._start_window_manager()
            self._start_session_bus()
            if online:
                self._start_service()
            import pyatspi
            from Xlib import display as xdisplay
            self.pyatspi = pyatspi
            self.x = xdisplay.Display(self.env["DISPLAY"])
        except BaseException:
            # No `with` block owns the journey yet: end what has started.
            self.close()
            raise

    # ----- set-up and tear-down -----

    def __enter__(self):
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None:
            self.shot("at-failure", check_names=False)
            print("kova's output:\n" + self.kova_output()[-6000:], file=sys.stderr)
        try:
            if kind is None:
                self.check_turns()
        finally:
            self.close()
        return False

    def stall_log_file(self):
        return os.path.join(self.home, "main-thread-stalls.txt")

    def long_turns(self):
        """kova's turns of its event loop over a quarter of a second so far,
        as (milliseconds, the entry with the main thread's stack)."""
        try:
            with open(self.stall_log_file()) as f:
                text = f.read()
        except FileNotFoundError:
            return []
        turns = []
        for entry in text.split(STALL_ENTRY_HEAD)[1:]:
            turns.append((int(entry.split(" ", 1)[0]), STALL_ENTRY_HEAD + entry))
        return turns

    def check_turns(self):
        """Prints every long turn kova took and fails the journey on one over
        LONGEST_TURN_MS: the window stopped answering."""
        turns = self.long_turns()
        too_long = []
        for ms, entry in turns:
            known = [why for marker, why in KNOWN_LONG_TURNS if marker in entry]
            if known:
                entry = "(known: %s)\n%s" % (known[0], entry)
            elif ms > LONGEST_TURN_MS:
                too_long.append(ms)
            print(entry, end="", file=sys.stderr)
        if too_long:
            raise JourneyFailure("kova's window stopped answering: turns of its event loop of %s ms (over %d ms);"
                                 " their stacks are printed above" % (", ".join(map(str, too_long)), LONGEST_TURN_MS))

    def _base_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "DBUS_", "KOVA_", "WAYLAND"))}
        env["HOME"] = self.home
        for var, sub in (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                         ("XDG_CACHE_HOME", ".cache"), ("XDG_STATE_HOME", ".local/state"),
                         ("XDG_RUNTIME_DIR", "runtime")):
            path = os.path.join(self.home, sub)
            os.makedirs(path, mode=0o700, exist_ok=True)
            env[var] = path
        env["TZ"] = "UTC"
        env["LANG"] = "C.UTF-8"
        env["NO_AT_BRIDGE"] = "0"
        return env

    def _spawn(self, argv, **kwargs):
        proc = subprocess.Popen(argv, env=self.env, start_new_session=True, **kwargs)
        self._procs.append(proc)
        return proc

    def _start_display(self):
        read_fd, write_fd = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                     "%dx%dx24" % (SCREEN_WIDTH, SCREEN_HEIGHT), "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = self._read_line(read_fd, 20, "Xvfb did not start")
        os.close(read_fd)
        self.env["DISPLAY"] = ":" + number
        os.environ["DISPLAY"] = self.env["DISPLAY"]

    def _start_window_manager(self):
        """A desktop's window manager on the display (Openbox with its
        stock settings): it decorates and places the program's windows and
        gives them the keyboard focus as they open, as on a desktop. It has
        taken the display once it owns the WM_S0 selection."""
        from Xlib import display as xdisplay
        self._spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        x = xdisplay.Display(self.env["DISPLAY"])
        try:
            selection = x.intern_atom("WM_S0")
            deadline = time.monotonic() + 10
            while x.get_selection_owner(selection) == 0:
                if time.monotonic() > deadline:
                    raise JourneyFailure("the window manager did not take the display")
                time.sleep(0.05)
        finally:
            x.close()

    def _start_bus(self):
        read_fd, write_fd = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_fd],
                    pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        os.close(write_fd)
        address = self._read_line(read_fd, 20, "the session bus did not start")
        os.close(read_fd)
        return address

    def _start_session_bus(self):
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus()
        # The driver's own AT-SPI client finds the accessibility bus through it.
        for var in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"):
            os.environ[var] = self.env[var]
        if not self.keyring_delay:
            self._start_keyring(self.env)
            return
        # A keyring that answers late: the real one on a bus of its own,
        # reached through a stand-in Secret Service that holds every call.
        keyring_env = dict(self.env)
        keyring_env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus()
        self._start_keyring(keyring_env)
        proxy = self._spawn([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                          "slow_secret_service.py"),
                             self.env["DBUS_SESSION_BUS_ADDRESS"], keyring_env["DBUS_SESSION_BUS_ADDRESS"],
                             str(self.keyring_delay)], stdout=subprocess.PIPE)
        if self._read_line(proxy.stdout.fileno(), 20, "the slow Secret Service did not start") != "ready":
            raise JourneyFailure("the slow Secret Service did not take its name")

    def _start_keyring(self, env):
        """The session's login keyring, unlocked as a desktop login unlocks
        it: the keychain of a signed-in user lives there. (Left to the bus's
        own start, the keyring would ask on screen for the password of a new
        one.)"""
        keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"],
                                   env=env, start_new_session=True,
                                   stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._procs.append(keyring)
        keyring.stdin.write(b"journey-keyring")
        keyring.stdin.close()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            owner = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                    "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                    "string:org.freedesktop.secrets"],
                                   env=env, capture_output=True, text=True)
            if "boolean true" in owner.stdout:
                return
            time.sleep(0.1)
        raise JourneyFailure("the keyring did not take the Secret Service name")

    def _start_service(self):
        ca_file = os.path.join(self.home, "service-ca.pem")
        self.service = self._spawn([os.path.join(self.bin_dir, "kova_journey_service"), ca_file],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        line = self._read_line(self.service.stdout.fileno(), 20, "the stand-in did not start")
        self.service_port = int(line.split()[1])
        self.ca_file = ca_file

    def service_output(self):
        """What the stand-in printed after its port (what it took, as
        "high-fives <post> <count>")."""
        fd = self.service.stdout.fileno()
        while select.select([fd], [], [], 0)[0]:
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            self._service_out += chunk
        return self._service_out.decode()

    @staticmethod
    def _read_line(fd, timeout, message):
        data = b""
        deadline = time.monotonic() + timeout
        while not data.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise JourneyFailure(message)
            chunk = os.read(fd, 1)
            if not chunk:
                raise JourneyFailure(message)
            data += chunk
        return data.decode().strip()

    def library_dir(self):
        return os.path.join(self.env["XDG_DATA_HOME"], "kova", "Library")

    def _write_settings(self):
        """The app's Library override file: the stand-in, or a closed port."""
        if self.online:
            host = "127.0.0.1:%d" % self.service_port
            values = {"MobileApiHost": host, "ReachabilityHost": host,
                      "AppStoreLookupHost": "localhost:%d" % self.service_port}
        else:
            # Port 9 (discard) on loopback: nobody listens, every request fails at once.
            values = {"MobileApiHost": "127.0.0.1:9", "ReachabilityHost": "127.0.0.1:9",
                      "AppStoreLookupHost": "127.0.0.1:9"}
        values.update(self.extra_settings if hasattr(self, "extra_settings") else {})
        os.makedirs(self.library_dir(), exist_ok=True)
        with open(os.path.join(self.library_dir(), "AppSettings.plist"), "wb") as f:
            plistlib.dump(values, f)

    def launch(self, env=None):
        """Starts bin/kova (its real main and start-up) on the display."""
        if self.kova and self.kova.poll() is None:
            raise JourneyFailure("kova is already running")
        self._write_settings()
        kova_env = self._kova_env(env)
        self.kova_log = open(os.path.join(self.home, "kova-%d.log" % len(self._procs)), "w+")
        self.kova = subprocess.Popen([os.path.join(self.bin_dir, "kova")], env=kova_env,
                                     stdout=self.kova_log, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        self._procs.append(self.kova)
        self._app = None
        self.wait_for_app()

    def launch_again(self, timeout=30):
        """Starts bin/kova once more while it runs, as a person does from the
        menu; waits for that launch to end and returns its exit status and
        output."""
        log = os.path.join(self.home, "kova-again-%d.log" % len(self._procs))
        with open(log, "w+") as out:
            again = subprocess.Popen([os.path.join(self.bin_dir, "kova")], env=self._kova_env(None),
                                     stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
            self._procs.append(again)
            try:
                status = again.wait(timeout)
            except subprocess.TimeoutExpired:
                raise JourneyFailure("the second launch did not end within %d s" % timeout)
            out.seek(0)
            return status, out.read()

    def _kova_env(self, env):
        kova_env = dict(self.env)
        kova_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        kova_env["QT_ACCESSIBILITY"] = "1"
        kova_env["QT_QPA_PLATFORM"] = "xcb"
        kova_env["KOVA_TEST_CLOCK_SCALE"] = str(self.clock_scale)
        kova_env["KOVA_TEST_SPOKEN_CUES"] = self.spoken_cues_file()
        kova_env["KOVA_TEST_STALL_LOG"] = self.stall_log_file()
        if self.online:
            # The stand-in's CA, trusted the way a user trusts one: a CA file
            # of their own for OpenSSL next to the system's roots.
            bundle = os.path.join(self.home, "trusted-roots.pem")
            with open(bundle, "wb") as out:
                with open("/etc/ssl/certs/ca-certificates.crt", "rb") as system:
                    out.write(system.read())
                with open(self.ca_file, "rb") as ca:
                    out.write(ca.read())
            kova_env["SSL_CERT_FILE"] = bundle
        kova_env.update(env or {})
        return kova_env

    def spoken_cues_file(self):
        return os.path.join(self.home, "spoken-cues.txt")

    def spoken_cues(self):
        """The names of the clips the trainer spoke so far, in order (the
        KOVA_TEST_SPOKEN_CUES test hook)."""
        try:
            with open(self.spoken_cues_file()) as f:
                return f.read().split()
        except FileNotFoundError:
            return []

    def quit(self, timeout=10):
        """Ends kova the way a desktop session does (SIGTERM) and waits;
        returns its exit status."""
        if not self.kova or self.kova.poll() is not None:
            return self.kova.returncode if self.kova else None
        self.kova.send_signal(signal.SIGTERM)
        try:
            status = self.kova.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kova.kill()
            self.kova.wait()
            raise JourneyFailure("kova did not end within %d s of SIGTERM" % timeout)
        self._app = None
        return status

    def main_windows(self, any_process=False):
        """The main windows on the display (not the dialogs standing over
        them) of this journey's kova, or of any process when any_process,
        largest first."""
        from Xlib import X, Xatom
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        pid_atom = self.x.intern_atom("_NET_WM_PID")
        mains = []
        for window in self.x.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                pid = window.get_full_property(pid_atom, Xatom.CARDINAL)
                if not pid or (pid.value[0] != self.kova.pid and not any_process):
                    continue
                # Dialogs stand over the main window (transient for it).
                if window.get_wm_transient_for() or delete not in (window.get_wm_protocols() or []):
                    continue
                geometry = window.get_geometry()
                mains.append((geometry.width * geometry.height, window))
            except Exception:  # the window went away meanwhile
                continue
        return [window for _, window in sorted(mains, key=lambda pair: -pair[0])]

    def close_window(self):
        """Closes kova's main window as a window manager does when its close
        button is pressed: a WM_DELETE_WINDOW client message from the X
        server to the window."""
        from Xlib import X
        from Xlib.protocol import event
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        mains = self.main_windows()
        if not mains:
            raise JourneyFailure("kova shows no window to close")
        target = mains[0]
        target.send_event(event.ClientMessage(window=target, client_type=protocols,
                                              data=(32, [delete, X.CurrentTime, 0, 0, 0])),
                          event_mask=X.NoEventMask)
        self.x.sync()
        time.sleep(0.4)

    def wait_for_exit(self, timeout=15):
        """Waits for kova to end by itself; returns its exit status."""
        try:
            status = self.kova.wait(timeout)
        except subprocess.TimeoutExpired:
            self.shot("still-running")
            raise JourneyFailure("kova did not end within %d s" % timeout)
        self._app = None
        return status

    def kova_output(self):
        if not self.kova_log:
            return ""
        self.kova_log.flush()
        self.kova_log.seek(0)
        return self.kova_log.read()

    def close(self):
        for proc in reversed(self._procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in reversed(self._procs):
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait()
        if not self.keep_home:
            shutil.rmtree(self.home, ignore_errors=True)
        else:
            print("home kept at", self.home)

    # ----- finding controls -----

    def _check_alive(self):
        if self.kova and self.kova.poll() is not None:
            raise JourneyFailure("kova ended (exit %s); its output:\n%s"
                                 % (self.kova.returncode, self.kova_output()[-4000:]))

    def wait_for_app(self, timeout=30):
        deadline = time.monotonic() + timeout
        looks = _Looks()
        while time.monotonic() < deadline:
            self._check_alive()
            app = self._find_app()
            if app is not None and any(self._showing(w) for w in self._children(app)):
                self._app = app
                return app
            looks.pause()
        raise JourneyFailure("kova's window never appeared on the accessibility bus")

    def _find_app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.kova.pid:
                    # The driver runs no event loop, so nothing would tell a
                    # cache that the screen changed: read everything afresh.
                    app.set_cache_mask(0)
                    return app
            except Exception:
                continue
        return None

    def _children(self, node):
        try:
            count = node.childCount
        except Exception:
            return []
        result = []
        for i in range(count):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                child = None
            if child is not None:
                result.append(child)
        return result

    def _showing(self, node):
        try:
            return node.getState().contains(self.pyatspi.STATE_SHOWING)
        except Exception:
            return False

    def _windows(self):
        app = self._app or self._find_app()
        if app is None:
            return []
        self._app = app
        return [w for w in self._children(app) if self._showing(w)]

    def controls(self):
        """Every named control a person can see, in painting order: showing,
        and with its centre inside every ancestor (a card scrolled out of
        its carousel counts as showing, but is clipped away)."""
        found = []

        def walk(node, clip):
            for child in self._children(node):
                if not self._showing(child):
                    continue
                try:
                    rect = _rect(child)
                except Exception:
                    continue
                if rect[2] <= 0 or rect[3] <= 0:
                    continue
                inner = _intersect(clip, rect)
                if not inner:
                    # Clipped away whole (a row scrolled off its list):
                    # neither it nor anything inside it can be seen.
                    continue
                try:
                    name = child.name or ""
                except Exception:
                    continue
                control = Control(child, name, None, rect)
                if name and _contains(clip, control.centre):
                    # The role is asked only of what is listed: most
                    # objects in the tree are unnamed containers.
                    try:
                        control.role = child.getRoleName()
                    except Exception:
                        continue
                    found.append(control)
                walk(child, inner)

        for window in self._windows():
            try:
                walk(window, _rect(window))
            except Exception:
                continue
        return found

    def unnamed_controls(self):
        """Every pressable control a person can see (as controls() sees
        them) whose name is empty or only icon-font glyphs, as
        "role at (x, y, w, h) in <parent>" descriptions."""
        found = []

        def walk(node, clip, parent_name):
            for child in self._children(node):
                if not self._showing(child):
                    continue
                try:
                    rect = _rect(child)
                except Exception:
                    continue
                if rect[2] <= 0 or rect[3] <= 0:
                    continue
                inner = _intersect(clip, rect)
                if not inner:
                    continue
                try:
                    name = child.name or ""
                except Exception:
                    continue
                if not name.strip() or _is_glyph_only(name):
                    try:
                        role = child.getRoleName()
                    except Exception:
                        role = ""
                    centre = (rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)
                    if role in PRESSABLE_ROLES and _contains(clip, centre):
                        found.append("%s%s at %s in %r" % (role, " %r" % name if name else "", tuple(rect),
                                                            parent_name))
                walk(child, inner, name or parent_name)

        for window in self._windows():
            try:
                walk(window, _rect(window), window.name or "window")
            except Exception:
                continue
        return found

    def check_controls_named(self, where):
        """Fails the journey when a pressable control on screen has no name
        (or only glyphs for one): a person using a screen reader, and a
        journey, could not find it."""
        unnamed = self.unnamed_controls()
        if unnamed:
            raise JourneyFailure("unnamed controls on %r: %s" % (where, "; ".join(unnamed)))

    def _texts_in(self, node):
        texts = []

        def walk(n):
            for child in self._children(n):
                try:
                    if child.name:
                        texts.append(child.name)
                except Exception:
                    pass
                walk(child)

        walk(node)
        return texts

    def names(self):
        return [c.name for c in self.controls()]

    def _match(self, name, role, exact):
        matches = []
        for c in self.controls():
            text = c.name.strip()
            hit = text == name if exact else name in text
            if hit and (role is None or c.role == role):
                matches.append(c)
        return matches

    def find(self, name, role=None, exact=True, timeout=DEFAULT_TIMEOUT, index=-1):
        """The showing control named `name` (the last one painted, unless
        `index` says otherwise); waits for it up to `timeout` seconds."""
        deadline = time.monotonic() + timeout
        looks = _Looks()
        while True:
            self._check_alive()
            matches = self._match(name, role, exact)
            if matches:
                return matches[index]
            if time.monotonic() > deadline:
                self.shot("missing-" + _slug(name), check_names=False)
                raise JourneyFailure("no control %r%s on screen after %.0f s; showing: %s"
                                     % (name, " (" + role + ")" if role else "", timeout,
                                        sorted(set(self.names()))))
            looks.pause(deadline)

    def exists(self, name, role=None, exact=True):
        return bool(self._match(name, role, exact))

    def which_shows(self, *names):
        """The first of `names` a showing control bears (exactly), from one
        look at the screen; None when none does."""
        showing = {c.name.strip() for c in self.controls()}
        return next((name for name in names if name in showing), None)

    def wait_gone(self, name, role=None, exact=True, timeout=DEFAULT_TIMEOUT):
        deadline = time.monotonic() + timeout
        looks = _Looks()
        while self._match(name, role, exact):
            self._check_alive()
            if time.monotonic() > deadline:
                self.shot("still-" + _slug(name), check_names=False)
                raise JourneyFailure("%r is still on screen after %.0f s" % (name, timeout))
            looks.pause(deadline)

    def wait_until(self, predicate, what, timeout=DEFAULT_TIMEOUT):
        deadline = time.monotonic() + timeout
        looks = _Looks()
        while True:
            self._check_alive()
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                self.shot("timeout-" + _slug(what), check_names=False)
                raise JourneyFailure("%s did not happen within %.0f s; showing: %s"
                                     % (what, timeout, sorted(set(self.names()))))
            looks.pause(deadline)

    def top_at(self, point):
        """The deepest showing control painted last at `point` (children are
        painted over their parent, later siblings over earlier ones)."""
        def descend(node):
            for child in reversed(self._children(node)):
                if not self._showing(child):
                    continue
                try:
                    rect = _rect(child)
                except Exception:
                    continue
                if _contains(rect, point):
                    return descend(child)
            return node

        windows = [w for w in self._windows() if _contains(_rect(w), point)]
        if not windows:
            return None
        active = [w for w in windows if w.getState().contains(self.pyatspi.STATE_ACTIVE)]
        return descend((active or windows)[-1])

    def main_window_rect(self):
        """The screen rectangle of the program's main window."""
        mains = [w for w in self._windows() if not self._is_dialog(w)]
        if not mains:
            raise JourneyFailure("kova shows no window")
        return _rect(mains[0])

    def is_enabled(self, control):
        """Whether the control takes input (not greyed out)."""
        try:
            return control.accessible.getState().contains(self.pyatspi.STATE_ENABLED)
        except Exception:
            return False

    def _is_dialog(self, window):
        return window.getRole() in (self.pyatspi.ROLE_DIALOG, self.pyatspi.ROLE_ALERT)

    def check_dialogs_over_window(self, shoot=True):
        """Fails when a dialog of the app does not lie over the app's main
        window: on a desktop it could then show far from the window, or
        beneath it, while it keeps the window from taking any input."""
        windows = self._windows()
        mains = [w for w in windows if not self._is_dialog(w)]
        if not mains:
            return
        main_rect = _rect(mains[0])
        for dialog in windows:
            if not self._is_dialog(dialog):
                continue
            rect = _rect(dialog)
            if _intersect(main_rect, rect) != rect:
                shoot and self.shot("dialog-outside-window", check_names=False)
                raise JourneyFailure("the dialog %s showing %s lies outside the program's window %s"
                                     % (_describe(dialog), self._texts_in(dialog), main_rect))

    def dialogs(self):
        """The texts of each showing dialog of the app, topmost last."""
        return [self._texts_in(w) for w in self._windows() if self._is_dialog(w)]

    def wait_for_dialog(self, containing, timeout=DEFAULT_TIMEOUT):
        """Waits for a dialog showing the text `containing` (a part of any of
        its texts); returns its texts."""
        def showing():
            for texts in self.dialogs():
                if any(containing in text for text in texts):
                    return texts
            return None
        return self.wait_until(showing, "a dialog saying %r" % containing, timeout)

    def _window_of(self, node):
        windows = self._windows()
        while node is not None:
            if node in windows:
                return node
            try:
                node = node.parent
            except Exception:
                return None
        return None

    def _is_within(self, node, ancestor):
        while node is not None:
            if node == ancestor:
                return True
            try:
                node = node.parent
            except Exception:
                return False
        return False

    # ----- acting through the X server -----

    def _refuse_mouse(self, what):
        """A keys-only journey moves no pointer and presses no button: what
        asks for one fails it."""
        if self.keys_only:
            raise JourneyFailure("%s refused: the journey %s uses the keyboard alone" % (what, self.name))

    def _pointer_to(self, point):
        from Xlib import X
        from Xlib.ext import xtest
        self._refuse_mouse("a pointer move to %s" % (tuple(point),))
        xtest.fake_input(self.x, X.MotionNotify, x=int(point[0]), y=int(point[1]))
        self.x.sync()

    def _button(self, pressed):
        from Xlib import X
        from Xlib.ext import xtest
        self._refuse_mouse("a mouse button")
        xtest.fake_input(self.x, X.ButtonPress if pressed else X.ButtonRelease, 1)
        self.x.sync()

    def click(self, name, role=None, exact=True, timeout=DEFAULT_TIMEOUT, index=-1, settle=0.4, uncovered_within=2.0):
        """Presses the control named `name` at its centre, after checking
        that nothing covers it there. A screen still sliding in may cover it
        a moment: what stays covered for `uncovered_within` seconds is
        covered (a longer wait only where the program covers controls on
        purpose, as a video playing over a screen)."""
        control = self.find(name, role, exact, timeout, index)
        self.click_control(control, settle, uncovered_within=uncovered_within)
        return control

    def click_control(self, control, settle=0.4, point=None, uncovered_within=2.0):
        self._refuse_mouse("a click on %r" % control.name)
        point = point or control.centre
        deadline = time.monotonic() + uncovered_within
        while True:
            last_try = time.monotonic() > deadline
            try:
                self._check_on_top(control, point, shoot=last_try)
                break
            except JourneyFailure:
                if last_try:
                    raise
                time.sleep(0.25)
        self.click_at(point, settle)

    def _check_on_top(self, control, point, shoot=True):
        # The app's alerts and dialogs are modal: while one shows, no other
        # window of the app takes a click.
        window = self._window_of(control.accessible)
        self.check_dialogs_over_window(shoot)
        for other in self._windows():
            if other != window and (other.getState().contains(self.pyatspi.STATE_MODAL) or self._is_dialog(other)):
                shoot and self.shot("blocked-" + _slug(control.name), check_names=False)
                raise JourneyFailure("%r cannot be pressed: the dialog %s showing %s takes all input"
                                     % (control.name, _describe(other), self._texts_in(other)))
        top = self.top_at(point)
        # A label takes no click: the press goes to what holds it (a table
        # row, a card), so only something over that holder covers it.
        target = control.accessible
        if control.role == "label":
            try:
                target = target.parent or target
            except Exception:
                pass
        if top is None or not self._is_within(top, target):
            shoot and self.shot("covered-" + _slug(control.name), check_names=False)
            raise JourneyFailure("%r cannot be pressed: at %s the control on top is %s"
                                 % (control.name, point, _describe(top) if top else "nothing of kova"))

    def drag(self, name, by, role=None, exact=True, timeout=DEFAULT_TIMEOUT):
        """Takes the control named `name` at its centre (checked as for a
        click) and drags it `by` (dx, dy) pixels."""
        control = self.find(name, role, exact, timeout)
        self._refuse_mouse("a drag of %r" % name)
        start = control.centre
        self._check_on_top(control, start)
        self.swipe(start, (start[0] + by[0], start[1] + by[1]))
        return control

    def click_at(self, point, settle=0.4):
        """Presses at a point of the screen without any check."""
        self._refuse_mouse("a click at %s" % (tuple(point),))
        self._pointer_to(point)
        time.sleep(0.05)
        self._button(True)
        time.sleep(0.05)
        self._button(False)
        time.sleep(settle)

    def swipe(self, start, end, steps=12, duration=0.3):
        """Drags with the button held from `start` to `end`."""
        self._refuse_mouse("a drag from %s" % (tuple(start),))
        self._pointer_to(start)
        self._button(True)
        for i in range(1, steps + 1):
            t = i / steps
            self._pointer_to((start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t))
            time.sleep(duration / steps)
        self._button(False)
        time.sleep(0.5)

    def wheel(self, point, clicks):
        """Turns the mouse wheel at `point`: positive clicks scroll down."""
        self._refuse_mouse("a wheel turn at %s" % (tuple(point),))
        from Xlib import X
        from Xlib.ext import xtest
        self._pointer_to(point)
        button = 5 if clicks > 0 else 4
        for _ in range(abs(clicks)):
            xtest.fake_input(self.x, X.ButtonPress, button)
            xtest.fake_input(self.x, X.ButtonRelease, button)
            self.x.sync()
            time.sleep(0.05)
        time.sleep(0.4)

    def scroll_to(self, name, point, exact=True, step=2, tries=12):
        """Scrolls the list under `point` down (up with a negative `step`)
        until `name` shows whole and nothing over the list (a tab bar)
        covers its centre."""
        for _ in range(tries):
            matches = self._match(name, None, exact)  # one look, kept when it shows
            if matches and self._uncovered(matches[-1]):
                return matches[-1]
            self.wheel(point, step)
        return self.find(name, exact=exact, timeout=1)

    def _uncovered(self, control):
        """Whether what is on top at the control's centre is the control (a
        label: what holds it), as a click there would find it."""
        target = control.accessible
        if control.role == "label":
            try:
                target = target.parent or target
            except Exception:
                pass
        top = self.top_at(control.centre)
        return top is not None and self._is_within(top, target)

    def type_text(self, text):
        """Types `text` on the keyboard (ASCII letters, digits, punctuation)."""
        from Xlib import X, XK
        from Xlib.ext import xtest
        for ch in text:
            keysym = XK.string_to_keysym(ch) or ord(ch)
            keycode = self.x.keysym_to_keycode(keysym)
            shift = ch.isupper() or ch in '~!@#$%^&*()_+{}|:"<>?'
            if shift:
                xtest.fake_input(self.x, X.KeyPress, self.x.keysym_to_keycode(XK.XK_Shift_L))
            xtest.fake_input(self.x, X.KeyPress, keycode)
            xtest.fake_input(self.x, X.KeyRelease, keycode)
            if shift:
                xtest.fake_input(self.x, X.KeyRelease, self.x.keysym_to_keycode(XK.XK_Shift_L))
            self.x.sync()
            time.sleep(0.02)

    def key(self, keysym_name, held=()):
        """Presses one key by its X name ("Return", "BackSpace", ...), with
        the keys named in `held` ("Control_L", ...) held down meanwhile."""
        from Xlib import X, XK
        from Xlib.ext import xtest
        modifiers = [self.x.keysym_to_keycode(XK.string_to_keysym(name)) for name in held]
        keycode = self.x.keysym_to_keycode(XK.string_to_keysym(keysym_name))
        for modifier in modifiers:
            xtest.fake_input(self.x, X.KeyPress, modifier)
        xtest.fake_input(self.x, X.KeyPress, keycode)
        xtest.fake_input(self.x, X.KeyRelease, keycode)
        for modifier in reversed(modifiers):
            xtest.fake_input(self.x, X.KeyRelease, modifier)
        self.x.sync()
        time.sleep(0.2)

    def hold_key(self, keysym_name, seconds):
        """Holds one key down for `seconds` of the wall clock, then lets it go."""
        from Xlib import X, XK
        from Xlib.ext import xtest
        keycode = self.x.keysym_to_keycode(XK.string_to_keysym(keysym_name))
        xtest.fake_input(self.x, X.KeyPress, keycode)
        self.x.sync()
        try:
            self.sleep(seconds)
        finally:
            xtest.fake_input(self.x, X.KeyRelease, keycode)
            self.x.sync()
        time.sleep(0.2)

    # ----- the keyboard's focus -----

    def focused(self):
        """The control holding the keyboard focus, as the accessibility tree
        says (its focused state), in the active window of the program; None
        when none does."""
        def walk(node):
            for child in self._children(node):
                try:
                    state = child.getState()
                except Exception:
                    continue
                if not state.contains(self.pyatspi.STATE_SHOWING):
                    continue
                if state.contains(self.pyatspi.STATE_FOCUSED):
                    return child
                found = walk(child)
                if found is not None:
                    return found
            return None

        windows = self._windows()
        active = [w for w in windows if w.getState().contains(self.pyatspi.STATE_ACTIVE)]
        for window in active:
            node = walk(window)
            if node is not None:
                try:
                    return Control(node, node.name or "", node.getRoleName(), _rect(node))
                except Exception:
                    return None
        return None

    def wait_for_focus(self, name, role=None, timeout=5):
        """Waits until the control named `name` holds the focus; returns it."""
        def there():
            control = self.focused()
            if control and control.name.strip() == name and (role is None or control.role == role):
                return control
            return None
        try:
            return self.wait_until(there, "the focus on %r" % name, timeout)
        except JourneyFailure:
            raise JourneyFailure("the focus is on %s, not on %r" % (self.focused(), name))

    def tab_to(self, name, role=None, backwards=False, presses=40):
        """Presses Tab (Shift+Tab when `backwards`) until the control named
        `name` holds the focus, as the accessibility tree says; answers it.
        Fails when it is not met within `presses`, listing where the focus
        went on the way."""
        held = ("Shift_L",) if backwards else ()
        met = []
        for _ in range(presses):
            self.key("Tab", held=held)
            control = self.focused()
            met.append("%s %r" % (control.role, control.name) if control else "nothing")
            if control and control.name.strip() == name and (role is None or control.role == role):
                return control
        self.shot("unreached-" + _slug(name), check_names=False)
        # What stood in the way: whether the control takes input, and what
        # is on top at its centre.
        states = ["%s %s, on top at its centre %s"
                  % (c, "enabled" if self.is_enabled(c) else "disabled", _describe(self.top_at(c.centre)))
                  for c in self._match(name, role, True)]
        raise JourneyFailure("%s did not reach %r in %d presses; the focus went: %s; %s"
                             % ("Shift+Tab" if backwards else "Tab", name, presses, ", ".join(met),
                                "; ".join(states) or "no such control shows"))

    def keyboard_row(self, list_control):
        """The texts of the list's row the keyboard is on, read from the
        screen: the row whose cell shows the focus ring on its left edge (a
        near-black line with a white one inside it), else the one row drawn
        in a fill of its own (the selection's) while the others in sight
        share one; [] when the screen shows none."""
        from PIL import ImageGrab
        lx, ly, lw, lh = list_control.rect
        cells = []
        for content in self._children(list_control.accessible):
            for cell in self._children(content):
                try:
                    rect = _rect(cell)
                except Exception:
                    continue
                inner = _intersect(rect, list_control.rect)
                # Rows show some text (a footer of buttons is none).
                if self._showing(cell) and inner and inner[3] >= 8 and rect[2] >= lw // 2 and self._has_label(cell):
                    cells.append((cell, inner))
        screen = ImageGrab.grab(bbox=(lx, ly, lx + lw, ly + lh), xdisplay=self.env["DISPLAY"]).convert("RGB")

        def pixel(x, y):
            return screen.getpixel((x - lx, y - ly))

        ringed, fills = [], {}
        for cell, (x, y, w, h) in cells:
            mid = y + h // 2
            edge = [pixel(x + i, mid) for i in range(6)]
            if any(_is_ring_dark(edge[i]) and any(min(p) >= 235 for p in edge[i + 1:i + 4]) for i in range(3)):
                ringed.append(cell)
            fills.setdefault(pixel(x + 6, mid), []).append(cell)
        row = ringed[0] if len(ringed) == 1 else None
        if row is None and len(cells) >= 3:
            lone = [group[0] for group in fills.values() if len(group) == 1]
            row = lone[0] if len(lone) == 1 and len(fills) == 2 else None
        return [text for text in self._texts_in(row) if text.strip()] if row is not None else []

    def _has_label(self, node):
        for child in self._children(node):
            try:
                if child.getRoleName() == "label" and child.name:
                    return True
            except Exception:
                continue
            if self._has_label(child):
                return True
        return False

    def arrow_to(self, list_control, name, key="Down", presses=30):
        """Moves the list's keyboard row with the arrow `key` until the row
        drawn as the keyboard's on screen shows the text `name` (the row it
        is on may already); answers the row's texts."""
        seen = []
        for press in range(presses + 1):
            if press:
                self.key(key)
            texts = self.keyboard_row(list_control)
            seen.append("/".join(t.replace("\n", " ") for t in texts) or "-")
            if name in texts:
                return texts
        self.shot("unreached-row-" + _slug(name), check_names=False)
        raise JourneyFailure("%s did not bring the row %r; the rows ringed: %s" % (key, name, ", ".join(seen)))

    def press(self, name, role=None, backwards=False, key="Return"):
        """Tabs to the control named `name`, checks it holds the focus and
        presses Return (or `key`) on it."""
        control = self.tab_to(name, role, backwards)
        self.key(key)
        return control

    # ----- screenshots and checks -----

    def shot(self, label, check_names=True):
        """Saves the whole X screen as NN-label.png in the journey's folder,
        then checks that every pressable control on it is named (unless
        check_names is False, as for the pictures of a failure)."""
        from PIL import ImageGrab
        self.shot_count += 1
        path = os.path.join(self.shots_dir, "%02d-%s.png" % (self.shot_count, _slug(label)))
        try:
            ImageGrab.grab(xdisplay=self.env["DISPLAY"]).save(path)
        except Exception as error:  # a failed capture must not hide the journey's own failure
            print("screenshot %s failed: %s" % (path, error), file=sys.stderr)
        if check_names and self.kova is not None and self.kova.poll() is None:
            self.check_controls_named(label)
            # The labels' contrast is surveyed, not yet held: read from the
            # label's whole box with its size guessed from its letters, a
            # label over a ring or a faded bar title still reads falsely low.
            if os.environ.get("KOVA_CONTRAST_SURVEY"):
                self.check_texts_readable(label, path)
        return path

    def texts_in_sight(self):
        """Every label a person can read on the screen, as (name, rect):
        showing, three quarters of it inside its ancestors, and on top at
        its middle. While a dialog shows, only the dialogs' labels: the
        window under them is dimmed on purpose."""
        windows = self._windows()
        dialogs = [w for w in windows if self._is_dialog(w)]
        found = []

        def walk(node, clip):
            for child in self._children(node):
                if not self._showing(child):
                    continue
                try:
                    rect = _rect(child)
                    name = child.name or ""
                except Exception:
                    continue
                inner = _intersect(clip, rect) if rect[2] > 0 and rect[3] > 0 else None
                if not inner:
                    continue
                if name and any(c.isalnum() for c in name) and 4 * inner[2] * inner[3] >= 3 * rect[2] * rect[3]:
                    try:
                        role = child.getRoleName()
                    except Exception:
                        role = ""
                    if role == "label":
                        found.append((child, name, inner))
                walk(child, inner)

        for window in dialogs or windows:
            try:
                walk(window, _rect(window))
            except Exception:
                continue
        in_sight = []
        for node, name, rect in found:
            top = self.top_at((rect[0] + rect[2] // 2, rect[1] + rect[3] // 2))
            if top is not None and self._is_within(top, node):
                in_sight.append((name, rect))
        return in_sight

    def _texts_below_contrast(self, path):
        texts = self.texts_in_sight()
        if not texts:
            return []
        lines = "".join("%d\t%d\t%d\t%d\t%s\n" % (r[0], r[1], r[2], r[3], " ".join(name.split()))
                        for name, r in texts)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        result = subprocess.run([os.path.join(self.bin_dir, "kova_shot_contrast"), path], input=lines,
                                capture_output=True, text=True, env=env, timeout=60)
        if result.returncode != 0:
            raise JourneyFailure("reading the texts of %s failed: %s" % (path, result.stderr.strip()))
        rows = [line for line in result.stdout.splitlines() if line.strip()]
        return [row for row in rows if not _still_unreadable(self.name, row)]

    def check_texts_readable(self, where, path):
        """Fails the journey when a text of the screenshot at `path` reads
        below its contrast, as the tests' text contrast check reads theirs
        (kova_shot_contrast); KOVA_CONTRAST_SURVEY=<file> adds them to
        <file> instead."""
        from PIL import ImageGrab
        rows = []
        # A screen taken while a view still fades in shows its texts paler
        # than they settle: a text below its contrast is read again on the
        # screen taken anew a moment later, up to READ_AGAIN times.
        for attempt in range(READ_AGAIN + 1):
            if attempt:
                time.sleep(0.5)
                ImageGrab.grab(xdisplay=self.env["DISPLAY"]).save(path)
            rows = self._texts_below_contrast(path)
            if not rows:
                return
        shot_name = os.path.join(self.name, os.path.basename(path))
        table = "\n".join("journeys/%s\t%s" % (shot_name, row) for row in rows)
        survey = os.environ.get("KOVA_CONTRAST_SURVEY")
        if survey:
            with open(survey, "a") as out:
                out.write(table + "\n")
            return
        raise JourneyFailure("texts below their contrast on %r (screen, colour's ratio, needed, strokes' ratio "
                             "(needed), ink on background, text, place):\n%s" % (where, table))

    def grab(self, rect):
        """The pixels of `rect` (x, y, width, height) of the screen, as bytes
        to compare."""
        from PIL import ImageGrab
        x, y, w, h = rect
        return ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=self.env["DISPLAY"]).tobytes()

    def wait_settled(self, what, rect=None, quiet=1.0, timeout=DEFAULT_TIMEOUT):
        """Waits until the program's window (or `rect` of the screen) has
        drawn the same picture for `quiet` seconds: a video, a fade or a
        slide has ended, and what shows is what a person sees once the
        screen settles. Fails the journey when it keeps changing."""
        from PIL import ImageGrab
        x, y, w, h = rect or self.main_window_rect()
        bbox = (x, y, x + w, y + h)
        deadline = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while True:
            self._check_alive()
            now = time.monotonic()
            picture = ImageGrab.grab(bbox=bbox, xdisplay=self.env["DISPLAY"]).tobytes()
            if picture != last:
                last, since = picture, now
            elif now - since >= quiet:
                return
            if now > deadline:
                self.shot("unsettled-" + _slug(what), check_names=False)
                raise JourneyFailure("%s still changes on screen after %.0f s" % (what, timeout))
            time.sleep(0.1)

    def shot_alert(self, label):
        """Saves the screen as shot() does while an alert shows, and checks
        the alert as a person sees it there: in the middle of the program's
        window (within ALERT_CENTRING pixels), the window around it dimmed
        (nothing of it brighter than a dimmed white), and its edge darker
        than its inside, so that it reads on a white page."""
        from PIL import Image
        dialogs = [_rect(w) for w in self._windows() if self._is_dialog(w)]
        self.expect(dialogs, "no alert shows for %s" % label)
        win = self.main_window_rect()
        box = dialogs[-1]
        off = ((box[0] + box[2] / 2) - (win[0] + win[2] / 2), (box[1] + box[3] / 2) - (win[1] + win[3] / 2))
        path = self.shot(label)
        self.expect(abs(off[0]) <= ALERT_CENTRING and abs(off[1]) <= ALERT_CENTRING,
                    "the alert %s is %+g, %+g px off the middle of the window %s" % (box, off[0], off[1], win))
        screen = Image.open(path).convert("L")
        # Around all the alerts shown: above, below, left and right of them.
        left = min(b[0] for b in dialogs) - 2
        top = min(b[1] for b in dialogs) - 2
        right = max(b[0] + b[2] for b in dialogs) + 2
        bottom = max(b[1] + b[3] for b in dialogs) + 2
        wx, wy, wr, wb = win[0], win[1], win[0] + win[2], win[1] + win[3]
        brightest = 0
        for part in ((wx, wy, wr, top), (wx, bottom, wr, wb), (wx, top, left, bottom), (right, top, wr, bottom)):
            if part[2] > part[0] and part[3] > part[1]:
                brightest = max(brightest, screen.crop(part).getextrema()[1])
        self.expect(brightest <= DIMMED_WHITE, "the window around the alert is not dimmed: a pixel as bright as %d"
                    % brightest)
        mid_x, mid_y = box[0] + box[2] // 2, box[1] + box[3] // 2
        inside = screen.getpixel((box[0] + 6, mid_y))
        for edge in ((box[0], mid_y), (box[0] + box[2] - 1, mid_y), (mid_x, box[1]), (mid_x, box[1] + box[3] - 1)):
            self.expect(screen.getpixel(edge) <= inside - 60, "the alert has no edge at %s: %d against %d inside"
                        % (edge, screen.getpixel(edge), inside))
        return path

    def expect(self, condition, message):
        if not condition:
            self.shot("failed-" + _slug(message), check_names=False)
            raise JourneyFailure(message)

    def sleep(self, seconds):
        """Waits on the wall clock; the program's clock runs clock_scale times faster."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._check_alive()
            time.sleep(min(0.2, deadline - time.monotonic()))


def _still_unreadable(journey, row):
    """Whether a row of kova_shot_contrast's table is a text listed in
    STILL_UNREADABLE for the journey."""
    fields = row.split("\t")
    text = fields[4].strip('"') if len(fields) > 4 else ""
    return any(journey == name and text.startswith(start) for name, start, _why in STILL_UNREADABLE)


def _is_ring_dark(pixel):
    """The focus ring's near-black line (20, 28, 48), as drawn with smoothing."""
    return abs(pixel[0] - 20) <= 24 and abs(pixel[1] - 28) <= 24 and abs(pixel[2] - 48) <= 24


def _is_glyph_only(text):
    """Whether text is only characters of the private use areas (icon-font
    pictures), spaces aside; such a name reads as nothing."""
    def private(c):
        code = ord(c)
        return 0xE000 <= code <= 0xF8FF or 0xF0000 <= code <= 0x10FFFD
    stripped = [c for c in text if not c.isspace()]
    return bool(stripped) and all(private(c) for c in stripped)


def _slug(text):
    keep = "".join(ch.lower() if ch.isalnum() else "-" for ch in str(text))
    return "-".join(part for part in keep.split("-") if part)[:48] or "screen"


def main(journeys):
    """Runs the given journey functions (name -> function(args)) in order, or
    those named on the command line; exits non-zero when one fails."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--keep-home", action="store_true")
    parser.add_argument("only", nargs="*")
    args = parser.parse_args()
    failed = []
    for name, run in journeys.items():
        if args.only and name not in args.only:
            continue
        started = time.monotonic()
        try:
            run(args)
            print("journey %s: passed in %.1f s" % (name, time.monotonic() - started), flush=True)
        except Exception:
            failed.append(name)
            print("journey %s: FAILED after %.1f s" % (name, time.monotonic() - started), flush=True)
            traceback.print_exc()
    sys.exit(1 if failed else 0)
