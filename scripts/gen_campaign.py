#!/usr/bin/env python3
"""Builds the main level, content/scenes/arenas.json: one chain of arenas from the first
scrap yard to the finish, and docs/ECONOMY.md, the table of what each arena pays; also the
player's car (content/templates/player/car.json), the grow-up countdown
(content/templates/ui/grow_ui.json) and the root objects every level shares
(content/templates/level/*.json), which the bonus courses place too.

Run from the repository root:  python3 scripts/gen_campaign.py
The outputs are committed; rerun after changing anything here. With --check it writes nothing
and fails when a committed output differs from what it would write (a ctest runs it).

The chain runs along +Z. Arena k's floor spans x -14..14 and z base-16..base+28 with
base = ARENA_STEP * k; its gate closes the gap in its north wall, its path (a walled road)
leads on to the next arena's south gap, and its trigger zone lies half way along that path.
Walls, floors and gates always stay in the world (the world is bounded whatever arena is
active); props, pads, stations and decoration live under their arena, so only the current
arena's are simulated and drawn. After the last arena its path leads into the finish yard.

To add content for every arena, extend arena_extras(); themes are rows of THEMES.
"""
import json
import os
import sys

import gen_vehicles
import generated_files
from prop_kinds import KINDS

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARENA_STEP = 64.0
HALF_W = 14.0           # arena half width (wall centre lines at +-14.5)
Z_SOUTH, Z_NORTH = -16.0, 28.0  # arena extent relative to its base
GAP = 4.0               # half width of the gate gap and of the path's road
PATH_LEN = 20.0
# The resource colours the car's display and the wrecks' coin bursts share with the HUD,
# popups and pickups.
MONEY_COLOUR = gen_vehicles.MONEY_COLOUR
FUEL_COLOUR = "#FF9F1C"
ZONE_Z = 38.0           # the arena's trigger zone, relative to its base
SPAWN_Z = -10.0
FINISH_LEN = 28.0
# Walls look 2 m high, and their colliders reach this high: nothing the car drives onto (a
# wreck's roof, a pump) lets it over them.
WALL_BLOCK = 6.0

# The generic prop (templates/prop_car.json) in this colour, which gives way at one touch: no
# yard holds it any more (templates/wrecks/wreck.json is still written for scenes that place it);
# every yard's kinds are rows of scripts/prop_kinds.py.
WRECK = "wreck"
WRECK_COLOR = "#A9B4BF"

# One row per arena: name, floor colour, floor texture colours and kind, wall colour, prop
# kinds (cycled), prop reward, decoration kind, landmark kind.
THEMES = [
    dict(name="Scrap Yard", floor="#8A7156", tex=("checks", [[1, 1, 1], [0.9, 0.86, 0.8]], 22), wall="#6E6A64",
         kinds=["sedan", "crates"], reward=10, decor="tyres", landmark="crane"),
    dict(name="Parking Lot", floor="#5E636B", tex=("stripes", [[1, 1, 1], [0.86, 0.87, 0.9]], 14), wall="#9AA0A8",
         kinds=["sedan", "barrels"], reward=14, decor="cones", landmark="lamps"),
    dict(name="Docks", floor="#6F8796", tex=("checks", [[1, 1, 1], [0.88, 0.92, 0.95]], 16), wall="#3F5666",
         kinds=["pickup", "crates", "sedan"], reward=20, decor="containers", landmark="gantry"),
    dict(name="Construction Site", floor="#C9A45C", tex=("checks", [[1, 1, 1], [0.92, 0.86, 0.74]], 18),
         wall="#E0B020", kinds=["van", "crates", "pickup"], reward=26, decor="barriers", landmark="towercrane"),
    dict(name="Desert Junkyard", floor="#D08A4E", tex=("stripes", [[1, 1, 1], [0.93, 0.86, 0.78]], 10),
         wall="#8E5A34", kinds=["sedan", "barrels", "pickup"], reward=32, decor="tyres", landmark="windmill"),
    dict(name="Factory Floor", floor="#4C5058", tex=("checks", [[1, 1, 1], [0.8, 0.82, 0.86]], 20), wall="#B8482E",
         kinds=["van", "crates", "bus"], reward=38, decor="barrels", landmark="chimney"),
    dict(name="Race Track", floor="#3E4246", tex=("stripes", [[1, 1, 1], [0.84, 0.84, 0.86]], 6), wall="#D83A34",
         kinds=["sedan", "pickup", "bus"], reward=46, decor="tyres", landmark="tower"),
    dict(name="Stadium", floor="#4F8A48", tex=("stripes", [[1, 1, 1], [0.86, 0.92, 0.84]], 12), wall="#2E5C9A",
         kinds=["bus", "van", "pickup", "sedan"], reward=56, decor="floodlights", landmark="trophy"),
]

# Shop prices as configured on the shop (the formulas live in the shop's code).
PRICE_MULTIPLIER = 10
PRICE_MULTIPLIER_FUEL = 30
NEW_CAR_PRICE = 1000
COIN_VALUE = 5


def mat(color, kind="lit", texture=None):
    m = {"color": color, "kind": kind}
    if texture:
        m["texture"] = texture
    return m


def solid(name, pos, size, color, primitive="box", collider=True, rotation=None, texture=None, layer=None,
          block_height=None):
    """A visible block, solid unless collider is False. With block_height its collider reaches
    from the block's foot that high (an invisible fence over a wall)."""
    comps = []
    if collider and block_height:
        comps.append({"type": "BoxCollider", "size": [size[0], block_height, size[2]],
                      "center": [0, (block_height - size[1]) / 2, 0]})
    elif collider:
        comps.append({"type": "BoxCollider", "size": size})
    mesh = {"primitive": primitive}
    if primitive in ("box", "wedge", "plane"):
        mesh["size"] = size if primitive != "plane" else [size[0], size[2]]
    elif primitive == "cylinder":
        mesh["radius"] = size[0] / 2
        mesh["height"] = size[1]
    elif primitive == "sphere":
        mesh["radius"] = size[0] / 2
    comps += [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [mat(color, texture=texture)]}]
    o = {"name": name, "position": pos, "components": comps}
    if rotation:
        o["rotation"] = rotation
    if layer:
        o["layer"] = layer
    return o


def plane(name, pos, w, d, color, texture=None, kind="lit"):
    return {"name": name, "position": pos,
            "components": [{"type": "MeshFilter", "mesh": {"primitive": "plane", "size": [w, d]}},
                           {"type": "MeshRenderer", "materials": [mat(color, kind, texture)]}]}


def base_z(k):
    return ARENA_STEP * k


def arena_count():
    return len(THEMES)


# ---- props ---------------------------------------------------------------------------------

# Props per arena: at least 8; the gate opens once 5 are left, so these set how many must go.
PROPS_PER_ARENA = [8, 8, 8, 9, 10, 10, 12, 12]
# Spots for the props of the later arenas, filled in this order (x, z relative to the base).
# The last two stand in the north corners, clear of the walls by more than a car's width; no
# bus goes there (it would reach the north wall).
SPOTS = [(x, 2) for x in (-9, -3, 3, 9)] + [(x, 16) for x in (-9, -3, 3, 9)] + [(-6, 9), (6, 9)] + \
        [(-10, 23), (10, 23)]
CORNER_SPOTS = 10


def prop_layout(k):
    """Positions (x, z relative to base, heading) of arena k's props."""
    if k < 2:  # the first two yards: two rows of four
        return [(x, z, 0) for z in (4, 16) for x in (-9, -3, 3, 9)]
    return [(x, z, 90 if (i + k) % 3 == 0 else 0) for i, (x, z) in enumerate(SPOTS[:PROPS_PER_ARENA[k]])]


def stage_fx(stage):
    coins = [8, 14, 24][stage - 1]
    smoke = [6, 12, 24][stage - 1]
    amp = [0.08, 0.16, 0.24][stage - 1]
    return {"name": "Stage%dFx" % stage, "components": [{"type": "FeedbackSequence", "feedback": [
        {"at": 0, "kind": "log", "text": "wreck stage %d" % stage},
        {"at": 0, "kind": "sound", "sound": "crunch%d" % stage},
        {"at": 0, "kind": "emit", "target": "../Coins", "count": coins},
        {"at": 0, "kind": "emit", "target": "../Smoke", "count": smoke},
        {"at": 0, "duration": 0.35 + 0.1 * (stage - 1), "kind": "shake", "amplitude": amp},
        {"at": 0, "duration": 0.3, "kind": "scale", "target": "..",
         "amount": [0.06 * stage, -0.05 * stage, 0.06 * stage]}]}]}


def wreck_template(kind):
    """templates/wrecks/<kind>.json: the prop kind with the level's coin drops at each stage.
    A published kind keeps its own hooks, effects and drops; the level adds coins to them."""
    coin_drop = {"target": "./CoinDrop", "component": "DropSpawner", "call": "Spawn"}
    coin_child = {"name": "CoinDrop", "components": [{"type": "DropSpawner", "item": "templates/coin.json",
                                                      "offset": [0, 2.2, 0]}]}
    if kind != WRECK:
        # The kind's own hooks, as gen_vehicles.py writes them into its template.
        aux = next(c for c in gen_vehicles.template(kind, KINDS[kind])["components"] if c["type"] == "ImpactAUX")
        hooks = {"type": "ImpactAUX"}
        for field, coins in (("onInicialDestroy", 1), ("onHalfDestroy", 2), ("onFullDestroy", 3)):
            hooks[field] = aux.get(field, []) + [coin_drop] * coins
        return {"template": "templates/props/%s.json" % kind, "name": "Wreck", "layer": "Props",
                "components": [hooks], "children": [coin_child]}
    aux = {"type": "ImpactAUX", "moneyToGive": 10,
           "onInicialDestroy": [{"target": "./Stage1Fx", "component": "FeedbackSequence", "call": "PlayFeedbacks"},
                                coin_drop],
           "onHalfDestroy": [{"target": "./Stage2Fx", "component": "FeedbackSequence", "call": "PlayFeedbacks"},
                             coin_drop, coin_drop],
           "onFullDestroy": [{"target": "./Stage3Fx", "component": "FeedbackSequence", "call": "PlayFeedbacks"},
                             coin_drop, coin_drop, coin_drop],
           "OnGasItem": [{"target": "./GasDrop", "component": "DropSpawner", "call": "Spawn"}],
           "OnGrowUpItem": [{"at": 0, "kind": "emit", "target": "./GrowUpDrop", "component": "DropSpawner",
                             "count": 1}]}
    # The generic wreck, as the level has always tuned it.
    comps = [{"type": "MeshRenderer", "materials": [mat(WRECK_COLOR)]},
             {"type": "Crumpler", "Hardness": 0.5, "MaxVertexMov": 0, "RandomFactorDeformation": 0.3}, aux]
    return {"template": "templates/prop_car.json", "name": "Wreck", "layer": "Props", "components": comps,
            "children": [
        {"name": "Coins", "position": [0, 1.6, 0], "components": [{"type": "ParticleSystem", "maxParticles": 60,
         "lifetime": 1.1, "speed": 5, "speedVariation": 0.4, "spread": 40, "gravity": 9, "size": 0.4,
         "endSize": 0.3, "color": MONEY_COLOUR, "endColor": MONEY_COLOUR, "rate": 0}]},
        {"name": "Smoke", "position": [0, 1.2, 0], "components": [{"type": "ParticleSystem", "maxParticles": 60,
         "lifetime": 1.6, "speed": 1.2, "speedVariation": 0.5, "spread": 60, "gravity": -0.6, "size": 0.5,
         "endSize": 1.6, "color": [0.35, 0.33, 0.32, 0.85], "endColor": [0.6, 0.6, 0.6, 0], "rate": 0}]},
        stage_fx(1), stage_fx(2), stage_fx(3), coin_child,
        {"name": "GasDrop", "position": [2.4, 0, 0],
         "components": [{"type": "DropSpawner", "item": "templates/gas_canister.json", "offset": [0, 0.6, 0]}]},
        {"name": "GrowUpDrop", "position": [-2.4, 0, 0],
         "components": [{"type": "DropSpawner", "item": "templates/growup_item.json", "offset": [0, 0.7, 0]}]}]}


def car_models():
    """Every car model template there is, in purchase order (car_model0.json, car_model1.json, ...)."""
    n = 0
    while os.path.exists(os.path.join(ROOT, "content", "templates", "car_model%d.json" % n)):
        n += 1
    return n


def prop(name, kind, x, z, heading, reward):
    return {"template": "templates/wrecks/%s.json" % kind, "name": name, "position": [x, 0, z],
            "rotation": [0, heading, 0], "components": [{"type": "ImpactAUX", "moneyToGive": reward}]}


# ---- decoration ----------------------------------------------------------------------------

def decor_piece(kind, name, x, z, i):
    if kind == "tyres":
        return {"name": name, "position": [x, 0, z], "components": [{"type": "BoxCollider", "size": [1.4, 1.5, 1.4],
                "center": [0, 0.75, 0]}], "children": [
            solid("T%d" % j, [0, 0.25 + 0.5 * j, 0], [1.4, 0.5, 1.4], "#25262A", "cylinder", collider=False)
            for j in range(3)]}
    if kind == "cones":
        return {"name": name, "position": [x, 0, z], "children": [
            solid("Cone", [0, 0.45, 0], [0.6, 0.9, 0.6], "#FF7A1A", "cylinder", collider=False),
            solid("Band", [0, 0.55, 0], [0.62, 0.15, 0.62], "#F4F4F0", "cylinder", collider=False)]}
    if kind == "containers":
        colors = ["#C8443A", "#2E6FB0", "#E0A020", "#3E8A4A"]
        return solid(name, [x, 1.3, z], [2.4, 2.6, 6.0], colors[i % 4], texture={"kind": "stripes",
                     "colors": [[1, 1, 1], [0.8, 0.8, 0.8]], "count": 12, "vertical": True})
    if kind == "barriers":
        return solid(name, [x, 0.5, z], [3.0, 1.0, 0.6], "#F4F4F0", texture={"kind": "stripes",
                     "colors": [[1, 0.3, 0.2], [1, 1, 1]], "count": 6, "vertical": True})
    if kind == "barrels":
        return solid(name, [x, 0.6, z], [1.0, 1.2, 1.0], "#2F6DB5" if i % 2 else "#C84A2E", "cylinder")
    if kind == "floodlights":
        return {"name": name, "position": [x, 0, z], "children": [
            solid("Mast", [0, 3, 0], [0.4, 6, 0.4], "#B8BCC4", "cylinder"),
            solid("Head", [0, 6.2, 0], [1.6, 0.6, 0.4], "#F4F4E0", collider=False)]}
    raise ValueError(kind)


def decor(k, theme):
    """Edge decoration along the walls, outside the props' rows."""
    pieces = []
    # Clear of the props' spots (the north corners hold props in the bigger yards).
    spots = [(-12.5, -14), (12.5, 6.5), (-12.5, 3.5), (12.5, -3), (-12.5, 10), (12.5, 13)]
    for i, (x, z) in enumerate(spots):
        pieces.append(decor_piece(theme["decor"], "Decor%d" % i, x, z, i))
    return {"name": "Decor", "children": pieces}


def spinner(name, pos, size, color, axis, speed):
    o = solid(name, pos, size, color, collider=False)
    o["components"].append({"type": "RotateObject", axis: True, "speed": speed})
    return o


def landmark(k, theme):
    """A landmark outside the east wall, seen from the whole arena; something on it spins."""
    b = base_z(k)
    x, z = HALF_W + 7, b + 6
    kind = theme["landmark"]
    parts = []
    if kind == "crane":
        parts = [solid("Mast", [0, 6, 0], [1, 12, 1], "#E0A020"),
                 {"name": "Jib", "position": [0, 12.3, 0], "components": [{"type": "RotateObject", "Y": True,
                  "speed": 12}], "children": [solid("Arm", [-5, 0, 0], [14, 0.8, 0.8], "#E0A020", collider=False),
                                              solid("Hook", [-10, -2.5, 0], [0.3, 5, 0.3], "#303030",
                                                    collider=False)]}]
    elif kind == "lamps":
        parts = [solid("Pole%d" % i, [0, 4, -12 + 12 * i], [0.4, 8, 0.4], "#9AA0A8", "cylinder") for i in range(3)]
        parts.append(spinner("Sign", [0, 9, 0], [6, 2.2, 0.3], "#2E6FB0", "Y", 40))
    elif kind == "gantry":
        parts = [solid("LegN", [0, 6, 5], [1.2, 12, 1.2], "#C8443A"), solid("LegS", [0, 6, -5], [1.2, 12, 1.2],
                 "#C8443A"), solid("Beam", [-4, 12, 0], [10, 1.2, 11], "#C8443A")]
        water = plane("Water", [8, -0.02, 0], 20, ARENA_STEP, "#2C6E9A",
                      texture={"kind": "stripes", "colors": [[1, 1, 1], [0.75, 0.85, 0.95]], "count": 16})
        water["components"].append({"type": "OffsetTex", "scrollSpeedX": 0.05, "scrollSpeedY": 0.12})
        parts.append(water)
    elif kind == "towercrane":
        parts = [solid("Tower", [0, 8, 0], [1.2, 16, 1.2], "#E0B020"),
                 {"name": "Top", "position": [0, 16.3, 0], "components": [{"type": "RotateObject", "Y": True,
                  "speed": 9}], "children": [solid("Jib", [-6, 0, 0], [18, 0.7, 0.7], "#E0B020", collider=False),
                                             solid("Weight", [3, -0.6, 0], [2, 1.6, 1.2], "#505050",
                                                   collider=False)]}]
    elif kind == "windmill":
        parts = [solid("Post", [0, 6, 0], [0.8, 12, 0.8], "#8E8E8E", "cylinder"),
                 {"name": "Rotor", "position": [-0.8, 12, 0], "rotation": [0, 90, 0],
                  "components": [{"type": "RotateObject", "Z": True, "speed": 70}],
                  "children": [solid("Blade%d" % i, [0, 0, 0], [0.6, 8, 0.15], "#E8E2D0", collider=False,
                                     rotation=[0, 0, 45 * i]) for i in range(4)]}]
    elif kind == "chimney":
        parts = [solid("Stack", [0, 10, 0], [3, 20, 3], "#A04030", "cylinder"),
                 {"name": "Smoke", "position": [0, 20.5, 0], "components": [{"type": "ParticleSystem",
                  "maxParticles": 40, "lifetime": 4, "speed": 1.5, "spread": 20, "gravity": -0.4, "size": 1.2,
                  "endSize": 4, "color": [0.4, 0.4, 0.42, 0.8], "endColor": [0.7, 0.7, 0.72, 0], "rate": 6}]},
                 spinner("Fan", [-1.6, 4, 0], [0.2, 3, 3], "#303236", "X", 120)]
    elif kind == "tower":
        parts = [solid("Tower", [0, 5, 0], [4, 10, 4], "#F4F4F0"),
                 solid("Roof", [0, 10.3, 0], [5, 0.6, 5], "#D83A34"),
                 spinner("Flag", [0, 12, 0], [3, 1.2, 0.1], "#202020", "Y", 60)]
    elif kind == "trophy":
        parts = [solid("Plinth", [0, 1.5, 0], [4, 3, 4], "#2E5C9A"),
                 {"name": "Cup", "position": [0, 3, 0], "components": [{"type": "RotateObject", "Y": True,
                  "speed": 45}], "children": [solid("Bowl", [0, 2.2, 0], [2.4, 2.0, 2.4], "#F2C230", "cylinder",
                                                    collider=False),
                                              solid("Stem", [0, 0.6, 0], [0.6, 1.2, 0.6], "#F2C230", "cylinder",
                                                    collider=False)]}]
    return {"name": "Landmark", "position": [x, 0, z], "children": parts}


# ---- arenas --------------------------------------------------------------------------------

def sound(name):
    """A hook call that plays a sound once (content/sounds/NAME.json) through the level's /Music source."""
    return hook("/Music", "PlaySound", name, component="AudioSource")


def hook(target, call, arg=None, component=None):
    h = {"target": target, "call": call}
    if component:
        h["component"] = component
    if arg is not None:
        h["arg"] = arg
    return h


def banner_flash(path):
    return hook(path, "PlayFeedbacks", component="FeedbackSequence")


def arena_extras(k, theme):
    """Pads, stations, pickups and paid areas of arena k (positions relative to its base)."""
    b = base_z(k)
    out = []
    # A fuel station in the south-east corner of every arena, opposite the shop.
    out.append({"template": "templates/gas_station.json", "name": "GasStation", "position": [10, 0, b - 11.5]})
    # Boost pads from the second arena on, in the lane between the rows.
    if k >= 1:
        out.append({"template": "templates/boost_pad.json", "name": "BoostPad", "position": [0, 0.5, b + 10]})
    if k == 1:
        # A paid area that opens a second boost pad beside the gate.
        out.append(ground_area("PadArea", [-11, 1, b + 22], 60, [hook("../BonusPad", "SetActive", True)]))
        out.append({"template": "templates/boost_pad.json", "name": "BonusPad", "active": False,
                    "position": [-2, 0.5, b + 23]})
    if k == 2:
        out.append({"template": "templates/coin_spawner.json", "name": "CoinSpawner", "position": [-12, 0, b + 10],
                    "components": [{"type": "CollectableSpawner", "timeToRespawn": 5}]})
    if k == 3:
        # A paid area that opens a second fuel station next to the gate.
        out.append(ground_area("StationArea", [11, 1, b + 22], 120, [hook("../BonusStation", "SetActive", True)]))
        out.append({"template": "templates/gas_station.json", "name": "BonusStation", "active": False,
                    "position": [-10.5, 0, b + 22]})
    if k == 3:
        # A heavy ball the car can shove through the props; it dents what it rolls over.
        out.append({"name": "WreckingBall", "layer": "Props", "position": [-6, 1.0, b - 5], "components": [
            {"type": "Rigidbody", "mass": 0.6},
            {"type": "SphereCollider", "radius": 1.0},
            {"type": "SphereCollider", "radius": 1.2, "isTrigger": True},
            {"type": "BallDestroy", "destructionForce": 1.2}], "children": [
            solid("Mesh", [0, 0, 0], [2.0, 2.0, 2.0], "#3A3C42", "sphere", collider=False)]})
    if k == 4:
        out.append({"template": "templates/money_zone.json", "name": "MoneyZone", "position": [12, 1, b + 5],
                    "components": [{"type": "TriggerFeel", "qMoney": 150}]})
    if k == 5:
        out.append(ground_area("CoinArea", [11, 1, b + 22], 200, [hook("../BonusCoins", "SetActive", True)]))
        out.append({"template": "templates/coin_spawner.json", "name": "BonusCoins", "active": False,
                    "position": [-12, 0, b + 22], "components": [{"type": "CollectableSpawner", "timeToRespawn": 2}]})
    if k in ENEMY_ARENAS:
        out.append({"name": "ScrapbotYard", "position": [0, 0, b + 14], "components": [
            {"type": "Generator_Enemie", "enemiesNumber": 2 if k == ENEMY_ARENAS[0] else 3, "generationDistance": 6,
             "timeToRespawn": 10, "enemiesToGen": ["templates/enemy_thief.json"], "distancetospawn": 25}]})
    return out


ENEMY_ARENAS = [4, 6]


def ground_area(name, pos, price, unlocks):
    return {"template": "templates/ground_area.json", "name": name, "position": pos,
            "components": [{"type": "GroundBuyArea", "price": price,
                            "onBuyFeel": [hook("./Sparkle", "Emit", 40)] + unlocks + [hook(".", "Destroy", 0.8)]}]}


def arena(k, theme):
    b = base_z(k)
    props = []
    for i, (x, z, h) in enumerate(prop_layout(k)):
        kinds = theme["kinds"]
        kind = kinds[i % len(kinds)]
        if kind == "bus" and i >= CORNER_SPOTS:
            kind = next(c for c in kinds[i % len(kinds):] + kinds if c != "bus")
        if kind == "bus" or i >= CORNER_SPOTS:
            h = 0  # a bus is long: it stays along the rows' gaps; corner props lie along the walls
        props.append(prop("Wreck%d" % i, kind, x, b + z, h, theme["reward"]))
    tex = {"kind": theme["tex"][0], "colors": theme["tex"][1], "count": theme["tex"][2]}
    floor = plane("Floor", [0, 0.01, b + (Z_SOUTH + Z_NORTH) / 2], 2 * HALF_W, Z_NORTH - Z_SOUTH, theme["floor"], tex)
    start = {"name": "StartZone", "tag": "CantBost", "position": [0, 1, b + SPAWN_Z],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 6]}],
             "children": [plane("Pad", [0, -0.97, 0], 6, 6, "#30323A")]}
    children = [
        {"name": "SpawnPoint", "tag": "SpawnPoint", "position": [0, 1, b + SPAWN_Z]},
        start,
        floor,
        plane("ZoneMark", [0, 0.02, b + ZONE_Z], 2 * GAP, 3, "#54C06A"),
        decor(k, theme),
        landmark(k, theme),
        {"name": "Props", "children": props},
    ] + arena_extras(k, theme)
    return {"name": "Arena%d" % k, "components": [
        {"type": "BoxCollider", "center": [0, 1.5, b + ZONE_Z], "size": [2 * GAP, 3, 3]},
        {"type": "Arena", "inicialChanceGas": 12,
         "OpenGate": [hook("/Gates/Gate%d/Open" % k, "PlayFeedbacks", component="FeedbackSequence"),
                      sound("gate_open")],
         "CloseGate": [hook("/Gates/Gate%d/Close" % k, "PlayFeedbacks", component="FeedbackSequence"),
                       sound("arena_switch")]}],
        "children": children}


def wall(name, pos, size, color):
    """A wall piece 2 m high to the eye, fenced up to WALL_BLOCK."""
    return solid(name, pos, size, color, block_height=WALL_BLOCK)


def walls(k, theme):
    """The arena's walls (with gaps for the paths) and the walls of the path that leaves it."""
    b = base_z(k)
    c = theme["wall"]
    length = Z_NORTH - Z_SOUTH + 1
    mid = b + (Z_SOUTH + Z_NORTH) / 2
    side = HALF_W - GAP  # length of a wall piece beside a gap
    px = GAP + side / 2 + 0.5
    out = [wall("West", [-HALF_W - 0.5, 1, mid], [1, 2, length], c),
           wall("East", [HALF_W + 0.5, 1, mid], [1, 2, length], c),
           wall("NorthL", [-px, 1, b + Z_NORTH], [side + 1, 2, 1], c),
           wall("NorthR", [px, 1, b + Z_NORTH], [side + 1, 2, 1], c)]
    if k == 0:
        out.append(wall("South", [0, 1, b + Z_SOUTH], [2 * HALF_W, 2, 1], c))
    else:
        out += [wall("SouthL", [-px, 1, b + Z_SOUTH], [side + 1, 2, 1], c),
                wall("SouthR", [px, 1, b + Z_SOUTH], [side + 1, 2, 1], c)]
    pz = b + Z_NORTH + PATH_LEN / 2
    out += [wall("PathW", [-GAP - 0.5, 1, pz], [1, 2, PATH_LEN - 1], "#6A6E76"),
            wall("PathE", [GAP + 0.5, 1, pz], [1, 2, PATH_LEN - 1], "#6A6E76")]
    return {"name": "Arena%dWalls" % k, "children": out}


def ground_blocks(origin_z):
    """The solid ground: one block under each arena, path and the finish yard, out to the outer
    faces of their walls (each path's block reaches half a metre into the yards on either side,
    so there is no seam at a gap). Nothing holds the car outside them: a car that gets out
    falls, and FallRespawn puts it back. Positions are relative to origin_z, the ground's own."""
    n = arena_count()
    blocks = []

    def block(name, x0, x1, z0, z1):
        blocks.append({"name": name, "tag": "Ground", "layer": "Ground", "position": [0, -0.5, (z0 + z1) / 2 - origin_z],
                       "components": [{"type": "BoxCollider", "size": [x1 - x0, 1, z1 - z0]}]})

    for k in range(n):
        b = base_z(k)
        block("Yard%d" % k, -HALF_W - 1, HALF_W + 1, b + Z_SOUTH - 0.5, b + Z_NORTH + 0.5)
        block("Path%d" % k, -GAP - 1, GAP + 1, b + Z_NORTH, b + Z_NORTH + PATH_LEN)
    z0 = base_z(n - 1) + Z_NORTH + PATH_LEN
    block("Finish", -HALF_W - 1, HALF_W + 1, z0 - 0.5, z0 + FINISH_LEN + 0.5)
    return blocks


def gate(k):
    b = base_z(k)
    return {"name": "Gate%d" % k, "position": [0, 0, b + Z_NORTH], "children": [
        solid("Panel", [0, 1.5, 0], [2 * GAP, 3, 0.6], "#D8A420"),
        {"name": "Open", "components": [{"type": "FeedbackSequence", "feedback": [
            {"at": 0, "duration": 1.2, "kind": "move", "target": "../Panel", "to": [0, -1.7, 0], "ease": "InOutSine"},
            {"at": 0, "duration": 0.4, "kind": "shake", "amplitude": 0.12}]}]},
        {"name": "Close", "components": [{"type": "FeedbackSequence", "feedback": [
            {"at": 0, "duration": 0.8, "kind": "move", "target": "../Panel", "to": [0, 1.5, 0], "ease": "OutSine"}]}]}]}


def path(k):
    b = base_z(k)
    pz = b + Z_NORTH + PATH_LEN / 2
    road = plane("Road", [0, 0.01, pz], 2 * GAP, PATH_LEN - 1, "#B8B0A0",
                 texture={"kind": "stripes", "colors": [[1, 1, 1], [0.9, 0.88, 0.8]], "count": 10})
    road["components"].append({"type": "OffsetTex", "scrollSpeedX": 0, "scrollSpeedY": 0.6})
    return {"name": "Path%d" % k, "children": [road]}


def finish_yard():
    """Beyond the last arena's path: a walled yard whose flag zone shows the win panel."""
    n = arena_count()
    z0 = base_z(n - 1) + Z_NORTH + PATH_LEN  # where the last path ends
    mid = z0 + FINISH_LEN / 2
    c = "#2E5C9A"
    side = HALF_W - GAP
    px = GAP + side / 2 + 0.5
    flag_z = mid + 2
    return {"name": "Finish", "children": [
        plane("Floor", [0, 0.01, mid], 2 * HALF_W, FINISH_LEN, "#F4F4F0",
              {"kind": "checks", "colors": [[0.1, 0.1, 0.12], [1, 1, 1]], "count": 14}),
        wall("West", [-HALF_W - 0.5, 1, mid], [1, 2, FINISH_LEN + 1], c),
        wall("East", [HALF_W + 0.5, 1, mid], [1, 2, FINISH_LEN + 1], c),
        wall("North", [0, 1, z0 + FINISH_LEN], [2 * HALF_W + 2, 2, 1], c),
        wall("SouthL", [-px, 1, z0], [side + 1, 2, 1], c),
        wall("SouthR", [px, 1, z0], [side + 1, 2, 1], c),
        solid("ArchL", [-GAP - 0.6, 3, flag_z], [0.6, 6, 0.6], "#F2C230", "cylinder"),
        solid("ArchR", [GAP + 0.6, 3, flag_z], [0.6, 6, 0.6], "#F2C230", "cylinder"),
        solid("Banner", [0, 6.2, flag_z], [2 * GAP + 1.8, 1.0, 0.3], "#D83A34", collider=False,
              texture={"kind": "checks", "colors": [[1, 1, 1], [0.1, 0.1, 0.1]], "count": 8}),
        {"name": "FinishZone", "tag": "Finish", "position": [0, 1.5, flag_z], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [2 * GAP, 3, 2]},
            {"type": "TriggerFeel", "Feel": [hook("/Flow", "WinPhase", component="GameManager"), sound("win"),
                                             hook("./Confetti", "Emit", 80)]}],
         "children": [{"name": "Confetti", "position": [0, 3, 0], "components": [{"type": "ParticleSystem",
                       "maxParticles": 120, "lifetime": 2.2, "speed": 7, "spread": 50, "gravity": 6, "size": 0.3,
                       "endSize": 0.2, "color": "#F2C230", "endColor": "#D83A34", "rate": 0}]}]}]}


# ---- the car and the rest of the scene -------------------------------------------------------

def car_template():
    """templates/player/car.json: the player's car of every scene, with every car model (all
    switched off: the scene's restore switches on the one in use). A scene places it and
    overrides what it needs; the main level puts it at the first arena's spawn."""
    grinders = []
    for n, x, z in (("FL", -0.75, 1.45), ("FR", 0.75, 1.45), ("RL", -0.75, -1.45), ("RR", 0.75, -1.45)):
        grinders.append({"name": "Grinder" + n, "layer": "Wheels", "position": [x, -0.2, z], "components": [
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.55},
            {"type": "WheelDestroy", "destructionForce": 1.5},
            {"type": "TouchSound", "sound": "grind", "layers": ["Props"], "volume": 0.45}],
            # Thrown from the contact while the wheel grinds (the car's GrindFeel).
            "children": [{"template": "templates/player/sparks.json", "name": "Sparks"}]})
    # The display over the car: a dark plate under its figures, so they read over any car
    # colour and the ground, and high enough that the plate stays clear of the roof.
    display = {"name": "Display", "position": [0, 2.7, 0], "children": [{"name": "Panel", "rotation": [0, 180, 0],
               "scale": [0.01, 0.01, 0.01], "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                                                            {"type": "UiRect", "sizeDelta": [280, 140]}],
               "children": [
                   {"name": "Back", "components": [
                       {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                       {"type": "Image", "color": [0.08, 0.09, 0.12, 0.7], "shape": "Rounded", "cornerRadius": 22,
                        "raycastTarget": False}]},
                   {"name": "FuelBar", "components": [
                       {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                        "anchoredPosition": [0, -12], "sizeDelta": [-24, 30]},
                       {"type": "ProgressSlider", "maxValue": 100, "value": 100, "fillColor": FUEL_COLOUR,
                        "shape": "Rounded", "cornerRadius": 10}]},
                   {"name": "FuelText", "components": [
                       {"type": "UiRect", "anchorMin": [0, 0.36], "anchorMax": [1, 0.7], "sizeDelta": [0, 0]},
                       {"type": "TextLabel", "text": "100 / 100", "fontSize": 34, "bold": True}]},
                   {"name": "MoneyText", "components": [
                       {"type": "UiRect", "anchorMin": [0, 0.04], "anchorMax": [1, 0.38], "sizeDelta": [0, 0]},
                       {"type": "TextLabel", "text": "0", "fontSize": 34, "bold": True, "color": MONEY_COLOUR}]}]}]}
    return {"name": "Car", "tag": "Player", "layer": "Player", "position": [0, 0.6, 0], "components": [
        {"type": "Rigidbody", "mass": 1, "constraints": 112},
        {"type": "BoxCollider", "size": [1.7, 0.8, 3.6], "center": [0, 0.25, 0]},
        # Refuelling (station or canister) takes the fuel banners out of the HUD strip again.
        {"type": "Status_Player", "Gas": 100, "Points": 0, "level": 1, "speed": 10, "Damage": 1,
         "gasRefuelFeel": [hook("/UI/LowFuel", "SetActive", False), hook("/UI/OutOfFuel", "SetActive", False)],
         "gasRefuelFeelTOGAS": [hook("/UI/LowFuel", "SetActive", False), hook("/UI/OutOfFuel", "SetActive", False)]},
        {"type": "Player_Basics", "gasCost": 3, "modelToRotate": ".", "boostForce": 10, "fricctionValue": 50,
         "cars": ["./Models/Model%d" % i for i in range(car_models())], "growUI": "/GrowUI",
         "growTimeIn": [{"at": 0, "kind": "enable", "component": "GrowupAUX"},
                        {"at": 0, "kind": "activate", "target": "./GrowAura"},
                        {"at": 0, "duration": 0.4, "kind": "scale", "target": "./Models", "amount": [0.3, 0.3, 0.3]}],
         "growTimeOut": [{"at": 0, "kind": "disable", "component": "GrowupAUX"},
                         {"at": 0, "kind": "deactivate", "target": "./GrowAura"},
                         {"at": 0, "kind": "deactivate", "target": "/GrowUI"}],
         "OnBoost": [{"at": 0, "duration": 0.35, "kind": "scale", "target": "./Models", "amount": [0.12, 0.2, 0.12]}]},
        {"type": "GrowupAUX", "enabled": False},
        {"type": "UI_Personal", "myUI": "./Display", "lookatscreen": True, "Life": True, "Points": True,
         "textForLife": "./Display/Panel/FuelText", "sliderForLife": "./Display/Panel/FuelBar",
         "textForPoints": "./Display/Panel/MoneyText",
         # The low-band hook fires at every step of a low-fuel stretch; the cue is played once,
         # where the stretch begins, with the warning's flashes.
         "thirdPercentOutOfGasUI": [hook("/UI/LowFuel", "SetActive", True)],
         "outOfGasUI": [hook("/UI/LowFuel", "SetActive", False), hook("/UI/OutOfFuel", "SetActive", True)],
         "fuelUiWarningStop": [{"at": 0, "kind": "sound", "sound": "low_fuel"}] +
                              [{"at": t, "duration": 0.35, "kind": "flash", "target": "/UI/Fuel/Blink",
                                "color": [1, 0.15, 0.1, 0.9]} for t in (0.0, 0.5, 1.0)]},
        {"type": "FallRespawn", "fallHeight": -3, "respawnDelay": 0.5, "ground": ["Ground"], "groundProbe": 8},
        {"type": "CarBodyRelay"},
        {"type": "EngineSound", "topSpeed": 12},
        # Sparks at each grinding wheel and a camera shake that grows with the grinding force.
        {"type": "GrindFeel", "sparksWhileGrinding": 150, "sparksPerForce": 60, "maxSparks": 450,
         "throwAway": 0.6, "throwUp": 0.35, "shakeWhileGrinding": 0.02, "shakePerForce": 0.015,
         "maxShake": 0.12, "shakeFrequency": 30}],
        "children": [{"name": "Models", "children": [
            {"template": "templates/car_model%d.json" % i, "name": "Model%d" % i, "active": False}
            for i in range(car_models())]},
            display,
            dict(plane("GrowAura", [0, -0.55, 0], 3.4, 5.2, "#8E5CE0", kind="unlit"), active=False)] + grinders}


def grow_ui():
    """templates/ui/grow_ui.json: the grow-up countdown, shown while a grow-up item is working
    (the car's Player_Basics shows and hides it, in every scene)."""
    return {"name": "GrowUI", "active": False, "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5, "sortOrder": 1},
        {"type": "TimerGrowUpUI", "timerText": "./Countdown/Text"}], "children": [
        # Under the money box, as the pause button sits under the level's: the middle of the
        # strip is the banners' (fuel warnings, gate open).
        {"name": "Countdown", "components": [
            {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
             "anchoredPosition": [30, -158], "sizeDelta": [220, 106]},
            {"type": "Image", "color": [0.29, 0.14, 0.6, 0.8], "shape": "Rounded", "cornerRadius": 24}], "children": [
            {"name": "Text", "components": [
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "TextLabel", "text": "0:10", "fontSize": 72, "bold": True, "color": "#F1E6FF"}]}]}]}


# ---- the level base ----------------------------------------------------------------------------
# Root objects every level places, one template each (they must stay root objects: hooks and
# components name them by root path, "/Music", "/Main Camera"). Each level places them by name
# and overrides what it needs (the camera's start over the level's spawn point).

def level_base():
    """Path under content/ -> root object, for templates/level/."""
    return {
        "templates/level/sun.json": {"name": "Sun", "rotation": [50, -120, 0], "components": [
            {"type": "Light", "ambient": [0.38, 0.38, 0.42], "shadowStrength": 0.6}]},
        # Follows the car from behind and above; placed at the spawn point's view.
        "templates/level/camera.json": {"name": "Main Camera", "tag": "MainCamera", "position": [0, 14, -10],
                                        "rotation": [52, 0, 0], "components": [
            {"type": "Camera", "fieldOfView": 55, "clearColor": [0.55, 0.75, 0.95]},
            {"type": "FollowCamera", "target": "/Car", "offset": [0, 14, -10], "angle": [52, 0, 0],
             "smoothing": 6}]},
        "templates/level/music.json": {"name": "Music", "components": [
            {"type": "AudioSource", "sound": "music_level", "playOnStart": True}]},
    }


def scene():
    n = arena_count()
    length = base_z(n - 1) + Z_NORTH + PATH_LEN + FINISH_LEN + 40
    ground_mid = (length - 60) / 2
    objects = [
        {"template": "templates/player/car.json", "name": "Car", "position": [0, 0.6, SPAWN_Z]},
        {"template": "templates/level/sun.json", "name": "Sun"},
        {"template": "templates/level/camera.json", "name": "Main Camera", "position": [0, 14, SPAWN_Z - 10]},
        # The grass reaches past the camera's view, but only the walled chain stands on solid
        # ground: a car that gets past a wall falls and is put back at its spawn point.
        {"name": "Ground", "tag": "Ground", "layer": "Ground", "position": [0, 0, ground_mid], "components": [
            {"type": "MeshFilter", "mesh": {"primitive": "plane", "size": [120, length]}},
            {"type": "MeshRenderer", "materials": [mat([0.45, 0.62, 0.38], texture={"kind": "checks",
                                                       "colors": [[1, 1, 1], [0.86, 0.9, 0.84]], "count": 40})]}],
         "children": ground_blocks(ground_mid)},
        {"name": "Level", "children": [walls(k, t) for k, t in enumerate(THEMES)] + [finish_yard(), restore()]},
        {"name": "Gates", "children": [gate(k) for k in range(n)]},
        {"name": "Paths", "children": [path(k) for k in range(n)]},
        {"template": "templates/shop.json", "name": "Shop", "position": shop_pos(0), "components": [
            dict({"type": "PopUpBuyArea", "player": "/Car", "priceMultiplier": PRICE_MULTIPLIER,
                  "priceMultiplierFuel": PRICE_MULTIPLIER_FUEL, "newCarPrice": NEW_CAR_PRICE}, **shop_hooks())]},
        {"name": "ShopPositions", "children": [{"name": "Shop%d" % k, "position": shop_pos(k)} for k in range(n)]},
        # Half-metre cells: the floors are far apart along the level, and the bake covers the
        # whole span; at 0.25 m it took most of the level's load.
        {"name": "Navigation", "components": [{"type": "NavMeshSurface", "layers": ["Ground"],
                                               "childrenOnly": True, "cellSize": 0.5}],
         "children": [{"name": "Floor%d" % k, "layer": "Ground", "position": [0, -0.5, base_z(k) + 6],
                       "components": [{"type": "BoxCollider", "size": [2 * HALF_W - 1, 1, Z_NORTH - Z_SOUTH - 1]}]}
                      for k in ENEMY_ARENAS]},
        {"name": "Arenas", "components": [{"type": "ArenaManager", "shop": "/Shop",
                                           "shopPos": ["/ShopPositions/Shop%d" % k for k in range(n)],
                                           "paths": ["/Paths/Path%d" % k for k in range(n)]}],
         "children": [arena(k, t) for k, t in enumerate(THEMES)]},
        {"template": "templates/ui/hud.json", "name": "UI"},
        {"template": "templates/ui/joystick.json", "name": "Joystick"},
        {"template": "templates/shell/shell.json", "name": "Shell"},
        alerts(),
        {"template": "templates/ui/grow_ui.json", "name": "GrowUI", "active": False},
        {"template": "templates/ui/win_panel.json", "name": "WinPanel", "active": False},
        # The level's music; hooks play their sounds through it (sound()).
        {"template": "templates/level/music.json", "name": "Music"},
        {"name": "Flow", "components": [{"type": "GameManager", "uiWin": "/WinPanel"}, {"type": "VanticManager"},
                                        {"type": "CampaignFlow", "arenas": "/Arenas"}]},
    ]
    return {"name": "arenas", "objects": objects}


def alerts():
    """A HUD strip message for a scrapbot's catch; the thief's trigger plays it. It sits under
    the gate banner's row, low and slim enough to stay above the car in a landscape window."""
    return {"name": "Alerts", "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5, "sortOrder": 2},
        {"type": "FeedbackSequence", "feedback": [
            {"at": 0, "kind": "activate", "target": "./Caught"},
            {"at": 0, "duration": 0.3, "kind": "shake", "amplitude": 0.15},
            {"at": 1.8, "kind": "deactivate", "target": "./Caught"}]}],
        "children": [{"name": "Caught", "active": False, "components": [
            {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
             "anchoredPosition": [0, -386], "sizeDelta": [760, 64]},
            {"type": "Image", "color": [0.45, 0.16, 0.6, 0.85], "shape": "Rounded", "cornerRadius": 24}],
            "children": [{"name": "Text", "components": [
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-24, 0]},
                {"type": "TextLabel", "text": "SCRAPBOT GRABBED $15!", "fontSize": 40, "bold": True,
                 "color": "#F1E6FF", "wrap": False}]}]}]}


def shop_hooks():
    """The shop's open and close hooks, plus hiding the car's own display under the shop camera
    (seen from the side, its text would smear)."""
    with open(os.path.join(ROOT, "content", "templates", "shop.json")) as f:
        shop = next(c for c in json.load(f)["components"] if c["type"] == "PopUpBuyArea")
    return {"OnOpenUI": shop["OnOpenUI"] + [hook("/Car/Display", "SetActive", False)],
            "OnCloseUI": shop["OnCloseUI"] + [hook("/Car/Display", "SetActive", True)]}


def shop_pos(k):
    # The south-west corner, beside the spawn's start pad but not on the way to the props.
    return [-9.5, 0.05, base_z(k) - 11.5]


def restore():
    # LoadCars holds six lists; the last one takes the props of every later arena too.
    lists = {}
    for k, t in enumerate(THEMES):
        key = "carsLv%d" % (min(k, 5) + 1)
        lists.setdefault(key, []).extend(
            "/Arenas/Arena%d/Props/Wreck%d" % (k, i) for i in range(len(prop_layout(k))))
    comp = {"type": "LoadCars"}
    comp.update(lists)
    return {"name": "Restore", "components": [comp]}


# ---- economy table ---------------------------------------------------------------------------

def economy_md():
    n = arena_count()
    lines = ["# Economy", "",
             "Generated by scripts/gen_campaign.py from the level's configuration; do not edit by hand.", "",
             "A prop pays its reward plus the stored \"Income\" at each of its three stages; the income track adds 2",
             "per level (5 levels: +10). The three stages drop 1, 2 and 3 coins worth $%d each (6 per prop)." %
             COIN_VALUE,
             "An arena's gate opens once 5 props are left: \"to clear\" pays the props that must go, \"all\" every prop.",
             "",
             "\"measured\": what the autoplay driver earned in the arena (props, coins, the money zone), the seconds",
             "it took and the upgrade levels it had bought by the time it left (see Measured below).", "",
             "| # | arena | props | reward | to clear, base | all, base | all, income 5 | running total (all, base) |"
             " measured, with upgrades | upgrades by then |",
             "|---|---|---|---|---|---|---|---|---|---|"]
    measured = measured_economy()
    by_arena = {a["arena"]: a for a in measured["arenas"]} if measured else {}
    total = 0
    clear_total = 0
    totals = []
    for k, t in enumerate(THEMES):
        props = len(prop_layout(k))
        per = 3 * t["reward"] + 6 * COIN_VALUE
        per_inc = 3 * (t["reward"] + 10) + 6 * COIN_VALUE
        clear = (props - 5) * per
        all_base = props * per
        total += all_base
        clear_total += clear
        totals.append(total)
        m = by_arena.get(k)
        lines.append("| %d | %s | %d | $%d | $%d | $%d | $%d | $%d | %s | %s |" % (
            k, t["name"], props, t["reward"], clear, all_base, props * per_inc, total,
            "$%d in %d s" % (m["earned"], m["seconds"]) if m else "-", m["upgrades"] if m else "-"))
    lines += ["", "Extra money: a money zone in arena 4 ($150 once), coin spawners in arenas 2 and 5 (paid area),",
              "$%d per coin; paid areas cost $60 (arena 1, boost pad), $120 (arena 3, fuel station) and" % COIN_VALUE,
              "$200 (arena 5, coin spawner). Scrapbots in arenas 4 and 6 take $15 when they catch the car.", ""]
    m, f = PRICE_MULTIPLIER, PRICE_MULTIPLIER_FUEL
    tyre = [60 * (lv + 1) + m * lv for lv in range(5)]
    fuel = [120 * lv + 120 + f * lv for lv in range(10)]
    lines += ["## Prices (first car)", "",
              "Tyre and body tracks (damage, damage area, speed, income), levels 1-5: " +
              ", ".join("$%d" % p for p in tyre) + " (each track $%d, all four $%d)." % (sum(tyre), 4 * sum(tyre)),
              "",
              "Fuel tracks (capacity, consumption), levels 1-10: " + ", ".join("$%d" % p for p in fuel) + ".", "",
              "Next car: $%d once the four tyre and body tracks are finished (then +$500 per car)." % NEW_CAR_PRICE, "",
              "## Checks", ""]
    first_levels = sorted(tyre[:1] * 4 + tyre[1:2] * 4)
    cheapest4 = sum(first_levels[:4])
    need_car = 4 * sum(tyre) + NEW_CAR_PRICE
    lines += ["- The first three arenas pay $%d at base stats (all props), $%d clearing only what opens the gates;" % (
                  totals[2], sum((len(prop_layout(k)) - 5) * (3 * THEMES[k]["reward"] + 6 * COIN_VALUE)
                                 for k in range(3))),
              "  four upgrade levels cost at least $%d." % cheapest4,
              "- The whole chain pays $%d at base stats (all props) and more with income levels; the four" % total,
              "  finished tracks and the next car cost $%d." % need_car, "",
              "## Measured", ""]
    if measured:
        lines += ["`python3 scripts/measure_economy.py` (after a build) plays `%s` (the autoplay" % measured["command"],
                  "driver from an empty store), writes docs/economy_measured.json, which this table reads, and",
                  "regenerates this page: the one command to run when the campaign's pace changed. The",
                  "driver leaves an arena as soon as its gate opens, so it earns about the \"to clear\" figure plus",
                  "coins and extras, at the income it has bought. It reached the finish after %s s and bought the"
                  % measured["finishAt"],
                  "next car after %s s of play." % measured["nextCarAt"], ""]
    else:
        lines += ["Not measured yet: run `python3 scripts/measure_economy.py` after a build.", ""]
    lines += ["## How the page is checked", "",
              "Everything above the measured column is the game's own: a ctest (`EconomyPage`) loads the",
              "shipped level, takes every wreck of every arena through its three stages (at base income and",
              "with the income track finished), buys every level of every track and the next car through the",
              "shop's own handlers, and fails when a figure here differs from what the game paid or charged.",
              "After a change to a price rule or a payment, update the rules in scripts/gen_campaign.py to match",
              "and rerun it.",
              ""]
    return "\n".join(lines), totals, cheapest4, need_car, total


def measured_economy():
    """The figures scripts/measure_economy.py took from an autoplay run, if it has been run."""
    path = os.path.join(ROOT, "docs", "economy_measured.json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


def dumps(v, indent=0, width=110):
    """JSON with nested values kept on one line while they fit, so the scene stays readable."""
    flat = json.dumps(v, ensure_ascii=False)
    if len(flat) + indent <= width or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 1)
    if isinstance(v, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k), dumps(x, indent + 1, width)) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(x, indent + 1, width) for x in v]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def outputs():
    """Every file this script writes, by path, with its text."""
    out = {os.path.join(ROOT, "content", "scenes", "arenas.json"): dumps(scene()) + "\n",
           os.path.join(ROOT, "content", "templates", "player", "car.json"): dumps(car_template()) + "\n",
           os.path.join(ROOT, "content", "templates", "ui", "grow_ui.json"): dumps(grow_ui()) + "\n"}
    for path, root in level_base().items():
        out[os.path.join(ROOT, "content", path)] = dumps(root) + "\n"
    for kind in [WRECK] + list(KINDS):
        out[os.path.join(ROOT, "content", "templates", "wrecks", kind + ".json")] = dumps(wreck_template(kind)) + "\n"
    for t in THEMES:
        unknown = [kind for kind in t["kinds"] if kind != WRECK and kind not in KINDS]
        if unknown:
            sys.exit("%s: prop kinds %s are not in scripts/prop_kinds.py" % (t["name"], ", ".join(unknown)))
    md, totals, cheapest4, need_car, total = economy_md()
    if totals[2] < cheapest4 or total < need_car:
        sys.exit("economy check failed: first three arenas %d vs %d, chain %d vs %d" % (
            totals[2], cheapest4, total, need_car))
    out[os.path.join(ROOT, "docs", "ECONOMY.md")] = md
    return out


def main():
    generated_files.main(outputs(), "scripts/gen_campaign.py")
    print("wrote content/scenes/arenas.json (%d arenas), the wreck templates and docs/ECONOMY.md" % arena_count())


if __name__ == "__main__":
    main()
