#!/usr/bin/env python3
"""Screenshots of the main level for docs/CAMPAIGN.md: every arena from above, intact and
after the autoplay driver has ground it for a while, the finish yard and the win panel.

Run from the repository root after a build:  python3 scripts/campaign_shots.py [build dir]
Writes docs/shots/*.png (270x480, portrait).
"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"), "app", "scrapdash")
OUT = os.path.join(ROOT, "docs", "shots")
STEP = 64  # arena spacing along z, as scripts/gen_campaign.py lays the chain out
ENV = dict(os.environ, SDL_VIDEODRIVER="offscreen", LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")


def store(path, values):
    """A store file as the game writes it (table prefs, typed values)."""
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL "
               "CHECK (type IN ('int', 'float', 'string')), value)")
    db.execute("PRAGMA application_id = %d" % 0x53445046)
    for k, (t, v) in values.items():
        db.execute("INSERT INTO prefs VALUES (?, ?, ?)", (k, t, v))
    db.commit()
    db.close()


def run(tmp, name, values, frames, events, autoplay=False):
    prefs = os.path.join(tmp, name + ".db")
    store(prefs, values)
    script = os.path.join(tmp, name + ".json")
    with open(script, "w") as f:
        json.dump(events, f)
    args = [BIN, "--headless", "--scene", "arenas", "--frames", str(frames), "--seed", "1", "--prefs", prefs,
            "--size", "270x480", "--input", script, "--screenshot", "%d:%s" % (frames, os.path.join(OUT, name + ".png"))]
    if autoplay:
        args.append("--autoplay")
    r = subprocess.run(args, env=ENV, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("%s failed: %s" % (name, r.stderr[-400:]))


def overview(z):
    return [{"frame": 2, "type": "set", "path": "/Main Camera", "component": "FollowCamera", "field": "offset",
             "value": [0, 34, -14]},
            {"frame": 3, "type": "set", "path": "/Car", "field": "position", "value": [0, 0.6, z]}]


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for k in range(8):
            base = {"currentArena": ("int", k)}
            run(tmp, "arena%d" % k, base, 40, overview(STEP * k + 2))
            # Ground for 40 s by the driver, with the view raised over the arena.
            rich = dict(base, playerMoney=("float", 0.0))
            run(tmp, "arena%d_ground" % k, rich, 2400, overview(STEP * k - 10)[:1], autoplay=True)
        finish = [{"frame": 2, "type": "set", "path": "/Car", "field": "position", "value": [0, 0.7, STEP * 7 + 64]}]
        # The finish yard just before the flag, then the win panel once the car is through.
        yard = [{"frame": 2, "type": "set", "path": "/Car", "field": "position", "value": [0, 0.7, STEP * 7 + 52]}]
        run(tmp, "finish", {"currentArena": ("int", 7)}, 30,
            [{"frame": 1, "type": "set", "path": "/Main Camera", "component": "FollowCamera", "field": "offset",
              "value": [0, 24, -10]}] + yard)
        run(tmp, "win_panel", {"currentArena": ("int", 7)}, 90, finish)
    print("wrote", OUT)


if __name__ == "__main__":
    main()
