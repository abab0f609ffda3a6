#!/usr/bin/env python3
"""Writes resources/ifs_good.json, the route the development GPS replay plays.

A 5 km workout of about 35 minutes: four laps of an oval path around a park,
one fix a second, walking and jogging in turns. The horizontal accuracy drifts
so the signal grade is strong most of the time, medium under the trees, weak
for a while at the far end, and the fixes stop for half a minute once (signal
lost). The output is deterministic: the same script writes the same bytes.

Usage: scripts/make-gps-replay.py [output-path]
"""

import bisect
import json
import math
import random
import sys
from pathlib import Path

CENTRE_LAT = 52.3601
CENTRE_LON = 4.8722
TOTAL_METRES = 5000.0
LAPS = 4
EARTH_RADIUS = 6371008.8

# (seconds, metres per second): warm-up walk, jog/walk intervals, cool-down.
SCHEDULE = [(300, 1.5)] + [(240, 2.7), (90, 1.6)] * 5 + [(240, 1.5)]

# (from second, to second, accuracy range in metres); outside these, strong.
SIGNAL_SPELLS = [
    (420, 520, (40.0, 90.0)),     # medium: under the trees
    (1210, 1290, (110.0, 180.0)),  # weak: between the tall buildings
    (1700, 1760, (36.0, 60.0)),   # medium again
]
SIGNAL_LOSS = (1500, 1530)        # no fixes at all


def grade(accuracy):
    if accuracy < 0 or accuracy > 100:
        return 4
    if accuracy > 35:
        return 3
    return 2


def oval_path(perimeter, samples=4000):
    """Points (north, east) in metres along an oval of the given perimeter,
    with the cumulative length at each, so a distance maps to a place."""
    # Semi-axes in the ratio 2:1, scaled so the sampled length is `perimeter`.
    raw = [(math.sin(2 * math.pi * i / samples), 2 * math.cos(2 * math.pi * i / samples)) for i in range(samples + 1)]
    raw_length = sum(math.dist(p, q) for p, q in zip(raw, raw[1:]))
    scale = perimeter / raw_length
    points = [(n * scale, e * scale) for n, e in raw]
    lengths = [0.0]
    for p, q in zip(points, points[1:]):
        lengths.append(lengths[-1] + math.dist(p, q))
    return points, lengths


def oval_point(path, distance):
    """The place `distance` metres along the oval (wrapping round), as degrees."""
    points, lengths = path
    distance %= lengths[-1]
    i = max(0, bisect.bisect_right(lengths, distance) - 1)
    i = min(i, len(points) - 2)
    t = (distance - lengths[i]) / (lengths[i + 1] - lengths[i])
    north = points[i][0] + t * (points[i + 1][0] - points[i][0])
    east = points[i][1] + t * (points[i + 1][1] - points[i][1])
    lat = CENTRE_LAT + math.degrees(north / EARTH_RADIUS)
    lon = CENTRE_LON + math.degrees(east / (EARTH_RADIUS * math.cos(math.radians(CENTRE_LAT))))
    return lat, lon


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "ifs_good.json"
    rng = random.Random(20260614)

    speeds = [speed for seconds, speed in SCHEDULE for _ in range(seconds)]
    planned = sum(speeds)
    scale = TOTAL_METRES / planned  # stretch the paces so the route is 5 km
    path = oval_path(TOTAL_METRES / LAPS)

    points = []
    travelled = 0.0
    accuracy = 8.0
    drift_north = drift_east = 0.0
    for second, speed in enumerate(speeds):
        speed = speed * scale * (1 + rng.uniform(-0.06, 0.06))
        travelled += speed
        if SIGNAL_LOSS[0] <= second < SIGNAL_LOSS[1]:
            continue
        spell = next((s for s in SIGNAL_SPELLS if s[0] <= second < s[1]), None)
        if spell:
            low, high = spell[2]
            accuracy = rng.uniform(low, high)
        else:
            accuracy = min(30.0, max(4.0, accuracy + rng.uniform(-1.5, 1.5)))
        lat, lon = oval_point(path, travelled)
        # The error drifts slowly, as real fixes do, further when the signal
        # is poor; it never jumps from one second to the next.
        step = 0.02 * accuracy
        drift_north = 0.95 * drift_north + rng.uniform(-step, step)
        drift_east = 0.95 * drift_east + rng.uniform(-step, step)
        lat += math.degrees(drift_north / EARTH_RADIUS)
        lon += math.degrees(drift_east / (EARTH_RADIUS * math.cos(math.radians(CENTRE_LAT))))
        points.append({
            "timeOffset": float(second),
            "latitude": round(lat, 7),
            "longitude": round(lon, 7),
            "speed": round(speed, 2),
            "horizontalAccuracy": round(accuracy, 1),
            "gpsStatus": grade(accuracy),
        })

    document = {"gpsName": "Park loop 5 km", "gpsData": points}
    output.write_text(json.dumps(document, separators=(",", ":")) + "\n", encoding="utf-8")
    print(f"{output}: {len(points)} points, {output.stat().st_size} bytes")


if __name__ == "__main__":
    main()
