#!/usr/bin/env python3
"""Measures what each arena of the main level pays as it is played: the autoplay driver plays
the chain from an empty store (the upgrades it buys on the way are those a player has by then)
and its log tells, at each arena change, the money earned in the arena just left, the time
spent there and the upgrade levels bought so far. Writes docs/economy_measured.json and then
runs scripts/gen_campaign.py, which puts the figures into docs/ECONOMY.md next to the base
figures: one command brings the page up to date after the campaign's pace changed.

Run from the repository root after a build:  python3 scripts/measure_economy.py [build dir]
"""
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAMES = 86400  # 24 simulated minutes: the chain, its finish and some of the next round
SEED = 1
ARENA = re.compile(r"autoplay: ([0-9.]+) s, \$[0-9.-]+: arena cleared \((\d+)\), now [^;]*; "
                   r"\$([0-9.]+) earned in ([0-9.]+) s there, (\d+) upgrades bought by then")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_campaign  # noqa: E402  (the level's configuration: the next car's price)

CAR = re.compile(r"autoplay: ([0-9.]+) s, \$[0-9.-]+: bought for %d " % gen_campaign.NEW_CAR_PRICE)
FINISH = re.compile(r"autoplay: ([0-9.]+) s, \$[0-9.-]+: level over: tap NEXT ROUND")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    game = os.path.join(build, "app", "scrapdash")
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "log.txt")
        command = ["--headless", "--autoplay", "--scene", "0", "--frames", str(FRAMES), "--seed", str(SEED),
                   "--prefs", os.path.join(tmp, "store.db"), "--log", log]
        subprocess.run([game] + command, check=True, stdout=subprocess.DEVNULL)
        with open(log) as f:
            text = f.read()
    arenas = []
    finish = FINISH.search(text)
    for m in ARENA.finditer(text):
        if finish and float(m.group(1)) > float(finish.group(1)):
            break  # the first round only
        arenas.append({"arena": int(m.group(2)) - 1, "earned": round(float(m.group(3))),
                       "seconds": round(float(m.group(4))), "upgrades": int(m.group(5))})
    car = CAR.search(text)
    out = {"command": "scrapdash --headless --autoplay --scene 0 --frames %d --seed %d --prefs FRESH" % (FRAMES, SEED),
           "arenas": arenas,
           "finishAt": round(float(finish.group(1))) if finish else None,
           "nextCarAt": round(float(car.group(1))) if car else None}
    path = os.path.join(ROOT, "docs", "economy_measured.json")
    with open(path, "w") as f:
        json.dump(out, f, indent=1)
        f.write("\n")
    print("wrote %s: %d arenas, finish at %s s, next car at %s s" % (
        os.path.relpath(path, ROOT), len(arenas), out["finishAt"], out["nextCarAt"]))
    # The page (and the level, unchanged) from the new figures.
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "gen_campaign.py")], check=True)


if __name__ == "__main__":
    main()
