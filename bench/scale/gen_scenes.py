#!/usr/bin/env python3
"""Writes the scaling bench's scenes into OUTDIR (nothing here is committed content):
  stadium_x{1,2,4,8,16}.json  the campaign scene with the stadium's 12 props copied 1-16 times
  drive_bots{0,1,4,16,64}.json the drive scene with its scrapbot yard keeping 0-64 bots alive
Copies of the stadium's props stand over the originals, 3 m apart, and fall into piles.
Usage: gen_scenes.py CONTENT_DIR OUTDIR"""
import copy
import json
import os
import sys

STADIUM = 7  # the stadium's index among the campaign's arenas
PROP_COPIES = [1, 2, 4, 8, 16]
BOTS = [0, 1, 4, 16, 64]


def child(obj, name):
    return next(c for c in obj.get("children", []) if c.get("name") == name)


def stadium(content, copies):
    scene = json.load(open(os.path.join(content, "scenes", "arenas.json")))
    arenas = next(o for o in scene["objects"] if o["name"] == "Arenas")
    props = child(arenas["children"][STADIUM], "Props")
    originals = list(props["children"])
    for k in range(1, copies):
        # Copy k: over the original, k * 3 m up, so the yard's view holds them all (they fall
        # into piles over the first seconds).
        dy = 3.0 * k
        for p in originals:
            c = copy.deepcopy(p)
            c["name"] = "%s_%d" % (p["name"], k)
            x, y, z = c["position"]
            c["position"] = [x, y + dy, z]
            props["children"].append(c)
    return scene


def drive(content, bots):
    scene = json.load(open(os.path.join(content, "scenes", "drive.json")))
    yard = next(o for o in scene["objects"] if o["name"] == "ScrapbotYard")
    gen = next(c for c in yard["components"] if c["type"] == "Generator_Enemie")
    gen["enemiesNumber"] = bots
    gen["generationDistance"] = max(5.0, 5.0 * (bots / 4.0) ** 0.5)
    return scene


def main():
    content, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for k in PROP_COPIES:
        json.dump(stadium(content, k), open(os.path.join(out, "stadium_x%d.json" % k), "w"))
    for n in BOTS:
        json.dump(drive(content, n), open(os.path.join(out, "drive_bots%d.json" % n), "w"))


if __name__ == "__main__":
    main()
