"""A signed-in user's run on its way to the service and back: sign in on the
stand-in's page, log a free run with a distance, a message and a visibility,
and check what the stand-in received against what the statistics showed;
edit the message and the visibility in the Log and check the upload again;
delete the run and check the service holds nothing; relaunch and check that
nothing comes back.

The stand-in prints each workout request it answers as a line
"workouts <JSON>" (tests/journeys/JourneyService.cpp): the call, its answer's
status, the upload's form fields (or the request's body), the route part's
size, and the logs it holds afterwards."""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journeyflows import clock_texts, settle_trainer_card  # noqa: E402
from kovajourney import Journey, main  # noqa: E402
from sign_in_community import sign_in_on_the_page  # noqa: E402
from webpages import engine_env, trust_stand_in_ca, use_stand_in_sign_on  # noqa: E402

# The member the stand-in signs in (UserEndpoints' user).
DISPLAY_NAME = "annlee"
MESSAGE = "Easy first run"
MESSAGE_ADDED = ", felt strong"
# The distance entered after the run, below a mile (a mile earns a badge,
# whose pop-up is not this journey's business): the tenths' wheel turned by 5.
MILES = 0.5
METRES_PER_MILE = 1 / 0.0006213712
STATISTICS_TIME = re.compile(r"^(\d+):(\d\d)$")


def workout_calls(j):
    """The workout requests the stand-in answered so far, in order."""
    return [json.loads(line[len("workouts "):]) for line in j.service_output().splitlines()
            if line.startswith("workouts ")]


def wait_for_call(j, call, after, timeout=30):
    """The first request `call` the stand-in answered after the first
    `after` workout requests."""
    def arrived():
        return next((c for c in workout_calls(j)[after:] if c["call"] == call), None)
    return j.wait_until(arrived, "the stand-in receiving " + call, timeout)


def sign_in(j):
    j.find("Sign in to save your workouts and follow your friends.")
    j.shot("welcome")
    sign_in_on_the_page(j)
    j.wait_until(lambda: j.which_shows("Community", "Got it", "Save"), "the app after signing in", 30)
    if j.exists("Got it"):
        j.click("Got it")
    if j.exists("Save"):
        j.shot("after-sign-in-weight")
        j.click("Save")
    # The user record reaches the Settings tab: the stand-in takes the
    # signed-in user on its user endpoint too.
    j.click("Settings")
    j.find(DISPLAY_NAME, timeout=20)
    j.shot("settings-signed-in")
    # So does the public flag: the switch at the row's end turns on without
    # a failure alert.
    row = j.find("Private Account")
    window = j.main_window_rect()
    j.click_control(row, point=(window[0] + window[2] - 40, row.centre[1]))
    j.sleep(1.5)
    j.expect(not j.dialogs(), "making the account private showed %s" % j.dialogs())
    j.shot("settings-private-account")
    j.click("Workout")


def run_free_run(j):
    j.click("Free Run")
    j.find("Unlimited Time")
    j.click("Go to Workout")
    j.click("Got it")  # the audio-cue panel, before the first workout
    # The trainer's introduction plays over the card until START fades in.
    j.find("START")
    settle_trainer_card(j)
    j.click("START")
    j.find("Pause", timeout=40)
    j.wait_until(lambda: clock_texts(j), "the workout clock")
    j.sleep(3)
    j.shot("free-run-running")
    j.click("Pause")
    j.click("End")


def enter_distance(j):
    """Without GPS the distance is asked for: the tenths' wheel is turned
    to MILES and saved."""
    j.find("Skip", timeout=120)
    j.shot("distance-asked")
    value = j.find("0.00")
    save = j.find("Save")
    x, y = value.centre
    # The wheels lie between the value and Save: whole miles, the point,
    # tenths (just right of the centre) and hundredths.
    j.wheel((x + 10, (y + save.centre[1]) // 2), round(MILES * 10))
    j.find("%.2f" % MILES)
    j.shot("distance-entered")
    j.click("Save", uncovered_within=60)


def log_with_message(j):
    """The statistics: the figures shown, a message and Public; Log Workout.
    Answers the figures the screen showed."""
    j.find("Log Workout", timeout=30)
    times = [n for n in j.names() if STATISTICS_TIME.match(n.strip())]
    j.expect(len(times) == 1, "the statistics show one time, not %s" % times)
    minutes, seconds = STATISTICS_TIME.match(times[0].strip()).groups()
    shown = {"distance": "%.2f" % MILES, "seconds": int(minutes) * 60 + int(seconds)}
    j.find(shown["distance"])
    # The calorie figure is the number nearest its unit.
    unit = j.find("cal").centre
    numbers = [c for c in j.controls() if c.name.isdigit() and c.role == "label"]
    j.expect(numbers, "the statistics show no calorie figure")
    shown["calories"] = min(numbers, key=lambda c: abs(c.centre[0] - unit[0]) + abs(c.centre[1] - unit[1])).name
    j.expect(not j.exists("Expand map"), "a run without GPS shows a map")
    j.shot("statistics")

    # The field offers a message of its own: the user's replaces it.
    j.click("Message")
    j.key("a", held=("Control_L",))
    j.type_text(MESSAGE)
    j.click("Friends")
    j.find("Share with")
    j.shot("share-with")
    j.click("Public")
    j.find("Public")
    j.shot("statistics-filled")
    j.click("Log Workout")
    j.wait_until(lambda: j.which_shows("Done", "Close"), "the completion screen", 20)
    j.shot("completion")
    j.click("Done" if j.exists("Done") else "Close")
    j.sleep(1.0)
    if j.exists("Connect with friends and follow their progress!"):
        j.click("Got it")
    return shown


def check_upload(j, upload, expected, what):
    fields = upload["request"]
    print("%s received: %s; route %s; the service holds %s"
          % (what, fields, upload.get("route"), upload["held"]), flush=True)
    j.expect(upload["status"] == 200, "%s was answered %s" % (what, upload["status"]))
    for key, value in expected.items():
        j.expect(fields.get(key) == value, "%s sent %s=%r, not %r" % (what, key, fields.get(key), value))
    j.expect(upload.get("route", {}).get("bytes") == 0,
             "%s of a run without GPS sent a route of %s" % (what, upload.get("route")))
    j.expect(len(upload["held"]) == 1, "after %s the service holds %d runs" % (what, len(upload["held"])))
    return upload["held"][0]


def open_the_run_in_log(j):
    j.click("Log")
    j.find("0/27 workouts completed", timeout=20)
    # The free runs' row comes after the plan's weeks.
    j.scroll_to("FREE RUN", (160, 380), step=6, tries=15)
    j.shot("log-tab")
    j.click("FREE RUN")
    # The row opens onto its runs below it: the one run, by its distance.
    j.scroll_to("%.2f mi" % MILES, (160, 380), step=6, tries=15)
    j.click("%.2f mi" % MILES)
    j.find("Edit message", timeout=20)
    j.shot("log-detail")


def edit_message_and_visibility(j):
    j.click("Edit message")
    j.find("Cancel")
    j.click("Message")
    j.key("End", held=("Control_L",))
    j.type_text(MESSAGE_ADDED)
    j.click("Share with")
    j.find("Private")
    j.shot("edit-share-with")
    j.click("Private")
    j.wait_until(lambda: not j.dialogs(), "the sheet closing")
    j.shot("edit-filled")
    j.click("Save")
    j.find("Edit message", timeout=20)


def sync_workout(args):
    # The sign-in page gets its own pace (as in sign_in_community); the run
    # then goes on the sped-up clock after a relaunch, which keeps the user
    # signed in (the token is in the keyring).
    with Journey("sync-workout", args, clock_scale=1) as j:
        use_stand_in_sign_on(j)
        trust_stand_in_ca(j)
        j.launch(env=engine_env())
        sign_in(j)
        j.quit()
        j.clock_scale = 60
        j.launch()
        j.find("Go to Workout", timeout=20)
        j.shot("workout-tab-signed-in")

        run_free_run(j)
        enter_distance(j)
        before = len(workout_calls(j))
        shown = log_with_message(j)
        upload = wait_for_call(j, "saveEnduranceWorkout", before)
        elapsed = int(upload["request"].get("elapsedTime", "-1"))
        j.expect(elapsed // 1000 == shown["seconds"],
                 "the upload's time %s ms is not the %d s shown" % (elapsed, shown["seconds"]))
        held = check_upload(j, upload, {
            "workoutName": "FREE RUN", "iteration": "1",
            "distance": "%.2f" % (MILES * METRES_PER_MILE),
            "calories": shown["calories"], "message": MESSAGE, "visibility": "PUBLIC",
        }, "the upload")
        guid = held["guid"]

        open_the_run_in_log(j)
        before = len(workout_calls(j))
        edit_message_and_visibility(j)
        again = wait_for_call(j, "saveEnduranceWorkout", before)
        held = check_upload(j, again, {
            "workoutName": "FREE RUN", "iteration": "1",
            "distance": upload["request"]["distance"], "elapsedTime": upload["request"]["elapsedTime"],
            "calories": shown["calories"], "message": MESSAGE + MESSAGE_ADDED, "visibility": "PRIVATE",
        }, "the re-upload")
        j.expect(held["guid"] == guid, "the re-upload made a new run %s beside %s" % (held["guid"], guid))
        j.expect(held.get("message") == MESSAGE + MESSAGE_ADDED and held.get("visibility") == "PRIVATE",
                 "the service holds %s" % held)
        j.shot("log-detail-edited")

        before = len(workout_calls(j))
        j.click("Delete")
        j.wait_for_dialog("Are you sure you want to delete this workout?")
        j.shot("delete-asks")
        j.click("Yes")
        delete = j.wait_until(
            lambda: next((c for c in workout_calls(j)[before:] if c["call"].startswith("delete")), None),
            "the stand-in receiving the delete", 30)
        print("the delete received: %s %s; the service holds %s"
              % (delete["call"], delete["request"], delete["held"]), flush=True)
        j.expect(delete["status"] == 200 and delete["held"] == [],
                 "after the delete the service holds %s" % delete["held"])
        j.wait_gone("Edit message", timeout=20)
        j.find("FREE RUN")
        j.shot("log-after-delete")
        j.expect(not j.exists("1 run") and not j.exists("%.2f mi" % MILES), "the deleted run is still in the Log")

        # Relaunched, the sync asks the service and brings nothing back.
        before = len(workout_calls(j))
        j.quit()
        j.launch()
        listed = wait_for_call(j, "getEnduranceWorkoutsForUsers", before)
        j.expect(listed["held"] == [], "after the relaunch the service holds %s" % listed["held"])
        j.click("Log")
        j.find("0/27 workouts completed", timeout=20)
        j.sleep(2)
        j.expect(not j.dialogs(), "after the relaunch a dialog shows: %s" % j.dialogs())
        j.expect(not j.exists("%g" % MILES), "the Log's total distance still counts the deleted run")
        j.shot("log-after-relaunch")
        j.scroll_to("FREE RUN", (160, 380), step=6, tries=15)
        j.expect(not j.exists("1 run"), "the deleted run came back after the relaunch")
        uploads = [c for c in workout_calls(j)[before:] if c["call"] == "saveEnduranceWorkout"]
        j.expect(not uploads, "after the relaunch the app uploaded %s" % uploads)
        j.shot("log-free-runs-after-relaunch")


if __name__ == "__main__":
    main({"sync_workout": sync_workout})
