"""Sign in through the in-app sign-in page the stand-in serves over loopback
https (its CA trusted in the throw-away HOME the way a person trusts one),
then the Community feed, a post's detail and a high five, then sign out.

The page's own content is drawn but is not on the accessibility bus: its
fields and buttons are pressed where the stand-in's page puts them (fixed
places, see tests/service/SignOnPages.h) and typed into through the X
server's keyboard."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kovajourney import Journey, main  # noqa: E402
from webpages import engine_env, trust_stand_in_ca, use_stand_in_sign_on  # noqa: E402

ACCOUNT = ("runner@example.com", "journey-pass")
# Where the stand-in's sign-in form puts its fields and buttons, in page
# pixels from the page's top left corner (the centres of 240 x 40 boxes).
FIELD_CENTRES = {"username": (136, 130), "password": (136, 180), "signin": (136, 230)}
# The stand-in house account's article (the feed the Community tab opens on).
POST_MESSAGE = "Morning 5K done in the rain!"
# The post of the member the signed-in user follows.
FRIEND_POST = "First week done!"
COMMUNITY_PANEL = "Connect with friends and follow their progress!"
HIGH_FIVE_BADGE = "You've now received 1 high five."


def page_origin(j):
    """The screen point of the web page's top left corner: under the
    navigation bar whose Cancel ends the sign-in."""
    cancel = min((c for c in j.controls() if c.name == "Cancel"), key=lambda c: c.rect[1])
    window = j.main_window_rect()
    bar_bottom = window[1] + 44
    j.expect(cancel.rect[1] + cancel.rect[3] <= bar_bottom, "the sign-in screen's bar is not where it was")
    return (window[0], bar_bottom)


def press_in_page(j, origin, field):
    x, y = FIELD_CENTRES[field]
    j.click_at((origin[0] + x, origin[1] + y))


def sign_in_on_the_page(j):
    j.click("Sign In")
    j.find("Cancel", timeout=30)
    # The stand-in's page has no accessible content: wait until it has been
    # drawn (its white is there from the start, so give it its time).
    j.sleep(4)
    j.shot("sign-in-page")
    origin = page_origin(j)
    press_in_page(j, origin, "username")
    j.type_text(ACCOUNT[0])
    press_in_page(j, origin, "password")
    j.type_text(ACCOUNT[1])
    j.sleep(0.5)
    j.shot("sign-in-filled")
    press_in_page(j, origin, "signin")
    # The page goes; the code is exchanged for a token over the program's
    # own https; the app goes on signed in.
    j.wait_gone("Reload", timeout=30)
    j.shot("signed-in")


def high_five_in_detail(j):
    post = j.find(POST_MESSAGE, timeout=30)
    j.shot("community-feed")
    # The feeds are tabs of their own: Friends has the followed member's post.
    j.click("Friends", role="page tab")
    j.find(FRIEND_POST, timeout=20)
    j.shot("community-friends-feed")
    j.click("Articles", role="page tab")
    post = j.find(POST_MESSAGE, timeout=20)
    j.click_control(post)
    # The detail: the post again, with its comment field.
    j.find("Back", timeout=20)
    j.find(POST_MESSAGE)
    j.shot("post-detail")
    high_five = j.find("High Five")
    j.expect(j.is_enabled(high_five), "the High Five button of a post not yet high-fived is disabled")
    j.click_control(high_five)
    # The stand-in took it once, and the button shows it given. (The post's
    # line "1 Like - annlee" is drawn text, not on the accessibility bus:
    # the screenshot shows it.)
    j.wait_until(lambda: re.search(r"^high-fives \d+ 1$", j.service_output(), re.M),
                 "the stand-in taking the high five", 20)
    # The first high five earns a badge, and its congratulation comes over
    # the post.
    j.find(HIGH_FIVE_BADGE, timeout=20)
    j.shot("high-five-badge")
    j.click("Close")
    j.wait_gone(HIGH_FIVE_BADGE)
    j.wait_until(lambda: not j.is_enabled(j.find("High Five")), "the High Five button turning to given", 10)
    j.sleep(0.5)
    j.shot("post-high-fived")
    j.click("Back")
    j.find(POST_MESSAGE, timeout=20)
    j.sleep(1.0)
    j.shot("feed-after-high-five")


def sign_out(j):
    j.click("Settings")
    j.scroll_to("Sign Out", (160, 300))
    j.shot("settings-signed-in")
    j.click("Sign Out")
    j.wait_for_dialog("Are you sure?")
    j.shot_alert("sign-out-asks")
    j.click("Sign out")
    j.wait_gone("Sign Out", timeout=20)
    j.shot("signed-out")


def sign_in_community(args):
    # Nothing here waits on the program's clock; at its own pace the page's
    # first load has the whole of its time-out, as for a person.
    with Journey("sign-in-community", args, clock_scale=1) as j:
        use_stand_in_sign_on(j)
        trust_stand_in_ca(j)
        j.launch(env=engine_env())
        j.find("Sign in to save your workouts and follow your friends.")
        j.shot("welcome")
        sign_in_on_the_page(j)

        # Whatever the first launch asks of a signed-in user, up to the tabs.
        j.wait_until(lambda: j.which_shows("Community", "Got it", "Save"),
                     "the app after signing in", 30)
        if j.exists("Got it"):
            j.shot("after-sign-in-panel")
            j.click("Got it")
        if j.exists("Save"):
            j.shot("after-sign-in-weight")
            j.click("Save")
        j.find("Community")
        j.shot("workout-tab-signed-in")

        j.click("Community")
        if j.exists(COMMUNITY_PANEL) or j.exists("Got it"):
            j.find(COMMUNITY_PANEL)
            j.shot("community-panel")
            j.click("Got it")
            j.wait_gone(COMMUNITY_PANEL)
        high_five_in_detail(j)
        sign_out(j)

        # Signed out, the Community tab offers the sign-in again.
        j.click("Community")
        j.find("Sign In", timeout=20)
        j.shot("community-signed-out")


if __name__ == "__main__":
    main({"sign_in_community": sign_in_community})
