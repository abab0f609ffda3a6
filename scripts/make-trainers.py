#!/usr/bin/env python3
"""Writes the five trainer content files, resources/assets/data/trainer*.plist.

Each file holds what one trainer says and shows: the bio, a start clip for
every plan workout (indexes 0 to 27, 27 being the free run), end clips, the
away clips, the keyed voice-clip lists, the videos and the texture names.
Texts are written in each trainer's own voice; sound, video and image names
follow the trainer's audio prefix (the media files themselves ship apart).

The output is deterministic: run the script again after changing a text and
commit the plists with it.

Usage: scripts/make-trainers.py [output-folder]
"""

import pathlib
import plistlib
import sys

WORKOUT_COUNT = 28  # 27 plan workouts and the free run

# file name, trainer name, audio prefix, bio, week opener, day lines,
# free-run line, end lines, short/medium/long away lines
TRAINERS = [
    {
        "file": "trainerDefault",
        "name": "Maribel",
        "prefix": "alum_",
        "bio": "Hi, I'm Maribel. A year ago I couldn't run for a bus. Now I run 5K for fun, and I'll be with you every step.",
        "week": "Week {week}, day {day}.",
        "days": [
            "Let's take it one interval at a time. You've got this.",
            "Remember how yesterday felt? Today will feel a little easier.",
            "Last one this week. Finish it and be proud.",
        ],
        "free": "Free run! No plan, no clock to beat. Just enjoy moving.",
        "end": ["You did it! I'm so proud of you.", "Another workout done. That's how a 5K is built.",
                "Great job today. Rest up, stretch, and drink some water."],
        "short": ["Hey, it's been a week. Let's lace up and get back to it.",
                  "Missed you out there! A short walk-run today?"],
        "medium": ["Two weeks off happens to everyone. Let's ease back in together.",
                   "Your running shoes are waiting. Start gently today."],
        "long": ["It's been a while, but I started from zero too. Let's begin again.",
                 "Welcome back! No judgement, just one step and then another."],
    },
    {
        "file": "trainerPrancehorn",
        "name": "Prancehorn",
        "prefix": "pran_",
        "bio": "Greetings, glitter-runner! I'm Prancehorn, and every mile is a parade when we trot together!",
        "week": "Week {week}, day {day} of our sparkly quest!",
        "days": [
            "Fluff your mane and hit the rainbow road!",
            "The party never stops, and neither do your hooves!",
            "Final gallop of the week. Let's make it magical!",
        ],
        "free": "Free run! Prance wherever the rainbow leads you!",
        "end": ["Confetti time! You crushed it!", "Woohoo! Cue the fireworks, superstar!",
                "Magical! Go treat yourself to a sparkly snack."],
        "short": ["A whole week without a parade? Let's fix that!",
                  "My hooves are itching to trot. Coming?"],
        "medium": ["Two weeks! The glitter is getting dusty. Shake it off with me!",
                   "The party missed you! Let's bring the sparkle back."],
        "long": ["You're back! Quick, someone fetch the balloons!",
                 "It's been ages, friend! Let's start a brand-new adventure."],
    },
    {
        "file": "trainerDrill",
        "name": "Sarge Granitt",
        "prefix": "sarge_",
        "bio": "I'm Sergeant Granitt. I don't do excuses. You follow the plan, and I'll make a runner out of you.",
        "week": "Week {week}, day {day}, recruit.",
        "days": [
            "Boots on. Eyes front. Move out!",
            "Yesterday's sweat is today's strength. Fall in!",
            "End of the week. Finish strong or drop and give me fifty!",
        ],
        "free": "Free run. Nobody's counting but me. Keep moving!",
        "end": ["Mission complete. Dismissed, soldier.", "Not bad, recruit. Not bad at all.",
                "That's how it's done. Hydrate and report back next time."],
        "short": ["A week off? Did I authorise leave? Fall in!",
                  "Seven days, recruit. Get those boots back on."],
        "medium": ["Two weeks AWOL! Back in formation, now!",
                   "You went soft on me. We fix that today."],
        "long": ["Look who reported for duty. We start from basic training.",
                 "A month gone! Drop and give me twenty, then we run."],
    },
    {
        "file": "trainerZombie",
        "name": "Rotbert Grave",
        "prefix": "zomb_",
        "bio": "Braaains... oh, hello. I'm Rotbert. I chase runners for a living. Well, for an un-living.",
        "week": "Week {week}, day {day}. I can smell your brains from here.",
        "days": [
            "Run, little human! I'm right behind you!",
            "Faster! My leg fell off, but I'm still gaining!",
            "Last run this week. Don't let me catch you!",
        ],
        "free": "Free run! Run anywhere... but I will follow. Slowly.",
        "end": ["You escaped me again. Delicious effort.", "Fine, you win this time. I'll go find my arm.",
                "Brains saved for another day. Well run."],
        "short": ["A week of standing still? Easy pickings for a zombie.",
                  "I almost caught you napping. Up and run!"],
        "medium": ["Two weeks! I've been shuffling towards your house this whole time.",
                   "Your legs are getting stiff. Almost as stiff as mine."],
        "long": ["You've been gone so long I lost three fingers waiting.",
                 "Back from the dead, are we? That's my trick! Let's run."],
    },
    {
        "file": "trainerGym",
        "name": "Tessaly",
        "prefix": "gym_",
        "bio": "I'm Tessaly. I won't cheer for you. I'll get you moving and across the finish line.",
        "week": "Week {week}, day {day}.",
        "days": [
            "Warm up properly. Then work.",
            "You know the drill. Do it again, do it better.",
            "Last session of the week. No shortcuts.",
        ],
        "free": "Free run. Set your own pace and hold it.",
        "end": ["Done. That's the job.", "Good work. Recover properly.",
                "Workout logged. See you next session."],
        "short": ["A week off. Time to get back to work.",
                  "Seven days missed. Let's not make it eight."],
        "medium": ["Two weeks off. We rebuild today.",
                   "You lost some ground. Earn it back."],
        "long": ["A month away. Start easy, but start now.",
                 "Long break. Today we begin again, properly."],
    },
]

KEYED_AUDIO = {
    "audioWarmup": "warmup", "audioWarmupWalk": "warmupwalk", "audioGetReady": "getready",
    "audioWalk": "walk", "audioJog": "jog", "audioRun": "run", "audioCooldown": "cooldown",
    "audioCooldownWalk": "cooldownwalk", "audioComplete": "complete", "audioHalfway": "halfway",
    "audioEncourage": "encourage", "audioMotivate": "motivate", "audioIntroduction": "intro",
}
CLIPS_PER_LIST = 3

VIDEOS = {
    "videoGetReady": ("getready", 2), "videoIntroduction": ("intro", 1),
    "videoEncourage": ("encourage", 2), "videoHalfway": ("halfway", 1), "videoComplete": ("complete", 2),
}

# Content-file texture keys and the image name each takes (after the prefix).
TEXTURES = {
    "texSearchHeader": "search_header", "texTimerBkg": "timer_bkg", "texTimerTallBkg": "timer_tall_bkg",
    "texTimerFreeRunBkg": "timer_freerun_bkg", "texTimerFreeRunTallBkg": "timer_freerun_tall_bkg",
    "texJournalBackground": "journal_bkg", "texWorkoutCompleteBackground": "workout_complete_bkg",
    "texWorkoutBackground": "workout_bkg", "texWorkoutTrainer": "workout_trainer",
    "texTrainerJournal": "trainer_journal", "texTrainerTreadmill": "trainer_treadmill",
    "texWorkoutTrainerSpeech": "workout_trainer_speech", "texWorkoutProgressMarker": "progress_marker",
    "texWorkoutGreenbar": "greenbar", "texWorkoutWhitebar": "whitebar", "texWorkoutGraybar": "graybar",
    "texWorkoutItemBackground": "item_bkg", "texWorkoutItemBackgroundFirst": "item_bkg_first",
    "texWorkoutItemBackgroundLast": "item_bkg_last", "texWorkoutItemNextButton": "item_next",
    "texWorkoutItemPrevButton": "item_prev", "texTrainerSelect": "trainer_select",
    "texWorkoutTopNavIOS6": "top_nav_legacy", "texWorkoutTopNavIOS7": "top_nav",
    "texBackgroundNoNav": "bkg_no_nav",
    "texWorkoutSelectCompleteNormal": "select_complete_normal",
    "texWorkoutSelectCompletePress": "select_complete_press",
    "texWorkoutStartCompleteSeasonBkg": "start_complete_season_bkg",
    "texWorkoutStartCompleteBkg": "start_complete_bkg",
}


def clips(prefix, kind, texts):
    return [{"text": text, "sfxName": f"{prefix}{kind}_{i + 1:02d}"} for i, text in enumerate(texts)]


def start_texts(trainer):
    texts = []
    for index in range(WORKOUT_COUNT - 1):
        week, day = divmod(index, 3)
        opener = trainer["week"].format(week=week + 1, day=day + 1)
        texts.append(f"{opener} {trainer['days'][day]}")
    texts.append(trainer["free"])
    return texts


def content(trainer):
    prefix = trainer["prefix"]
    data = {
        "trainerName": trainer["name"],
        "bio": {"text": trainer["bio"], "sfxName": f"{prefix}bio"},
        "workoutStart": clips(prefix, "start", start_texts(trainer)),
        "workoutEnd": clips(prefix, "end", trainer["end"]),
        "shortAway": clips(prefix, "away_short", trainer["short"]),
        "mediumAway": clips(prefix, "away_medium", trainer["medium"]),
        "longAway": clips(prefix, "away_long", trainer["long"]),
    }
    for key, kind in KEYED_AUDIO.items():
        data[key] = [f"{prefix}{kind}_{i + 1:02d}" for i in range(CLIPS_PER_LIST)]
    for key, (kind, count) in VIDEOS.items():
        data[key] = [f"{prefix}video_{kind}_{i + 1:02d}" for i in range(count)]
    for key, name in TEXTURES.items():
        data[key] = f"{prefix}{name}"
    return data


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parent.parent / "resources" / "assets" / "data"
    out.mkdir(parents=True, exist_ok=True)
    for trainer in TRAINERS:
        with open(out / f"{trainer['file']}.plist", "wb") as f:
            plistlib.dump(content(trainer), f, sort_keys=True)


if __name__ == "__main__":
    main()
