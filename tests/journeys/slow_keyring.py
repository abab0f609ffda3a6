"""A keyring that answers every call after 5 s, as a locked or busy one does
(a stand-in Secret Service in front of the real keyring on a bus of its own,
slow_secret_service.py): the program starts, is signed in on the stand-in's
sign-in page and stores the token, and its window keeps answering all the
while (the journey's stall log: no turn of the event loop over a second).
The busy overlay shows while the keychain stores the token; the sign-in goes
on to the signed-in screens once it is stored.

slow_keyring_quit closes the window while the token is being stored: the
window goes at once, the program ends within its bound for the keychain's
last work (finished or given up, never waited for without end), and the
next launch starts (signed in or not, as far as the keychain got)."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kovajourney import Journey, main  # noqa: E402
from sign_in_community import sign_in_on_the_page  # noqa: E402
from webpages import engine_env, trust_stand_in_ca, use_stand_in_sign_on  # noqa: E402

KEYRING_DELAY = 5
# The longest the program waits at its end for the keychain's last work, and
# the time a process takes to end besides.
KEYCHAIN_EXIT_BOUND = 5
EXIT_MARGIN = 5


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


def slow_keyring_quit(args):
    with Journey("slow-keyring-quit", args, clock_scale=1, keyring_delay=KEYRING_DELAY) as j:
        use_stand_in_sign_on(j)
        trust_stand_in_ca(j)
        j.launch(env=engine_env())
        j.find("Sign in to save your workouts and follow your friends.")
        sign_in_on_the_page(j)
        j.find("Please wait...", timeout=30)
        j.shot("storing-the-token")
        closed = time.monotonic()
        j.close_window()
        j.wait_until(lambda: not j.main_windows(), "the window gone", 2)
        status = j.wait_for_exit(KEYCHAIN_EXIT_BOUND + EXIT_MARGIN)
        ended = time.monotonic() - closed
        j.expect(status == 0, "kova ended with %s after its window closed" % status)
        print("the program ended %.1f s after its window closed" % ended)
        # The next launch comes up, signed in or not as far as the keychain got.
        j.launch(env=engine_env())
        j.wait_until(lambda: j.which_shows("Sign in to save your workouts and follow your friends.",
                                           "Community", "Got it", "Save"),
                     "the app after the quit", 60)
        j.shot("launched-again")


if __name__ == "__main__":
    main({"slow_keyring": slow_keyring, "slow_keyring_quit": slow_keyring_quit})
