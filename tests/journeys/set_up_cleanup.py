"""A journey whose set-up fails part way leaves none of what it started
running: the display, the session bus and the keyring end with it, as they
do after a journey that ran."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kovajourney  # noqa: E402
from kovajourney import Journey  # noqa: E402


class _Args:
    def __init__(self, bin_dir, shots):
        self.bin_dir = bin_dir
        self.shots = shots
        self.keep_home = False


def main():
    started = []
    spawn = Journey._spawn

    def recording_spawn(self, argv, **kwargs):
        proc = spawn(self, argv, **kwargs)
        started.append((os.path.basename(argv[0]), proc))
        return proc

    Journey._spawn = recording_spawn
    with tempfile.TemporaryDirectory() as empty_bin, tempfile.TemporaryDirectory() as shots:
        # No stand-in in this bin folder: the set-up fails after the
        # display, the bus and the keyring have started.
        try:
            Journey("set-up-cleanup", _Args(empty_bin, shots))
        except (OSError, kovajourney.JourneyFailure) as failure:
            print("the set-up failed as planned: %s" % failure)
        else:
            print("FAIL: the set-up did not fail")
            return 1
    left = []
    for name, proc in started:
        try:
            proc.wait(5)
        except Exception:
            left.append(name)
            proc.kill()
            proc.wait()
    print("started: %s" % ", ".join(name for name, _ in started))
    if left:
        print("FAIL: still running after the failed set-up: %s" % ", ".join(left))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
