"""A music folder of 2,000 songs: the workout's music settings read it off
the main thread, the album list fills as the songs are read, an album is
chosen, and the window keeps answering all the while (the journey's stall
log: no turn of the event loop over a second)."""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journeyflows import onboard_signed_out, settle_trainer_card  # noqa: E402
from kovajourney import Journey, main  # noqa: E402

SONGS = 2000
SONGS_PER_ALBUM = 10


def id3_frame(frame_id, text):
    body = b"\x03" + text.encode("utf-8")  # UTF-8 text
    return frame_id.encode("ascii") + struct.pack(">I", len(body)) + b"\x00\x00" + body


def syncsafe(size):
    return bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])


def song_bytes(title, artist, album, track):
    frames = (id3_frame("TIT2", title) + id3_frame("TPE1", artist) + id3_frame("TALB", album)
              + id3_frame("TRCK", str(track)))
    tag = b"ID3\x03\x00\x00" + syncsafe(len(frames)) + frames
    # Two MPEG-1 layer III frames of silence (128 kb/s, 44.1 kHz).
    return tag + (b"\xff\xfb\x90\x00" + bytes(413)) * 2


def make_music_folder(home):
    """~/Music with SONGS songs in albums of SONGS_PER_ALBUM, each album's
    folder with a cover."""
    import io

    from PIL import Image
    music = os.path.join(home, "Music")
    png = io.BytesIO()
    Image.new("RGB", (600, 600), (200, 60, 40)).save(png, "PNG")
    for i in range(SONGS):
        album = "Album %03d" % (i // SONGS_PER_ALBUM)
        folder = os.path.join(music, album)
        if i % SONGS_PER_ALBUM == 0:
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "cover.png"), "wb") as f:
                f.write(png.getvalue())
        with open(os.path.join(folder, "%02d.mp3" % (i % SONGS_PER_ALBUM)), "wb") as f:
            f.write(song_bytes("Song %04d" % i, "The Long Band", album, i % SONGS_PER_ALBUM + 1))


def big_music(args):
    # The program's own clock: the workout runs on while the music is chosen.
    with Journey("big-music", args, clock_scale=1) as j:
        make_music_folder(j.home)
        j.launch()
        onboard_signed_out(j)
        j.click("Go to Workout")
        j.find("To hear audio cues")
        j.click("Got it")
        j.find("START")
        settle_trainer_card(j)
        j.click("START")
        j.find("Pause", timeout=40)

        j.click("Choose Music")
        j.find("Music Selection", timeout=20)
        j.shot("music-settings")
        j.click("Album")
        j.find("Album 000", timeout=30)
        j.shot("albums")
        j.click("Album 000")
        j.wait_gone("Music Selection", timeout=20)
        j.find("Choose Music")
        j.shot("album-chosen")


if __name__ == "__main__":
    main({"big_music": big_music})
