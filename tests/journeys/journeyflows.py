"""Steps several journeys share."""

import re

WEIGHT_TITLE = "Edit Your Weight"
TIME_PATTERN = re.compile(r"^\d{1,2}:\d{2}(:\d{2})?$")


def onboard_signed_out(j):
    """First launch: Skip the welcome, dismiss the sign-in hint, save the
    weight; ends on the Workout tab."""
    j.find("Sign in to save your workouts and follow your friends.")
    j.click("Skip")
    j.click("Got it")
    j.find(WEIGHT_TITLE)
    j.click("Save")
    j.wait_gone(WEIGHT_TITLE)
    j.find("Go to Workout")


def clock_texts(j):
    """The texts of the form 0:00 or 00:00:00 on screen (the workout clock)."""
    return [name for name in j.names() if TIME_PATTERN.match(name.strip())]


def open_tab(j, title):
    """Presses the tab bar item `title` (the last control of that name, the
    tab bar being painted over the screens)."""
    j.click(title)


def after_the_run(j, label):
    """What follows a finished run up to the statistics: without GPS (as on
    this machine) the distance is asked for first and skipped; the first plan
    workout otherwise shows the key features panel."""
    j.wait_until(lambda: j.which_shows("Skip", "Check out some key features", "Log Workout"),
                 "the screen after the run", 120)
    if j.exists("Skip"):
        j.shot(label + "-distance")
        # The trainer's workout-complete video plays over it first.
        j.click("Skip", uncovered_within=60)
    if j.exists("Check out some key features"):
        j.shot(label + "-key-features-panel")
        j.click("Got it")
    j.find("Log Workout", timeout=20)
    j.shot(label + "-statistics")
    j.click("Log Workout")
    # The completion: a plan workout's is closed with its "×", the free
    # run's with Done.
    j.wait_until(lambda: j.which_shows("Done", "Close"), "the completion screen", 20)
    j.shot(label + "-completion")
    j.click("Done" if j.exists("Done") else "Close")
    j.sleep(1.5)
    j.shot(label + "-after-completion")
    if j.exists("Connect with friends and follow their progress!"):
        j.click("Got it")


def settle_trainer_card(j):
    """Waits on the trainer selector until the card in the centre has
    settled: the trainer's introduction plays over it before its picture
    and START fade in. Only the screen down to START counts: the music
    line below it scrolls on."""
    x, y, w, h = j.find("START").rect
    wx, wy, ww, wh = j.main_window_rect()
    # A still screen alone is not enough: on a busy machine the
    # introduction's first frame may come after a second of stillness, and
    # until it has played its skip area covers START.
    while True:
        j.wait_until(lambda: not j.exists("Skip Video"), "the trainer's introduction to end")
        j.wait_settled("the trainer's card", rect=(wx, wy, ww, y + h + 4 - wy))
        if not j.exists("Skip Video"):
            return
