#!/usr/bin/env python3
"""Writes the badge catalogue and one drawing per badge.

resources/assets/data/badge_resource.json lists the badge groups in display
order, each with its badges in catalogue order: identifier, name, how to earn
it, the earned text (one "%@" for the subject: "You've now" or "<name> has"),
the icon's image name, a sort order and the rule's threshold ("condition").
Thresholds rise within a group. Within "badge-frequency" the weekly entry
comes before the New Year entry (the badge screens rely on it); an event
badge's identifier contains "view", "share" or "register", the count it
answers.

Each badge's icon is resources/art/<icon>.svg, a medal in its group's colour
with the threshold (or a glyph) on it; scripts/make-art.py renders it into
the package.

The output is deterministic: run the script again after changing the
catalogue, then scripts/make-art.py, and commit what they wrote.

Usage: scripts/make-badges.py
"""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
CATALOGUE = ROOT / "resources" / "assets" / "data" / "badge_resource.json"
ART_DIR = ROOT / "resources" / "art"


def plural(count, one, many):
    return one if count == 1 else many


def number(value):
    return str(int(value)) if float(value).is_integer() else str(value)


def distance_badges():
    badges = []
    for miles in (1, 5, 10, 26.2, 50, 100):
        label = number(miles)
        unit = plural(miles, "mile", "miles")
        badges.append({
            "id": f"badge-distance-{label.replace('.', '-')}-{unit}",
            "name": "Marathon distance" if miles == 26.2 else f"{label} {unit}",
            "earnMessage": f"Run a total of {label} {unit} in your workouts.",
            "message": f"%@ run a total of {label} {unit}.",
            "icon": f"badge_distance_{label.replace('.', '_')}",
            "condition": miles,
            "text": label,
        })
    return badges


def effort_badges():
    badges = []
    for calories in (500, 1000, 2500, 5000, 10000):
        badges.append({
            "id": f"badge-effort-{calories}-calories",
            "name": f"{calories:,} calories",
            "earnMessage": f"Burn a total of {calories:,} calories in your workouts.",
            "message": f"%@ burnt {calories:,} calories.",
            "icon": f"badge_effort_{calories}",
            "condition": calories,
            "text": f"{calories // 1000}k" if calories >= 1000 else str(calories),
        })
    return badges


def frequency_badges():
    return [
        {
            "id": "badge-frequency-weekly-3-workouts",
            "name": "Three in a week",
            "earnMessage": "Complete 3 workouts in one week.",
            "message": "%@ completed 3 workouts in one week.",
            "icon": "badge_frequency_weekly",
            "condition": 3,
            "text": "3x",
        },
        {
            "id": "badge-new-year-2018",
            "name": "New Year 2018",
            "earnMessage": "Complete a workout in the first 7 days of January 2018.",
            "message": "%@ started 2018 with a workout.",
            "icon": "badge_frequency_new_year_2018",
            "condition": 7,
            "text": "2018",
        },
    ]


def community_badges():
    badges = []
    for count in (1, 10, 50, 100):
        words = plural(count, "high five", "high fives")
        badges.append({
            "id": f"badge-community-{count}-high-fives",
            "name": f"{count} {words}",
            "earnMessage": f"Receive {count} {words} in the community.",
            "message": f"%@ received {count} {words}.",
            "icon": f"badge_community_{count}",
            "condition": count,
            "text": str(count),
        })
    return badges


def event_badges():
    actions = (
        ("view", "viewed", "Look at", (1, 10)),
        ("share", "shared", "Share", (1, 5)),
        ("register", "registered for", "Register for", (1, 3)),
    )
    badges = []
    for key, past, verb, counts in actions:
        for count in counts:
            races = plural(count, "race", "races")
            badges.append({
                "id": f"badge-event-{key}-{count}-{races}",
                "name": f"{past.split()[0].capitalize()} {count} {races}",
                "earnMessage": f"{verb} {count} {races} in the event search.",
                "message": f"%@ {past} {count} {races}.",
                "icon": f"badge_event_{key}_{count}",
                "condition": count,
                "text": str(count),
            })
    return badges


GROUPS = (
    ("badge-distance", "Distance", "#2a9d8f", distance_badges),
    ("badge-effort", "Effort", "#e76f51", effort_badges),
    ("badge-frequency", "Frequency", "#457b9d", frequency_badges),
    ("badge-community", "Community", "#8e5ea2", community_badges),
    ("badge-event", "Events", "#e9a03b", event_badges),
)

KEYS = ("id", "name", "earnMessage", "message", "icon", "order", "condition")


def medal(colour, text):
    size = 11 if len(text) > 3 else 14
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60" viewBox="0 0 60 60">\n'
        ' <path d="M21 2h8l-6 22h-8zM31 2h8l6 22h-8z" fill="#d9d9d9"/>\n'
        f' <circle cx="30" cy="38" r="20" fill="{colour}"/>\n'
        ' <circle cx="30" cy="38" r="16" fill="none" stroke="#ffffff" stroke-width="2"/>\n'
        f' <text x="30" y="{38 + size // 3}" font-family="sans-serif" font-weight="bold" font-size="{size}"'
        f' fill="#ffffff" text-anchor="middle">{text}</text>\n'
        '</svg>\n'
    )


def main():
    catalogue = []
    ART_DIR.mkdir(parents=True, exist_ok=True)
    for group_id, group_name, colour, make in GROUPS:
        entries = []
        thresholds = []
        for order, badge in enumerate(make(), start=1):
            badge["order"] = order
            (ART_DIR / f"{badge['icon']}.svg").write_text(medal(colour, badge["text"]))
            assert badge["message"].count("%@") == 1, badge["id"]
            entries.append({key: badge[key] for key in KEYS})
            thresholds.append(badge["condition"])
        if group_id != "badge-frequency" and group_id != "badge-event":
            assert thresholds == sorted(thresholds), group_id
        catalogue.append({"groupId": group_id, "groupName": group_name, "badges": entries})
    CATALOGUE.write_text(json.dumps(catalogue, indent=2, ensure_ascii=False) + "\n")
    print(f"wrote {CATALOGUE.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
