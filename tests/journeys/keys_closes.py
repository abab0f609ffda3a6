"""Where the keyboard's focus goes after each close, by the keyboard alone
on a desktop with a window manager: the Workout Details preview closed by
Escape and by its OK, the event search and the Filter (opened from the bar)
left by Escape. Each close gives the focus back to the control that opened
what closed, in sight; the journey presses Tab, Return and Escape only, no
pointer."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kovajourney import Journey, main  # noqa: E402


def focus_back_on(j, name, after):
    control = j.wait_for_focus(name)
    x, y, w, h = control.rect
    wx, wy, ww, wh = j.main_window_rect()
    j.expect(x >= wx and y >= wy and x + w <= wx + ww and y + h <= wy + wh,
             "after %s the focus is on %s, out of sight" % (after, control))


def onboard_by_keys(j):
    """The first launch's screens, signed out, by the keyboard."""
    j.find("Sign in to save your workouts and follow your friends.", timeout=20)
    j.press("Skip")
    j.wait_until(lambda: j.which_shows("Got it", "Save"), "the first launch's next screen", 20)
    if j.exists("Got it"):
        j.press("Got it")
    j.press("Save")
    j.find("Go to Workout", timeout=20)


def workout_details(j):
    for leave in ("Escape", "OK"):
        j.press("Workout Details")
        j.wait_for_focus("OK")
        j.shot("workout-details-" + leave)
        j.key("Escape" if leave == "Escape" else "Return")
        j.wait_gone("Close preview")
        focus_back_on(j, "Workout Details", "Workout Details closed by %s" % leave)


def event_search_and_filter(j):
    j.press("Events", role="page tab")
    j.find("Maple Creek 5K 1", timeout=20)
    j.shot("events")
    for opener, sign in (("Search", "Search events"), ("Filter", "Done")):
        j.press(opener)
        j.find(sign, timeout=20)
        j.sleep(0.8)  # the slide in (a caret blinks in the search's field)
        j.shot("events-" + opener)
        if opener == "Search":
            j.wait_for_focus(sign)
        j.key("Escape")
        j.wait_gone(sign)
        focus_back_on(j, opener, "%s left by Escape" % opener)


def keys_closes(args):
    with Journey("keys-closes", args, window_manager=True, keys_only=True) as j:
        j.launch()
        onboard_by_keys(j)
        workout_details(j)
        event_search_and_filter(j)


if __name__ == "__main__":
    main({"keys_closes": keys_closes})
