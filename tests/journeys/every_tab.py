"""Every tab opened and left, signed out, online (the stand-in) and offline
(the service unreachable): Log, Community with its panel dismissed, Events
(the stand-in's races; offline the alert), and every row of Settings opened
and closed: the screens they push, the sheets they ask with, the Units
switch both ways, and the feedback mail."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journeyflows import onboard_signed_out  # noqa: E402
from kovajourney import Journey, main  # noqa: E402

# Settings rows that open a screen of their own, left with Back.
PUSHED_ROWS = ["Weight", "Workout Options", "About Movara Network", "Terms and Conditions",
               "Get Other MOVARA Apps"]
WEIGHT_TEXT = re.compile(r"^\d+ (lbs|kg)$")
# Rows that ask first, left with Cancel.
SHEET_ROWS = ["Clear Workout History", "Reset App"]


def settle_alerts(j, label, where):
    """Offline, a screen may say it cannot reach the service: the alert is
    shot and dismissed. Online none may show."""
    j.sleep(1.0)
    shown = j.dialogs()
    if not shown:
        return
    j.shot_alert("%s-%s-alert" % (label, where))
    j.expect(not j.online, "online, %s showed the alert %s" % (where, shown))
    j.click("OK")


def visit_settings(j, label):
    j.click("Settings")
    j.find("Workout Options")
    j.shot(label + "-settings")
    for row in PUSHED_ROWS:
        j.scroll_to(row, (160, 300))
        j.click(row)
        j.find("Back")
        settle_alerts(j, label, row)
        j.shot("%s-settings-%s" % (label, row))
        j.click("Back")
        # Back on the list, scrolled as it was left: the row just opened shows.
        j.find(row)
    for row in SHEET_ROWS:
        j.scroll_to(row, (160, 300))
        j.click(row)
        j.find("Cancel")
        j.shot("%s-settings-%s" % (label, row))
        j.click("Cancel")
        j.wait_gone("Cancel")
    if j.online:
        # The same offline: once is enough for the suite's time.
        switch_units(j, label)
        toggle_contacts(j, label)
        share_feedback(j, label)


def weight_text(j):
    return next((name for name in j.names() if WEIGHT_TEXT.match(name)), None)


def switch_units(j, label):
    """The Units row's switch: kilograms and back to pounds; the Weight
    row follows it."""
    # The Units row is near the top, the list left scrolled to its end.
    j.scroll_to("Units", (160, 300), step=-4)
    j.wheel((160, 300), -12)
    j.find("Weight")
    j.expect((weight_text(j) or "").endswith(" lbs"), "the weight is not in pounds at first: %s" % weight_text(j))
    j.click("kg,km")
    j.wait_until(lambda: (weight_text(j) or "").endswith(" kg"), "the weight in kilograms")
    j.shot(label + "-settings-units-kg")
    j.click("lbs,mi")
    j.wait_until(lambda: (weight_text(j) or "").endswith(" lbs"), "the weight in pounds again")


def contacts_switch(j):
    return j.wait_until(lambda: next((c for c in j.controls() if c.name == "Contacts" and c.role != "label"), None),
                        "the Contacts row's switch")


def toggle_contacts(j, label):
    """The Contacts row's switch, on and off again."""
    j.scroll_to("Contacts", (160, 300))
    for state in ("on", "off"):
        j.click_control(contacts_switch(j))
        j.sleep(0.8)
        j.shot("%s-settings-contacts-%s" % (label, state))
        if j.dialogs():
            print("contacts %s: %s" % (state, j.dialogs()))
            j.click("OK")


def share_feedback(j, label):
    """Share Your Feedback: a word on mail first; the message, when the
    desktop can take mail, is written in the app's composer, left with
    Cancel."""
    j.scroll_to("Share Your Feedback", (160, 300))
    # The last row: to the end of the list, clear of the tab bar.
    j.wheel((160, 300), 6)
    j.click("Share Your Feedback")
    texts = j.wait_until(lambda: j.dialogs(), "a word on the feedback mail")
    j.shot(label + "-settings-feedback-alert")
    j.click("OK")
    j.sleep(1.0)
    if j.exists("Cancel"):
        j.shot(label + "-settings-feedback-composer")
        j.click("Cancel")
        j.sleep(1.0)
        if j.dialogs():
            j.shot(label + "-settings-feedback-draft")
            j.click("Delete Draft")
    j.find("Share Your Feedback")
    j.expect(not j.dialogs(), "a dialog stays after the feedback mail: %s" % j.dialogs())
    j.shot(label + "-settings-after-feedback")
    print("feedback: %s" % texts)


def visit_tabs(j, label):
    j.click("Log")
    j.find("0/27 workouts completed")
    j.shot(label + "-log")

    j.click("Community")
    j.find("Connect with friends and follow their progress!")
    j.shot(label + "-community-panel")
    settle_alerts(j, label, "community")
    j.click("Got it")
    j.wait_gone("Connect with friends and follow their progress!")
    j.find("Sign In")
    settle_alerts(j, label, "community-feed")
    j.shot(label + "-community")

    j.click("Events")
    if j.online:
        j.find("Maple Creek 5K", exact=False, timeout=20)
    else:
        j.wait_for_dialog("", timeout=20)
    j.shot(label + "-events")
    settle_alerts(j, label, "events")

    visit_settings(j, label)


def every_tab(args, online):
    label = "online" if online else "offline"
    with Journey("every-tab-" + label, args, online=online) as j:
        j.launch()
        onboard_signed_out(j)
        visit_tabs(j, label)


if __name__ == "__main__":
    main({"every_tab_online": lambda args: every_tab(args, True),
          "every_tab_offline": lambda args: every_tab(args, False)})
