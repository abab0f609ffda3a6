"""A keyring that answers every call after 5 s, as a locked or busy one does
(a stand-in Secret Service in front of the real keyring on a bus of its own,
slow_secret_service.py): the program starts, is signed in on the stand-in's
sign-in page and stores the token, and its window keeps answering all the
while (the journey's stall log: no turn of the event loop over a second).
The busy overlay shows while the keychain stores the token; the sign-in goes
on to the signed-in screens once it is stored."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kovajourney import Journey, main  # noqa: E402
from sign_in_community import sign_in_on_the_page  # noqa: E402
from webpages import engine_env, trust_stand_in_ca, use_stand_in_sign_on  # noqa: E402

KEYRING_DELAY = 5


def slow_keyring(args):
    with Journey("slow-keyring", args, clock_scale=1, keyring_delay=KEYRING_DELAY) as j:
        use_stand_in_sign_on(j)
        trust_stand_in_ca(j)
        j.launch(env=engine_env())
        # The launch's look into the keychain waits off the main thread.
        j.find("Sign in to save your workouts and follow your friends.")
        j.shot("welcome")
        sign_in_on_the_page(j)
        # The token has come; the keychain takes its time to store it.
        j.find("Please wait...", timeout=30)
        j.shot("storing-the-token")
        j.wait_until(lambda: j.which_shows("Community", "Got it", "Save"),
                     "the app after signing in", 150)
        j.expect(not j.exists("Please wait..."), "the busy overlay stayed after the sign-in")
        j.shot("signed-in-after-the-keychain")


if __name__ == "__main__":
    main({"slow_keyring": slow_keyring})
