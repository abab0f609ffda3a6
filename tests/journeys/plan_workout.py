"""A plan workout from the Workout tab to the Log tab, and a relaunch that
still lists it: the audio-cue panel, another trainer, START, the get-ready
video, the clock and a change of step with its spoken cue, pause and resume, the lock, the end
(on the sped-up clock), the statistics, Log Workout and the completion."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journeyflows import after_the_run, clock_texts, onboard_signed_out, settle_trainer_card  # noqa: E402
from kovajourney import Journey, main  # noqa: E402


def plan_workout(args):
    with Journey("plan-workout", args) as j:
        j.launch()
        onboard_signed_out(j)
        j.shot("workout-tab")
        j.click("Go to Workout")
        j.find("To hear audio cues")
        j.shot("audio-cues-panel")
        j.click("Got it")

        # The trainer selector: a swipe over the carousel brings the next
        # trainer's card to the centre.
        start = j.find("START")
        settle_trainer_card(j)
        j.shot("trainer-selector")
        before = set(j.names())
        x, y = start.centre
        j.swipe((x + 90, y - 150), (x - 110, y - 150))
        j.wait_until(lambda: set(j.names()) != before, "another trainer in the centre")
        settle_trainer_card(j)
        j.shot("another-trainer")
        j.click("START")

        # The get-ready video plays, then the workout clock runs.
        j.shot("get-ready")
        j.find("Pause", timeout=40)
        first = j.wait_until(lambda: clock_texts(j), "the workout clock")
        j.shot("workout-running")

        def clock_moved():
            now = clock_texts(j)  # one look at the screen each time
            return now and now != first

        j.wait_until(clock_moved, "the clock counting")
        step_names = set(j.names())
        cues_in_first_step = j.spoken_cues()
        j.sleep(2)

        j.click("Pause")
        j.find("Resume")
        j.shot("paused")
        j.click("Resume")
        j.find("Pause")

        j.click("Lock")
        j.find("Slide to unlock")
        j.expect(not j.exists("Quit"), "the quit button hides while locked")
        j.shot("locked")
        j.drag("Slide to unlock", (95, 0))
        j.wait_gone("Slide to unlock")
        j.find("Lock")
        j.shot("unlocked")
        j.expect(set(j.names()) != step_names, "a step changed while the workout ran")
        # The new step spoke its cue (the program's record of spoken clips).
        j.wait_until(lambda: len(j.spoken_cues()) > len(cues_in_first_step), "the new step's cue spoken", 10)
        print("cues spoken in the first step: %s; by the second: %s" % (cues_in_first_step, j.spoken_cues()))

        # The end comes on the sped-up clock.
        after_the_run(j, "plan-run")
        j.click("Log")
        j.find("1/27 workouts completed")
        j.find("1 run", exact=False)
        j.shot("log-tab")

        j.quit()
        j.launch()
        j.click("Log")
        j.find("1/27 workouts completed")
        j.find("1 run", exact=False)
        j.shot("log-tab-after-relaunch")


if __name__ == "__main__":
    main({"plan_workout": plan_workout})
