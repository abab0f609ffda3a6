"""First launch, signed out: the welcome screen, Skip, the sign-in hint,
the weight, and the Workout tab offering the plan's first workout."""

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


if __name__ == "__main__":
    main({"first_launch": first_launch})
