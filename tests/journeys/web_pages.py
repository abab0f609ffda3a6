"""The sign-in page and a race's registration page (its site on the open web,
out of reach, so the page stays empty), opened with the program run by root
and by an ordinary user. The web engine refuses its sandbox to
root; the program must live on: where the sandbox cannot run, the page opens
without it and kova says so on standard error. And the sign-in page with its
server out of reach: the error view says why in words, in full."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kovajourney import Journey, main  # noqa: E402
from webpages import (NO_SANDBOX, ORDINARY_UID, engine_env, run_journey_process,  # noqa: E402
                      trust_stand_in_ca, use_stand_in_sign_on)


FIRST_LOAD_FAILURES = ("Could not connect to the server.", "The request timed out.")
ROOT_NOTICE = NO_SANDBOX + ": the engine refuses its sandbox to a program run as root."


def open_both_pages(j, as_root):
    use_stand_in_sign_on(j)
    trust_stand_in_ca(j)
    j.launch(env=engine_env())
    j.find("Sign in to save your workouts and follow your friends.")
    j.shot("welcome")

    j.click("Sign In")
    # The screen by its bar: the page's own content (the stand-in's form,
    # trusted through the user's certificate database) is in the screenshot
    # but not on the accessibility bus.
    j.find("Cancel", timeout=30)
    j.sleep(5)
    j.shot("sign-in-page")
    bar_cancel = min((c for c in j.controls() if c.name == "Cancel"), key=lambda c: c.rect[1])
    j.click_control(bar_cancel)
    j.wait_gone("\ue92e")
    j.shot("sign-in-cancelled")

    j.click("Skip")
    j.click("Got it")
    j.click("Save")
    j.click("Events")
    event = j.find("Maple Creek 5K", exact=False, timeout=30)
    j.shot("events")
    j.click_control(event)
    j.click("Register Now", timeout=30)
    j.sleep(5)
    j.shot("registration-page")

    output = j.kova_output()
    if as_root:
        j.expect(ROOT_NOTICE in output, "kova did not say that its pages run without the sandbox")
    else:
        # Sandboxed where the system lets an ordinary user make the
        # sandbox's namespaces; otherwise it says why not.
        j.expect(NO_SANDBOX not in output or "no user namespaces" in output,
                 "kova's pages ran without the sandbox for an ordinary user:\n" + output[-2000:])


def sign_in_offline(args):
    with Journey("sign-in-offline", args, online=False) as j:
        # A sign-on host out of reach.
        base = "https://signon.kova.invalid"
        j.extra_settings = {"SignOnTolvernBaseUrl": base, "SignOnMobileBaseUrl": base}
        j.launch(env=engine_env())
        j.click("Sign In")
        j.find("Cancel", timeout=30)
        # The first load fails (on the sped-up clock its time-out may come
        # first): the screen says why and offers the reload at once.
        first = j.wait_until(lambda: [m for m in FIRST_LOAD_FAILURES if j.exists(m)],
                             "the error view of the first failed load", 60)
        j.shot("sign-in-first-error")
        print("the first load failed with %s" % first)
        j.click("Reload")
        j.find("Could not connect to the server.", timeout=60)
        j.shot("sign-in-error")


def web_pages_as_this_user(args):
    name = "web-pages-root" if os.geteuid() == 0 else "web-pages-ordinary-user"
    with Journey(name, args) as j:
        open_both_pages(j, as_root=os.geteuid() == 0)


def web_pages(args):
    script = os.path.abspath(__file__)
    run_journey_process(args, script, "sign_in_offline")
    run_journey_process(args, script, "web_pages_as_this_user")
    if os.geteuid() == 0:
        run_journey_process(args, script, "web_pages_as_this_user", uid=ORDINARY_UID,
                            shots_subdir="web-pages-ordinary-user")


if __name__ == "__main__":
    parts = {"sign_in_offline": sign_in_offline, "web_pages_as_this_user": web_pages_as_this_user}
    chosen = [name for name in parts if name in sys.argv]
    main({name: parts[name] for name in chosen} if chosen else {"web_pages": web_pages})
