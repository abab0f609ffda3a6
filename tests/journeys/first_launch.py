"""First launch, signed out: the welcome screen, Skip, the sign-in hint,
the weight, and the Workout tab offering the plan's first workout; the
window's class is the menu entry's, and a second launch brings the window
forward and ends, leaving one window."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kovajourney import Journey, main  # noqa: E402


def first_launch(args):
    with Journey("first-launch", args) as j:
        j.launch()
        j.find("Sign in to save your workouts and follow your friends.")
        j.shot("welcome")
        j.click("Skip")
        j.find("You can always Sign In to your account from Settings to save all of your workouts")
        j.shot("sign-in-hint")
        j.click("Got it")
        j.find("Edit Your Weight")
        j.shot("weight")
        j.click("Save")
        j.wait_gone("Edit Your Weight")
        j.find("Week 1 Day 1", exact=False)
        j.shot("workout-tab")

        # The desktop's menu finds the window by its class.
        window_class = j.main_windows()[0].get_wm_class()
        j.expect(window_class and window_class[1] == startup_wm_class(),
                 "the window's class %r is the menu entry's StartupWMClass %r"
                 % (window_class, startup_wm_class()))

        # Started again from the menu: the running one comes forward and the
        # new launch ends; still one window.
        status, output = j.launch_again()
        j.expect(status == 0, "the second launch ended with status %s:\n%s" % (status, output))
        j.wait_until(lambda: "asked for the window" in j.kova_output(),
                     "the running kova hearing the second launch")
        windows = j.main_windows(any_process=True)
        j.expect(len(windows) == 1, "one window on the display, not %d" % len(windows))
        j.find("Week 1 Day 1", exact=False)
        j.shot("after-second-launch")


def startup_wm_class():
    entry = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop", "app.kova.run.desktop")
    with open(entry) as f:
        for line in f:
            if line.startswith("StartupWMClass="):
                return line.strip().split("=", 1)[1]
    return None


if __name__ == "__main__":
    main({"first_launch": first_launch})
