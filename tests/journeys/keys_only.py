"""The program by the keyboard alone, on a desktop with a window manager:
sign in on the stand-in's page and set the weight; a plan workout started,
paused, locked and unlocked, a step skipped, finished, its distance entered
and a message with a Tab in it logged; the run opened in the Log, edited and
deleted; every row of Settings opened and left, the About and Terms pages
read and their links walked; an event's page read, its description and
organiser's link among it; every badge of My Badges reached and the earned
ones read; a community post; sign out.

The display runs a window manager (Openbox), which gives the program's
windows the focus as a desktop does; the journey moves no pointer and
presses no mouse button (the driver refuses to, which the journey checks
first). Controls are found by name as in the other journeys but reached
only with Tab, Shift+Tab, the arrows, Return, space and Escape, and before
each key that acts the journey checks where the focus is: on the
accessibility tree (the control holding the focus) or, for a list's row and
the web page's fields, on the screen (the row drawn as the keyboard's, the
text appearing in the field typed into)."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journeyflows import WEIGHT_TITLE, clock_texts, settle_trainer_card  # noqa: E402
from kovajourney import Journey, JourneyFailure, main  # noqa: E402
from webpages import engine_env, trust_stand_in_ca, use_stand_in_sign_on  # noqa: E402

ACCOUNT = ("runner@example.com", "journey-pass")
# Where the stand-in's sign-in form puts its two fields, in page pixels from
# the page's top left corner (240 x 40 boxes, tests/service/SignOnPages.h).
FIELD_BOXES = {"username": (16, 110, 240, 40), "password": (16, 160, 240, 40)}
MESSAGE = "Easy run"
MESSAGE_ADDED = ", felt strong"
# The distance entered after the run, below a mile (a mile earns a badge).
MILES = "0.50"
COMMUNITY_PANEL = "Connect with friends and follow their progress!"
POST_MESSAGE = "Morning 5K done in the rain!"


def workout_calls(j):
    return [json.loads(line[len("workouts "):]) for line in j.service_output().splitlines()
            if line.startswith("workouts ")]


def refuses_the_mouse(j):
    """The driver of this journey presses nothing with the mouse."""
    for what, act in (("a click", lambda: j.click("Skip")),
                      ("a click at a point", lambda: j.click_at((240, 320))),
                      ("a wheel turn", lambda: j.wheel((240, 320), 1))):
        try:
            act()
        except JourneyFailure as refusal:
            j.expect("keyboard alone" in str(refusal), "%s failed otherwise: %s" % (what, refusal))
            continue
        raise JourneyFailure("the driver made %s in a keys-only journey" % what)


def field_box(j, origin, field):
    x, y, w, h = FIELD_BOXES[field]
    return (origin[0] + x, origin[1] + y, w, h)


def type_into_page_field(j, origin, field, text):
    """Types `text` where the focus is and checks on the screen that it
    went into `field` (that box changed, and no other)."""
    boxes = {name: field_box(j, origin, name) for name in FIELD_BOXES}
    before = {name: j.grab(box) for name, box in boxes.items()}
    j.type_text(text)
    j.sleep(0.5)
    changed = [name for name, box in boxes.items() if j.grab(box) != before[name]]
    j.expect(changed == [field], "typing %r changed the page's fields %s, not only %s" % (text, changed, field))


def sign_in_on_the_page(j):
    j.find("Sign in to save your workouts and follow your friends.")
    j.shot("welcome")
    j.press("Sign In")
    cancel = j.find("Cancel", timeout=30)
    # The page's content is not on the accessibility bus: wait until it
    # has been drawn.
    j.sleep(4)
    j.shot("sign-in-page")
    window = j.main_window_rect()
    origin = (window[0], cancel.rect[1] + cancel.rect[3])
    # Tab goes from the bar into the page, named by its title; its first
    # field takes what is typed.
    j.tab_to("Sign in", role="filler")
    j.key("Tab")
    type_into_page_field(j, origin, "username", ACCOUNT[0])
    j.key("Tab")
    type_into_page_field(j, origin, "password", ACCOUNT[1])
    j.shot("sign-in-filled")
    j.key("Return")
    j.wait_gone("Reload", timeout=30)


def set_weight(j):
    j.wait_until(lambda: j.which_shows(WEIGHT_TITLE, "Got it"), "the weight after signing in", 30)
    if j.exists("Got it"):
        j.wait_for_focus("Got it")
        j.key("Return")
    j.find(WEIGHT_TITLE)
    j.shot("weight")
    j.tab_to("Weight", role="spin button")
    # The wheels: hundreds, tens, ones; Right moves to the next one.
    j.key("Right")
    j.key("Down")
    j.wait_until(lambda: j.exists("170"), "the weight turned to 170")
    j.shot("weight-170")
    j.press("Save")
    j.wait_gone(WEIGHT_TITLE)
    j.find("Go to Workout")


def plan_workout(j):
    j.shot("workout-tab")
    j.press("Go to Workout")
    j.find("To hear audio cues")
    j.wait_for_focus("Got it")
    j.shot("audio-cues-panel")
    j.key("Return")
    j.find("START")
    settle_trainer_card(j)
    j.shot("trainer-selector")
    j.press("START")
    j.find("Pause", timeout=40)
    j.wait_until(lambda: clock_texts(j), "the workout clock")
    j.shot("workout-running")

    j.press("Pause")
    j.wait_for_focus("Resume")
    j.shot("paused")
    j.key("Return")
    j.wait_for_focus("Pause")

    j.press("Lock")
    j.find("Hold Return or Space to unlock")
    j.wait_for_focus("Slide to unlock")
    j.expect(not j.exists("Quit"), "the quit button hides while locked")
    j.shot("locked")
    # Held as a person holds it, on past the unlock and into the key's
    # repeats (the sped-up clock unlocks at once): unlocked it stays.
    j.hold_key("Return", 1.5)
    j.wait_gone("Slide to unlock")
    j.wait_for_focus("Lock")
    j.sleep(0.5)
    j.expect(not j.exists("Slide to unlock"), "the held key's repeats locked the screen again")
    j.shot("unlocked")

    # Skip: the next step comes at once.
    step = [n for n in j.names() if n.startswith("Time Left")]
    j.press("Next", role="push button")
    j.wait_until(lambda: [n for n in j.names() if n.startswith("Time Left")] != step, "the step skipped")
    j.shot("step-skipped")

    # The end comes on the sped-up clock; without GPS the distance is asked.
    j.wait_until(lambda: j.which_shows("Total Distance"), "the distance asked after the run", 120)
    j.wait_for_focus("Skip")
    j.shot("distance-asked")
    j.tab_to("Distance", role="spin button", backwards=True)
    # The wheels: miles, the point, tenths, hundredths.
    j.key("Right")
    j.key("Right")
    for _ in range(5):
        j.key("Down")
    j.wait_until(lambda: j.exists(MILES), "the distance turned to %s" % MILES)
    j.shot("distance-entered")
    j.press("Save")


def log_the_run(j):
    j.wait_until(lambda: j.which_shows("Check out some key features", "Log Workout"), "the statistics", 30)
    if j.exists("Check out some key features"):
        j.shot("key-features-panel")
        j.wait_for_focus("Got it")
        j.key("Return")
    j.find("Log Workout", timeout=20)
    j.shot("statistics")
    message = j.tab_to("Message")
    j.key("a", held=("Control_L",))
    j.type_text(MESSAGE)
    # Tab moves on from the message: no tab goes into it.
    j.key("Tab")
    j.expect(j.focused() is not None and j.focused().name != "Message", "Tab stayed in the message")
    text = message.accessible.queryText().getText(0, -1)
    j.expect(text == MESSAGE, "the message reads %r, not %r" % (text, MESSAGE))
    j.shot("statistics-message")
    before = len(workout_calls(j))
    j.press("Log Workout")
    upload = j.wait_until(lambda: next((c for c in workout_calls(j)[before:]
                                        if c["call"] == "saveEnduranceWorkout"), None), "the run's upload", 30)
    j.expect(upload["request"].get("message") == MESSAGE, "the upload's message is %r" % upload["request"].get("message"))
    j.wait_until(lambda: j.which_shows("Close"), "the completion screen", 20)
    j.shot("completion")
    j.press("Close")
    j.sleep(1.0)
    if j.exists(COMMUNITY_PANEL):
        j.wait_for_focus("Got it")
        j.shot("community-panel")
        j.key("Return")
        j.wait_gone(COMMUNITY_PANEL)


def open_tab(j, title):
    j.press(title, role="page tab")


def the_run_in_the_log(j):
    open_tab(j, "Log")
    j.find("1/27 workouts completed", timeout=20)
    j.shot("log")
    log = j.tab_to("Log", role="list")
    j.arrow_to(log, MILES + " mi")
    j.shot("log-run-row")
    j.key("Return")
    j.wait_for_focus("Back")
    j.find("Edit message", timeout=20)
    j.shot("log-run")

    j.press("Edit message")
    j.wait_for_focus("Cancel")
    j.tab_to("Message")
    j.key("End", held=("Control_L",))
    j.type_text(MESSAGE_ADDED)
    j.key("Tab")
    j.expect(j.focused() is not None and j.focused().name != "Message", "Tab stayed in the message")
    j.shot("log-run-edit")
    j.press("Save")
    j.find(MESSAGE + MESSAGE_ADDED, timeout=20)
    j.shot("log-run-edited")

    j.press("Delete")
    j.wait_for_dialog("Are you sure you want to delete this workout?")
    j.wait_for_focus("No")
    # (An alert's own window: the window manager frames it, so it is shot
    # as any screen.)
    j.shot("delete-asks")
    j.press("Yes")
    j.wait_gone("Edit message", timeout=20)
    j.find("0/27 workouts completed", timeout=20)
    j.shot("log-after-delete")


# Pages of text that open on their reading area, and how many links Tab
# walks on each.
TEXT_PAGES = {"About Movara Network": 10, "Terms and Conditions": 2}
DESCRIPTION = "A friendly race for every pace."
ORGANISER_LINK = "https://club.example.org"
# Earned by the first event viewed (an_event).
EARNED_BADGE = "Viewed 1 race"


def in_window(j, control):
    x, y, w, h = control.rect
    wx, wy, ww, wh = j.main_window_rect()
    return w > 0 and h > 0 and x >= wx and y >= wy and x + w <= wx + ww and y + h <= wy + wh


def focus_in_sight(j, what):
    """The focused control, checked to lie in the window (scrolled into
    view as the focus came to it)."""
    control = j.focused()
    j.expect(control is not None, "the focus went nowhere at %s" % what)
    j.expect(in_window(j, control), "%s took the focus out of sight: %s" % (what, control))
    return control


def walk_links(j, page):
    """Tab from a page's reading area through its links to what follows
    them; answers the links' names, each checked in sight as it came."""
    links = []
    for _ in range(40):
        j.key("Tab")
        control = focus_in_sight(j, "a link of %s" % page)
        if control.role != "link":
            return links
        links.append(control.name)
    raise JourneyFailure("Tab kept to the links of %s: %s" % (page, links))


def read_text_page(j, settings, row):
    """A page of text from a Settings row: it opens on its reading area,
    read whole; space scrolls it (and presses no Back); Tab walks its links,
    each in sight; Escape goes back to the row."""
    j.arrow_to(settings, row)
    j.key("Return")
    page = j.wait_until(lambda: (lambda c: c if c and c.role == "document frame" else None)(j.focused()),
                        "the reading area of %r taking the focus" % row)
    j.expect(len(page.name) > 200, "%r reads out only %r" % (row, page.name[:80]))
    j.sleep(0.6)
    j.shot("text-page-" + row)
    before = j.grab(page.rect)
    j.key("space")
    j.sleep(0.4)
    j.expect(j.grab(page.rect) != before, "space did not scroll %r" % row)
    j.expect(j.exists("Back"), "space left %r" % row)
    j.key("Home")
    links = walk_links(j, row)
    j.expect(len(links) == TEXT_PAGES[row], "Tab walked %d links of %r, not %d: %s"
             % (len(links), row, TEXT_PAGES[row], links))
    j.shot("text-page-links-" + row)
    j.key("Escape")
    j.wait_for_focus("Settings", role="list")
    now = j.keyboard_row(settings)
    j.expect(row in now, "back from %r the list's row is %s" % (row, now))


def read_the_badges(j):
    """My Badges from Settings: Tab reaches every tile in turn, each in sight
    as it takes the focus (the page scrolls to it), and a reader hears
    which are earned; the keys scroll the page; Escape goes back."""
    open_tab(j, "Settings")
    settings = settings_list(j)
    j.arrow_to(settings, "My Badges")
    j.key("Return")
    j.find("Back")
    # The badges synchronise first, behind the busy overlay.
    j.sleep(3)
    j.shot("my-badges")
    tiles, earned = [], []
    for _ in range(60):
        j.key("Tab")
        control = focus_in_sight(j, "My Badges")
        if control.role != "push button" or control.name == "Back":
            if tiles:
                break
            continue
        if control.name in tiles:
            break
        tiles.append(control.name)
        description = control.accessible.description or ""
        j.expect(description.startswith("Earned") or description == "Not earned yet",
                 "the badge %r tells no reader whether it is earned (%r)" % (control.name, description))
        if description.startswith("Earned"):
            earned.append(control.name)
    j.expect(len(tiles) >= 20, "Tab reached only %d badges: %s" % (len(tiles), tiles))
    j.expect(EARNED_BADGE in earned, "%r is not read as earned; earned: %s" % (EARNED_BADGE, earned))
    j.shot("my-badges-last")
    j.key("Escape")
    j.wait_for_focus("Settings", role="list")


# Settings rows that open a screen of their own (left with Escape, as Back),
# ask with a sheet or an alert (left with Escape, as Cancel or No), or show
# a word (its OK pressed), signed in, top to bottom.
OPENING_ROWS = [("Weight", "Back"), ("View Profile", "No"), ("My Badges", "Back"),
                ("Workout Options", "Back"), ("Clear Workout History", "Cancel"), ("Reset App", "Cancel"),
                ("About Movara Network", "Back"), ("Terms and Conditions", "Back"),
                ("Get Other MOVARA Apps", "Back"), ("Share Your Feedback", "OK")]
# Rows with a switch: flipped by space and back.
SWITCH_ROWS = ["Private Account", "Contacts", "Location", "Notifications"]
ROW_ORDER = ["Weight", "View Profile", "My Badges", "Private Account", "Workout Options", "Units",
             "Clear Workout History", "Reset App", "Contacts", "Location", "Notifications",
             "About Movara Network", "Terms and Conditions", "Get Other MOVARA Apps", "Share Your Feedback"]


def settings_list(j):
    """The Settings list with the keyboard's row at its top."""
    settings = j.tab_to("Settings", role="list")
    j.key("Home")
    return settings


def is_checked(j, control):
    return control.accessible.getState().contains(j.pyatspi.STATE_CHECKED)


def open_and_leave(j, settings, row, leave_by):
    j.arrow_to(settings, row)
    j.key("Return")
    # What the row opened takes the focus: a pushed screen's first control,
    # a sheet's or an alert's first button.
    j.wait_until(lambda: j.focused() is not None and not j._is_within(j.focused().accessible, settings.accessible),
                 "what %r opened taking the focus" % row)
    j.sleep(0.6)
    j.shot("settings-" + row)
    # Escape leaves it, as Back, Cancel or No would; a word is answered OK.
    if leave_by == "OK":
        j.wait_for_focus("OK")
        j.key("Return")
    else:
        j.expect(j.exists(leave_by), "%r offers no %s to leave by" % (row, leave_by))
        j.key("Escape")
    # The focus comes back to the list, on the row that opened it.
    j.wait_for_focus("Settings", role="list")
    j.wait_until(lambda: not j.dialogs(), "the dialog of %r closing" % row)
    now = j.keyboard_row(settings)
    j.expect(row in now, "back from %r the list's row is %s" % (row, now))


def flip_and_back(j, settings, row):
    j.arrow_to(settings, row)
    switch = j.tab_to(row, role="check box")
    was = is_checked(j, switch)
    for expected in (not was, was):
        j.key("space")
        j.wait_until(lambda: is_checked(j, j.wait_for_focus(row, role="check box")) == expected,
                     "the %s switch %s" % (row, "on" if expected else "off"))
        j.sleep(0.5)
        j.expect(not j.dialogs(), "flipping %s showed %s" % (row, j.dialogs()))
        j.shot("settings-%s-%s" % (row, "on" if expected else "off"))
    back_to_the_list(j, settings, row)


def back_to_the_list(j, settings, row):
    """Shift+Tab from a row's control back to the list, on that row."""
    j.tab_to("Settings", role="list", backwards=True)
    now = j.keyboard_row(settings)
    j.expect(row in now, "back from the %s row's control the list's row is %s" % (row, now))


def weight_text(j):
    return next((n for n in j.names() if n.endswith(" lbs") or n.endswith(" kg")), "")


def switch_units(j, settings):
    j.arrow_to(settings, "Units")
    for unit, shown in (("kg,km", " kg"), ("lbs,mi", " lbs")):
        j.tab_to(unit, backwards=unit == "lbs,mi")
        j.key("Return")
        j.wait_until(lambda: weight_text(j).endswith(shown), "the weight in%s" % shown)
        j.shot("settings-units-" + unit)
    back_to_the_list(j, settings, "Units")


def every_settings_row(j):
    open_tab(j, "Settings")
    j.find("View Profile")
    j.shot("settings")
    settings = settings_list(j)
    leave = dict(OPENING_ROWS)
    for row in ROW_ORDER:
        if row in TEXT_PAGES:
            read_text_page(j, settings, row)
        elif row in leave:
            open_and_leave(j, settings, row, leave[row])
        elif row == "Units":
            switch_units(j, settings)
        else:
            flip_and_back(j, settings, row)


def an_event(j):
    open_tab(j, "Events")
    j.find("Maple Creek 5K 1", timeout=20)
    j.shot("events")
    events = j.tab_to("All", role="list")
    j.arrow_to(events, "Maple Creek 5K 1")
    j.shot("events-row")
    j.key("Return")
    # The first event viewed earns a badge, whose congratulation comes first.
    j.wait_until(lambda: j.which_shows("Viewed 1 race", "Register Now"), "the event's page", 20)
    if j.exists("Viewed 1 race"):
        j.wait_for_focus("Close")
        j.shot("event-badge")
        j.key("Return")
    j.find("Register Now", timeout=20)
    j.find("Back")
    j.sleep(0.6)
    j.shot("event")
    # The page read by Tab: its description and its organiser's link, each
    # scrolled into sight as it takes the focus.
    description = j.tab_to(DESCRIPTION, role="document frame")
    j.expect(in_window(j, description), "the description took the focus out of sight")
    j.shot("event-description")
    link = j.tab_to(ORGANISER_LINK, role="link")
    j.expect(in_window(j, link), "the organiser's link took the focus out of sight")
    j.shot("event-organiser-link")
    j.key("Escape")
    j.wait_for_focus("All", role="list")


def a_community_post(j):
    open_tab(j, "Community")
    j.find(POST_MESSAGE, timeout=20)
    j.shot("community")
    feed = j.tab_to("Articles", role="list")
    j.arrow_to(feed, POST_MESSAGE)
    j.shot("community-post-row")
    j.key("Return")
    j.find("Post Detail", timeout=20)
    j.find("Add a comment")
    j.sleep(0.6)
    j.shot("community-post")
    j.key("Escape")
    j.wait_for_focus("Articles", role="list")


def sign_out(j):
    open_tab(j, "Settings")
    j.press("Sign Out")
    j.wait_for_dialog("Are you sure?")
    j.wait_for_focus("Cancel")
    j.shot("sign-out-asks")
    j.press("Sign out")
    j.wait_gone("Sign Out", timeout=20)
    j.find("SUPPORT")
    j.shot("signed-out")


def keys_only(args):
    # The sign-in page gets its own pace (as in sign_in_community); the run
    # then goes on the sped-up clock after a relaunch, which keeps the user
    # signed in (the token is in the keyring).
    with Journey("keys-only", args, clock_scale=1, window_manager=True, keys_only=True) as j:
        use_stand_in_sign_on(j)
        trust_stand_in_ca(j)
        j.launch(env=engine_env())
        refuses_the_mouse(j)
        sign_in_on_the_page(j)
        set_weight(j)
        j.quit()
        j.clock_scale = 60
        j.launch(env=engine_env())
        j.find("Go to Workout", timeout=20)
        plan_workout(j)
        log_the_run(j)
        the_run_in_the_log(j)
        every_settings_row(j)
        an_event(j)
        read_the_badges(j)
        a_community_post(j)
        sign_out(j)


if __name__ == "__main__":
    main({"keys_only": keys_only})
