"""What the journeys that open web pages in kova share: the stand-in's
sign-on pages, its CA trusted in the throw-away HOME the way a person trusts
one, and a journey run by another, ordinary user."""

import os
import shutil
import subprocess
import sys
import tempfile

from kovajourney import JourneyFailure

# What kova writes on standard error when its pages run without the web
# engine's sandbox.
NO_SANDBOX = "pages open without the web engine's sandbox"
# An ordinary user with no home of its own on the machine ("nobody").
ORDINARY_UID = 65534

# The engine sends every request for a host other than loopback's to a proxy
# on a loopback port nobody listens on, so no page ever asks a name server
# or leaves the machine (the races' registration site is on the open web).
# (Its flags are split at spaces, so host resolver rules cannot be given.)
LOOPBACK_ONLY = "--proxy-server=http://127.0.0.1:9"
# The virtual display has no GPU and the container a small /dev/shm.
HEADLESS = "--disable-gpu --disable-dev-shm-usage"


def use_stand_in_sign_on(j):
    """Points kova's sign-on pages and token exchange at the stand-in."""
    base = "https://127.0.0.1:%d" % j.service_port
    j.extra_settings = {"SignOnTolvernBaseUrl": base, "SignOnMobileBaseUrl": base}


def trust_stand_in_ca(j):
    """Adds the stand-in's CA to the user's own certificate database
    (~/.pki/nssdb), where the web engine looks for the roots a user trusts,
    as `certutil` does it for a person."""
    db = "sql:" + os.path.join(j.home, ".pki", "nssdb")
    os.makedirs(os.path.join(j.home, ".pki", "nssdb"), mode=0o700, exist_ok=True)
    subprocess.run(["certutil", "-N", "-d", db, "--empty-password"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["certutil", "-A", "-d", db, "-n", "kova stand-in CA", "-t", "C,,", "-i", j.ca_file],
                   check=True)


def engine_env():
    return {"QTWEBENGINE_CHROMIUM_FLAGS": HEADLESS + " " + LOOPBACK_ONLY}


def run_journey_process(args, script, journey_name, uid=None, shots_subdir=None):
    """Runs one journey of `script` in a process of its own (the driver binds
    to the first accessibility bus it meets), as `uid` when given: then the
    whole driver (display, buses, stand-in, program) runs as that user, and
    its screenshots folder is handed to it. Fails when that journey fails."""
    argv = [sys.executable, script, "--bin-dir", args.bin_dir, "--shots", args.shots, journey_name]
    env = dict(os.environ)
    home = None
    if uid is not None:
        shots = os.path.join(args.shots, shots_subdir)
        os.makedirs(shots, exist_ok=True)
        os.chown(shots, uid, uid)
        os.chmod(args.shots, 0o755)
        home = tempfile.mkdtemp(prefix="kova-journey-user-")
        os.chown(home, uid, uid)
        env = {k: v for k, v in env.items() if k not in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        env["HOME"] = home
        argv = ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups", "--"] + argv
    try:
        result = subprocess.run(argv, env=env)
    finally:
        if home:
            shutil.rmtree(home, ignore_errors=True)
    if result.returncode != 0:
        raise JourneyFailure("journey %s failed (see its output above)" % journey_name)
