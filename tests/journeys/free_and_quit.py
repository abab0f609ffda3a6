"""The free run ended early, then a plan run quit half-way: what the Log tab
shows after each."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journeyflows import after_the_run, clock_texts, onboard_signed_out, settle_trainer_card  # noqa: E402
from kovajourney import Journey, main  # noqa: E402


def start_from_selector(j):
    j.find("START")
    settle_trainer_card(j)
    j.shot("trainer-selector")
    j.click("START")
    j.find("Pause", timeout=40)
    j.wait_until(lambda: clock_texts(j), "the workout clock")


def free_and_quit(args):
    with Journey("free-and-quit", args) as j:
        j.launch()
        onboard_signed_out(j)

        # A plan workout quit half-way, past its first minute.
        j.find("Week 1 Day 1")
        j.shot("workout-tab")
        j.click("Go to Workout")
        j.click("Got it")  # the audio-cue panel, before the first workout
        start_from_selector(j)
        j.sleep(8)
        j.shot("plan-run-half-way")
        j.click("Quit")
        j.find("Quit workout?")
        j.shot_alert("quit-alert")
        j.click("Discard")
        j.wait_gone("Quit workout?")
        j.find("Go to Workout")
        j.click("Log")
        # The discarded run is neither a completed workout nor in the totals.
        j.find("0/27 workouts completed")
        j.find("00:00:00")
        j.shot("log-after-quit")
        j.click("Workout")

        # The free run, ended after a few (sped-up) minutes.
        j.click("Free Run")
        j.find("Unlimited Time")
        j.shot("free-run-card")
        j.click("Go to Workout")
        start_from_selector(j)
        j.sleep(3)
        j.shot("free-run-running")
        j.click("Pause")
        j.shot("free-run-paused")
        j.click("End")
        j.shot("free-run-ended")
        after_the_run(j, "free-run")
        j.click("Log")
        # The free run counts in the totals, not as a plan workout.
        j.find("0/27 workouts completed")
        j.expect(not j.exists("00:00:00"), "the free run's time is in the Log's total time")
        j.shot("log-after-free-run")


if __name__ == "__main__":
    main({"free_and_quit": free_and_quit})
