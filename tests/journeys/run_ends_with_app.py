"""A workout running when the app is asked to end: Week 1 Day 3 six minutes
in, the window closed as the window manager closes it (WM_DELETE_WINDOW)
asks what the workout's quit asks; Cancel keeps the run going, a second
close and Save save it and kova ends; after a relaunch the Log has the run.
The next plan day ended by the desktop (SIGTERM, as at logout) is saved
too, and an idle kova ended the same way keeps both."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journeyflows import clock_texts, onboard_signed_out, settle_trainer_card  # noqa: E402
from kovajourney import Journey, main  # noqa: E402


def start_run(j, label):
    """Go to Workout, the audio-cue panel when it comes, START; waits for
    the workout clock."""
    j.click("Go to Workout")
    if j.wait_until(lambda: j.which_shows("Got it", "START"), "the trainer selector") == "Got it":
        j.click("Got it")
    j.find("START")
    settle_trainer_card(j)
    j.shot(label + "-trainer-selector")
    j.click("START")
    j.find("Pause", timeout=40)
    return j.wait_until(lambda: clock_texts(j), "the workout clock")


def choose_day(j, day):
    """Swipes the Workout tab's cards until the card of `day` is the one in
    the middle."""
    def centred():
        x, _, w, _ = j.main_window_rect()
        return any(abs(c.centre[0] - (x + w // 2)) < 40 for c in j._match(day, None, True))

    for _ in range(4):
        if centred():
            return
        x, y = j.find("Go to Workout").centre
        j.swipe((x + 100, y - 120), (x - 120, y - 120))
        j.sleep(0.8)
    j.wait_until(centred, "the card of %s in the middle" % day)


def expect_prompt(j, offered, label):
    texts = j.wait_for_dialog("Quit workout?")
    j.shot(label)
    j.check_dialogs_over_window()
    for text in ["You haven't completed the workout.  Are you sure you want to quit?"] + offered:
        j.expect(text in texts, "the close's prompt shows %r (it shows %s)" % (text, texts))


def run_ends_with_app(args):
    with Journey("run-ends-with-app", args, online=False) as j:
        j.launch()
        onboard_signed_out(j)
        choose_day(j, "Week 1 Day 3")
        j.shot("week-1-day-3")
        start_run(j, "day-3")
        # About six minutes on the sped-up clock.
        j.sleep(6)
        j.shot("day-3-six-minutes-in")

        # The window manager's close: the workout's own question.
        j.close_window()
        expect_prompt(j, ["Cancel", "Discard", "Save"], "close-prompt")
        j.click("Cancel")
        j.wait_gone("Quit workout?")
        running = clock_texts(j)
        j.wait_until(lambda: clock_texts(j) != running, "the clock counting after Cancel")
        j.shot("day-3-after-cancel")

        j.close_window()
        expect_prompt(j, ["Cancel", "Discard", "Save"], "close-prompt-again")
        j.click("Save")
        status = j.wait_for_exit()
        j.expect(status == 0, "kova ended with status %s after Save" % status)

        j.launch()
        j.find("Go to Workout")
        j.click("Log")
        j.find("1/27 workouts completed")
        j.expect(not j.exists("00:00:00"), "the saved run's time is in the Log's total time")
        j.shot("log-after-close-and-save")

        # The desktop ends the program in the middle of the next run.
        j.click("Workout")
        start_run(j, "next-day")
        j.sleep(4)
        j.shot("next-day-running")
        status = j.quit()
        j.expect(status == 0, "kova ended with status %s on SIGTERM during a run" % status)

        j.launch()
        j.click("Log")
        j.find("2/27 workouts completed")
        j.shot("log-after-sigterm")
        # Idle, SIGTERM ends it cleanly and the history stays.
        status = j.quit()
        j.expect(status == 0, "kova ended with status %s on SIGTERM while idle" % status)
        j.launch()
        j.click("Log")
        j.find("2/27 workouts completed")
        j.shot("log-after-idle-sigterm")


if __name__ == "__main__":
    main({"run_ends_with_app": run_ends_with_app})
