#!/usr/bin/env python3
"""Writes the game's vehicles: the destructible prop templates content/templates/props/*.json
and the player's car models content/templates/car_model0..3.json with their wheels.

Each kind is one compound mesh (body, dark glass, tyres, bumpers, lights...) coloured
from a palette texture, so it is one draw and one deformable vertex array; a box
collider that CrushedShape refits to the dents; a Crumpler and an ImpactAUX with the
kind's own hardness, dent settings and reward; and the stage effects (coins, smoke,
camera shake, the prop sinking a stage lower) and the fuel and grow-up drop spawners.
Run it (python3 scripts/gen_vehicles.py) after changing a kind; the JSON is committed. With
--check it writes nothing and fails when a committed template differs (a ctest runs it).
"""
import json
import os

import generated_files
from prop_kinds import KINDS

TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "templates")
OUT = os.path.join(TEMPLATES, "props")
# Money's one colour (the HUD, the popups, coins): the coin bursts of the props are in it.
MONEY_COLOUR = "#9BF08A"

# Palette slots shared by the vehicles.
BODY, GLASS, TYRE, TRIM, HEAD, TAIL, ACCENT = range(7)


def box(size, pos, slot, cells=(1, 1, 1), rot=None):
    part = {"primitive": "box", "size": size, "subdivisions": list(cells), "position": pos, "slot": slot}
    if rot:
        part["rotation"] = rot
    return part


def cells_for(size, per_metre, lo=1, hi=24):
    return tuple(max(lo, min(hi, round(s * per_metre))) for s in size)


def panel(size, pos, slot, per_metre=3.2):
    """A box subdivided evenly so it dents (about per_metre cells per metre)."""
    return box(size, pos, slot, cells_for(size, per_metre))


def wheel(x, y, z, r, w, slot=TYRE, hub=TRIM):
    return [
        {"primitive": "cylinder", "radius": r, "height": w, "segments": 14, "position": [x, y, z],
         "rotation": [0, 0, 90], "slot": slot},
        {"primitive": "cylinder", "radius": r * 0.5, "height": w + 0.04, "segments": 8,
         "position": [x, y, z], "rotation": [0, 0, 90], "slot": hub},
    ]


def wheels(track, y, zs, r, w):
    parts = []
    for z in zs:
        for x in (-track, track):
            parts += wheel(x, y, z, r, w)
    return parts


def lights(width, y, front_z, rear_z, size=(0.34, 0.14, 0.06)):
    x = width * 0.5 - size[0] * 0.5 - 0.08
    return [
        box(list(size), [-x, y, front_z], HEAD), box(list(size), [x, y, front_z], HEAD),
        box(list(size), [-x, y, rear_z], TAIL), box(list(size), [x, y, rear_z], TAIL),
    ]


def bumpers(width, y, half_length, depth=0.16, height=0.2):
    return [box([width + 0.06, height, depth], [0, y, half_length + depth * 0.3], TRIM),
            box([width + 0.06, height, depth], [0, y, -half_length - depth * 0.3], TRIM)]


def sedan():
    W, L = 1.8, 4.2
    parts = [
        panel([W, 0.62, L], [0, 0.58, 0], BODY),                 # lower body: hood, sides, trunk
        panel([W - 0.22, 0.46, 2.0], [0, 1.12, -0.25], GLASS),  # cabin glass
        panel([W - 0.18, 0.08, 1.86], [0, 1.39, -0.25], BODY),  # roof
    ]
    parts += wheels(0.8, 0.34, (1.35, -1.35), 0.34, 0.26)
    parts += bumpers(W, 0.38, L * 0.5)
    parts += lights(W, 0.74, L * 0.5 + 0.01, -L * 0.5 - 0.01)
    return parts, [W + 0.04, 1.44, L + 0.14]


def pickup():
    W, L = 1.9, 5.0
    parts = [
        panel([W, 0.6, L], [0, 0.78, 0], BODY),                  # chassis and bed floor
        panel([W - 0.2, 0.55, 1.5], [0, 1.36, 0.8], GLASS),     # cab glass
        panel([W - 0.16, 0.09, 1.4], [0, 1.68, 0.78], BODY),    # cab roof
        panel([0.1, 0.42, 2.3], [-W * 0.5 + 0.05, 1.29, -1.3], BODY),  # bed sides
        panel([0.1, 0.42, 2.3], [W * 0.5 - 0.05, 1.29, -1.3], BODY),
        panel([W, 0.42, 0.1], [0, 1.29, -L * 0.5 + 0.05], TRIM),      # tailgate
        panel([W, 0.5, 0.1], [0, 1.33, -0.1], BODY),                  # bed front wall
    ]
    parts += wheels(0.86, 0.42, (1.6, -1.6), 0.42, 0.3)
    parts += bumpers(W, 0.5, L * 0.5)
    parts += lights(W, 0.92, L * 0.5 + 0.01, -L * 0.5 - 0.01)
    return parts, [W + 0.04, 1.73, L + 0.14]


def van():
    W, L = 2.0, 4.8
    parts = [
        panel([W, 1.6, L], [0, 1.12, 0], BODY),                        # the box
        panel([W + 0.04, 0.55, 1.05], [0, 1.48, L * 0.5 - 0.5], GLASS),  # windscreen and cab windows
        panel([W + 0.04, 0.14, L - 1.2], [0, 0.92, -0.55], ACCENT),    # side stripe
        panel([W - 0.3, 0.12, L - 0.6], [0, 1.98, -0.1], TYRE),        # roof rack
    ]
    parts += wheels(0.92, 0.38, (1.55, -1.55), 0.38, 0.28)
    parts += bumpers(W, 0.42, L * 0.5)
    parts += lights(W, 0.78, L * 0.5 + 0.01, -L * 0.5 - 0.01, (0.3, 0.2, 0.06))
    return parts, [W + 0.08, 2.04, L + 0.14]


def bus():
    W, L = 2.5, 10.0
    parts = [
        panel([W, 1.2, L], [0, 0.95, 0], BODY, 1.8),                  # lower body
        panel([W - 0.06, 0.9, L - 0.4], [0, 2.0, 0], GLASS, 1.8),     # window band
        panel([W, 0.45, L], [0, 2.67, 0], BODY, 1.8),                 # roof
        panel([W - 0.3, 1.0, 0.08], [0, 2.0, L * 0.5 - 0.16], GLASS),  # windscreen
        panel([W - 0.6, 0.3, 0.08], [0, 2.67, L * 0.5 + 0.02], HEAD),  # destination sign
        panel([W + 0.04, 0.16, L - 0.6], [0, 1.3, 0], ACCENT, 1.8),   # waist stripe
    ]
    parts += wheels(1.12, 0.5, (3.2, -2.4, -3.5), 0.5, 0.34)
    parts += bumpers(W, 0.48, L * 0.5, 0.2, 0.26)
    parts += lights(W, 0.85, L * 0.5 + 0.01, -L * 0.5 - 0.01, (0.36, 0.2, 0.06))
    return parts, [W + 0.08, 2.9, L + 0.2]


BARREL, BAND, LID, BARREL2, BARREL3 = range(5)


def barrels():
    """A row of upright drums with two more lying across their tops."""
    r, h = 0.4, 1.05
    parts = []

    def drum(pos, slot, rot=None):
        d = {"primitive": "cylinder", "radius": r, "height": h, "segments": 14, "rings": 5, "position": pos,
             "slot": slot}
        bands = [{"primitive": "cylinder", "radius": r + 0.02, "height": 0.06, "segments": 14, "slot": BAND}
                 for _ in (0, 1)]
        if rot:
            d["rotation"] = rot
            for band, k in zip(bands, (-0.2, 0.2)):
                band.update(position=[pos[0] + h * k, pos[1], pos[2]], rotation=rot)
        else:
            for band, k in zip(bands, (-0.2, 0.2)):
                band["position"] = [pos[0], pos[1] + h * k, pos[2]]
            parts.append({"primitive": "cylinder", "radius": r * 0.3, "height": 0.04, "segments": 8,
                          "position": [pos[0] + 0.15, pos[1] + h * 0.5 + 0.02, pos[2]], "slot": LID})
        parts.append(d)
        parts.extend(bands)

    for x, slot in ((-1.28, BARREL), (-0.43, BARREL2), (0.43, BARREL), (1.28, BARREL3)):
        drum([x, h * 0.5, 0.0], slot)
    drum([-0.56, h + r, 0.0], BARREL2, [0, 0, 90])
    drum([0.56, h + r, 0.0], BARREL, [0, 0, 90])
    return parts, [3.46, h + 2 * r + 0.02, 0.86]


WOOD, WOOD2, STRAP, LABEL = range(4)


def crates():
    """A row of three crates, one on top and a small one in front."""
    s = 1.0
    spots = [(-1.08, 0, 0, s, WOOD), (0.0, 0, 0, s, WOOD2), (1.08, 0, 0, s, WOOD), (-0.5, s, 0, s, WOOD2),
             (0.62, s, 0.1, 0.7, WOOD)]
    parts = []
    for x, y0, z, e, slot in spots:
        parts.append(box([e, e, e], [x, y0 + e * 0.5, z], slot, (4, 4, 4)))
        parts.append(box([e + 0.04, 0.1, e + 0.04], [x, y0 + e * 0.5, z], STRAP, (3, 1, 3)))
        parts.append(box([0.4 * e, 0.26 * e, 0.04], [x, y0 + e * 0.72, z + e * 0.5 + 0.01], LABEL))
    return parts, [3.2, 2.0, 1.08]


def shape(k):
    """The kind's parts and collider size, from the shape function its row names."""
    fn = globals().get(k["shape"])
    if not callable(fn):
        raise SystemExit("scripts/prop_kinds.py: no shape function %r in scripts/gen_vehicles.py" % k["shape"])
    return fn()


def stage_fx(n, coins, smoke, shake):
    return {"name": "Stage%dFx" % n, "components": [{"type": "FeedbackSequence", "feedback": [
        {"at": 0, "kind": "log", "text": "prop stage %d" % n},
        {"at": 0, "kind": "sound", "sound": "crunch%d" % n},
        {"at": 0, "kind": "emit", "target": "../Coins", "count": coins},
        {"at": 0, "kind": "emit", "target": "../Smoke", "count": smoke},
        # Pieces of the prop itself, more at each stage.
        {"at": 0, "kind": "emit", "target": "../Debris", "count": 2 + 4 * n},
        {"at": 0, "kind": "emit", "target": "../DebrisTrim", "count": 1 + 2 * n},
        {"at": 0, "duration": 0.3 + 0.1 * n, "kind": "shake", "amplitude": shake}]}]}


def debris(name, top, colour):
    """Chunks of the prop in one of its own colours (the body's, a trim's), thrown out and
    falling back at each stage."""
    return {"name": name, "position": [0, top * 0.6, 0], "components": [{
        "type": "ParticleSystem", "maxParticles": 40, "lifetime": 0.9, "speed": 6, "speedVariation": 0.5,
        "spread": 65, "gravity": 2, "size": 0.32, "endSize": 0.24, "color": colour, "endColor": colour,
        "rate": 0}]}


def template(name, k):
    parts, size = shape(k)
    slots = len(k["palette"])
    top = size[1]
    stage_hook = lambda n: [{"target": "./Stage%dFx" % n, "component": "FeedbackSequence", "call": "PlayFeedbacks"}]
    return {
        "name": name.capitalize(), "layer": "Props",
        "components": [
            {"type": "BoxCollider", "size": size, "center": [0, size[1] * 0.5, 0]},
            {"type": "Crumpler", "meshFilter": "./Body", "Hardness": k["hardness"], "MaxDeformationRadius": k["radius"],
             "MaxVertexMov": k["mov"], **({"MaxVertexStep": k["step"]} if "step" in k else {}), "RandomFactorDeformation": 0,
             "LimitDeformationToMeshBounds": k.get("limit", False), "KeepFacesOriented": True,
             "DeformationsScale": [k["scale"]] * 3},
            {"type": "CrushedShape", "stageHeights": k["heights"]},
            {"type": "ImpactAUX", "moneyToGive": k["reward"],
             "onInicialDestroy": stage_hook(1), "onHalfDestroy": stage_hook(2), "onFullDestroy": stage_hook(3),
             "OnGasItem": [{"target": "./GasDrop", "component": "DropSpawner", "call": "Spawn"}],
             "OnGrowUpItem": [{"at": 0, "kind": "emit", "target": "./GrowUpDrop", "component": "DropSpawner",
                               "count": 1}]},
        ],
        "children": [
            # The body is its own object so that it sinks (CrushedShape) under whatever the
            # level plays on the prop's root.
            {"name": "Body", "components": [
                {"type": "MeshFilter", "mesh": {"primitive": "compound", "slots": slots, "parts": parts,
                                                "name": "prop " + name}},
                {"type": "MeshRenderer", "materials": [
                    {"color": "#FFFFFF", "kind": "lit", "texture": {"kind": "palette", "colors": k["palette"]}}]}]},
            {"name": "Coins", "position": [0, top + 0.2, 0], "components": [{
                "type": "ParticleSystem", "maxParticles": 60, "lifetime": 1.1, "speed": 5, "speedVariation": 0.4,
                "spread": 40, "gravity": 9, "size": 0.4, "endSize": 0.3, "color": MONEY_COLOUR,
                "endColor": MONEY_COLOUR, "rate": 0}]},
            {"name": "Smoke", "position": [0, top * 0.8, 0], "components": [{
                "type": "ParticleSystem", "maxParticles": 60, "lifetime": 1.6, "speed": 1.2, "speedVariation": 0.5,
                "spread": 60, "gravity": -0.6, "size": 0.5, "endSize": 1.6, "color": [0.35, 0.33, 0.32, 0.85],
                "endColor": [0.6, 0.6, 0.6, 0], "rate": 0}]},
            debris("Debris", top, k["palette"][0]),
            debris("DebrisTrim", top, k["palette"][min(3, slots - 1)]),
            stage_fx(1, 8, 6, 0.08), stage_fx(2, 14, 12, 0.16), stage_fx(3, 24, 24, 0.24),
            {"name": "GasDrop", "position": [size[0] * 0.5 + 1.4, 0, 0], "components": [
                {"type": "DropSpawner", "item": "templates/gas_canister.json", "offset": [0, 0.6, 0]}]},
            {"name": "GrowUpDrop", "position": [-size[0] * 0.5 - 1.4, 0, 0], "components": [
                {"type": "DropSpawner", "item": "templates/growup_item.json", "offset": [0, 0.7, 0]}]},
        ],
    }


# --- the player's car models -------------------------------------------------------------
# Each model stands with its wheels on y = 0 of its own space (the car's root sits 0.6 above
# it), nose to +Z. Its wheels are physics wheel colliders plus visible wheels from a wheel
# template that carry the prop-grinding trigger; its body dents through MeshDeformer; its
# CarDisplayMount puts the car's display above its roof.

WHEELS = {
    # template: (radius, width, hub colour)
    "car_wheel.json": (0.35, 0.32, "#C9CDD4"),
    "car_wheel_sport.json": (0.34, 0.38, "#D8342C"),
    "car_wheel_offroad.json": (0.46, 0.4, "#E0A020"),
    "car_wheel_monster.json": (0.62, 0.52, "#9AA1A9"),
}


def wheel_template(radius, width, hub):
    return {"name": "Wheel", "layer": "Wheels",
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": round(radius + 0.1, 3)},
                           {"type": "WheelDestroy", "destructionForce": 1}],
            "children": [
                {"name": "Tyre", "rotation": [0, 0, 90], "components": [
                    {"type": "MeshFilter", "mesh": {"primitive": "cylinder", "radius": radius, "height": width,
                                                    "segments": 18}},
                    {"type": "MeshRenderer", "materials": [{"color": "#22252B", "kind": "lit"}]}]},
                {"name": "Hub", "rotation": [0, 0, 90], "components": [
                    {"type": "MeshFilter", "mesh": {"primitive": "cylinder", "radius": round(radius * 0.5, 3),
                                                    "height": round(width + 0.02, 3), "segments": 10}},
                    {"type": "MeshRenderer", "materials": [{"color": hub, "kind": "lit"}]}]}]}


def hatch():
    W, L = 1.76, 3.7
    parts = [panel([W, 0.55, L], [0, 0.62, 0], BODY, 4),
             panel([W - 0.26, 0.42, 1.7], [0, 1.105, -0.35], GLASS, 4),
             panel([W - 0.2, 0.07, 1.6], [0, 1.35, -0.35], BODY, 4),
             box([0.34, 0.02, 1.1], [0, 0.905, 1.2], ACCENT)]
    parts += bumpers(W, 0.42, L * 0.5)
    parts += lights(W, 0.75, L * 0.5 + 0.01, -L * 0.5 - 0.01)
    return parts


def racer():
    W, L = 1.86, 4.2
    parts = [panel([W, 0.46, L], [0, 0.55, 0], BODY, 4),
             panel([W - 0.3, 0.36, 1.6], [0, 0.96, -0.45], GLASS, 4),
             panel([W - 0.26, 0.06, 1.4], [0, 1.17, -0.45], BODY, 4),
             box([1.8, 0.06, 0.35], [0, 1.06, -1.92], TRIM),
             box([0.08, 0.24, 0.08], [-0.6, 0.9, -1.92], TRIM), box([0.08, 0.24, 0.08], [0.6, 0.9, -1.92], TRIM),
             box([0.36, 0.02, L - 0.1], [0, 0.79, 0], ACCENT)]
    parts += bumpers(W, 0.38, L * 0.5, 0.14, 0.16)
    parts += lights(W, 0.66, L * 0.5 + 0.01, -L * 0.5 - 0.01, (0.42, 0.1, 0.06))
    return parts


def hauler():
    W, L = 1.9, 3.9
    parts = [panel([W, 0.7, L], [0, 0.85, 0], BODY, 4),
             panel([W - 0.2, 0.5, 2.0], [0, 1.45, -0.4], GLASS, 4),
             panel([W - 0.14, 0.08, 1.9], [0, 1.74, -0.4], BODY, 4),
             box([1.2, 0.12, 0.14], [0, 1.84, 0.45], HEAD),
             box([1.7, 0.42, 0.1], [0, 0.78, L * 0.5 + 0.12], TRIM),
             {"primitive": "cylinder", "radius": 0.36, "height": 0.2, "segments": 14, "position": [0, 1.0, -L * 0.5 - 0.1],
              "rotation": [90, 0, 0], "slot": TYRE},
             box([W + 0.04, 0.12, L - 0.8], [0, 1.0, -0.1], ACCENT)]
    parts += lights(W, 1.0, L * 0.5 + 0.01, -L * 0.5 - 0.01)
    return parts


def crusher():
    W, L = 2.0, 3.7
    parts = [box([1.4, 0.25, 3.2], [0, 0.78, 0], TRIM, (3, 1, 6)),
             panel([W, 0.7, L], [0, 1.25, 0], BODY, 4),
             panel([W - 0.3, 0.5, 1.7], [0, 1.85, -0.3], GLASS, 4),
             panel([W - 0.24, 0.08, 1.6], [0, 2.14, -0.3], BODY, 4),
             box([W + 0.04, 0.2, 1.3], [0, 1.25, 0.95], ACCENT),
             {"primitive": "cylinder", "radius": 0.07, "height": 0.7, "segments": 8, "position": [-0.72, 2.0, -1.0],
              "slot": TRIM},
             {"primitive": "cylinder", "radius": 0.07, "height": 0.7, "segments": 8, "position": [0.72, 2.0, -1.0],
              "slot": TRIM}]
    parts += bumpers(W, 1.0, L * 0.5, 0.16, 0.24)
    parts += lights(W, 1.4, L * 0.5 + 0.01, -L * 0.5 - 0.01)
    return parts


MODELS = [
    # body, palette, wheel template, track, wheelbase half, torque, steer, four-wheel steering, display height;
    # where its cosmetics sit: the roof's top and centre z, the rear deck's top, the front bumper's height,
    # the body's width and length
    dict(body=hatch, palette=["#E8432E", "#1E2833", "#22252B", "#2B2B2B", "#FFF1B8", "#D8342C", "#FFFFFF"],
         wheel="car_wheel.json", track=0.95, base=1.25, torque=2, steer=30, four=False, display=2.3,
         roof=(1.385, -0.35), deck=0.895, bumper=0.42, W=1.76, L=3.7),
    dict(body=racer, palette=["#2E6FD8", "#161E28", "#22252B", "#1B1F24", "#FFF1B8", "#D8342C", "#F4F6F8"],
         wheel="car_wheel_sport.json", track=0.98, base=1.4, torque=2.5, steer=30, four=False, display=2.1,
         roof=(1.2, -0.45), deck=0.78, bumper=0.38, W=1.86, L=4.2),
    dict(body=hauler, palette=["#3E8A4A", "#1B2530", "#22252B", "#3A3F47", "#FFE27A", "#D8342C", "#2A5F33"],
         wheel="car_wheel_offroad.json", track=1.02, base=1.35, torque=3, steer=28, four=False, display=2.75,
         roof=(1.78, -0.4), deck=1.2, bumper=0.78, W=1.9, L=3.9),
    dict(body=crusher, palette=["#F2C230", "#1B2530", "#22252B", "#2B2B2B", "#FFF1B8", "#D8342C", "#E8432E"],
         wheel="car_wheel_monster.json", track=1.14, base=1.3, torque=3.5, steer=26, four=True, display=3.1,
         roof=(2.18, -0.3), deck=1.6, bumper=1.0, W=2.0, L=3.7),
]

# Body colours the A key steps through (the model's own first), on the model's own palette, so
# glass, tyres and lights keep their colours.
COSMETIC_COLOURS = ["#E8432E", "#2E6FB0", "#3E8A4A", "#F2C230", "#8E5CE0"]


def piece(name, pos, size, color):
    return {"name": name, "position": [round(v, 3) for v in pos], "components": [
        {"type": "MeshFilter", "mesh": {"primitive": "box", "size": size}},
        {"type": "MeshRenderer", "materials": [{"color": color, "kind": "lit"}]}]}


def cosmetics(m):
    """The model's cosmetics (carAddons, stepped with the A key): body colours and add-on pieces
    placed on this model's roof, rear deck and front bumper. Only the active model's run."""
    roof, roof_z = m["roof"]
    W, L, deck = m["W"], m["L"], m["deck"]
    pieces = [piece("RoofLight", [0, roof + 0.11, roof_z + 0.45], [0.9, 0.22, 0.35], "#F2C230"),
              piece("RoofBox", [0, roof + 0.175, roof_z - 0.15], [1.1, 0.35, 1.2], "#30323A"),
              piece("Spoiler", [0, deck + 0.06, -L * 0.5 + 0.25], [W - 0.2, 0.12, 0.4], "#D83A34"),
              piece("Fins", [0, deck + 0.2, -L * 0.5 + 0.15], [W * 0.7, 0.4, 0.12], "#2E6FB0"),
              piece("BullBar", [0, m["bumper"] + 0.05, L * 0.5 + 0.2], [W - 0.26, 0.35, 0.15], "#B8BCC4")]
    for p in pieces:
        p["components"][1]["enabled"] = False  # shown by a theme only
    own = m["palette"][BODY]
    colours = [own] + [c for c in COSMETIC_COLOURS if c != own][:3]
    materials = [{"color": "#FFFFFF", "kind": "lit",
                  "texture": {"kind": "palette", "colors": [c] + m["palette"][1:]}} for c in colours]
    particles = [
        {"name": "Change", "position": [0, roof, 0], "components": [{"type": "ParticleSystem", "maxParticles": 40,
         "lifetime": 0.6, "speed": 4, "size": 0.2, "endSize": 0.05, "color": "#FFE680", "endColor": "#FFB000",
         "rate": 0}]},
        {"name": "Flash", "position": [0, roof * 0.6, 0], "components": [{"type": "ParticleSystem",
         "maxParticles": 4, "lifetime": 0.25, "speed": 0, "size": 2.4, "endSize": 3.2, "color": [1, 1, 1, 0.7],
         "endColor": [1, 1, 1, 0], "rate": 0}]}]
    comp = {"type": "carAddons", "useThemes": True, "jumpThroughThemes": False, "car": "./Body",
            "changeParticle": "./Cosmetics/Change", "flashParticle": "./Cosmetics/Flash",
            "ChassisMaterials": materials,
            "AddonFront": ["./Cosmetics/BullBar"], "AddonMiddle": ["./Cosmetics/RoofLight", "./Cosmetics/RoofBox"],
            "AddonBack": ["./Cosmetics/Spoiler", "./Cosmetics/Fins"],
            "Theme": [{"Mat": 0}, {"Mat": 1, "aMiddle": 0, "aBack": 0},
                      {"Mat": 2, "aFront": 0, "aMiddle": 1}, {"Mat": 3, "aBack": 1, "aFront": 0}]}
    return comp, {"name": "Cosmetics", "children": pieces + particles}


def car_model(index, m):
    radius = WHEELS[m["wheel"]][0]
    names = ["FL", "FR", "RL", "RR"]
    spots = [(-m["track"], m["base"]), (m["track"], m["base"]), (-m["track"], -m["base"]), (m["track"], -m["base"])]
    children = [{"name": "Body", "components": [
        {"type": "MeshFilter", "mesh": {"primitive": "compound", "slots": len(m["palette"]), "parts": m["body"](),
                                        "name": "car model %d" % index}},
        {"type": "MeshRenderer", "materials": [
            {"color": "#FFFFFF", "kind": "lit", "texture": {"kind": "palette", "colors": m["palette"]}}]}]}]
    for n, (x, z) in zip(names, spots):
        children.append({"name": "Wheel" + n, "position": [x, round(radius + 0.2, 3), z], "components": [
            {"type": "WheelCollider", "radius": radius, "suspensionDistance": 0.25, "spring": 60, "damper": 6,
             "mass": 1}]})
    for n, (x, z) in zip(names, spots):
        children.append({"template": "templates/" + m["wheel"], "name": "Mesh" + n, "position": [x, radius, z]})
    addons, pieces = cosmetics(m)
    children.append(pieces)
    return {"name": "Model%d" % index, "position": [0, -0.6, 0],
            "components": [
                {"type": "CarControllerr", "wheels": ["./Wheel" + n for n in names],
                 "meshWheels": ["./Mesh" + n for n in names], "Torque": m["torque"], "Break": 4, "Steer": m["steer"],
                 "isFourWheel": m["four"], "isPlayerModelFour": False},
                {"type": "CarPieceFeels", "partsDamage": []},
                # The body dents on hard hits; the car's root hands it the contacts (CarBodyRelay).
                {"type": "MeshDeformer", "meshes": ["./Body"], "colliders": ["/Car"], "dmgImpact": 0.6,
                 "deformationArea": 0.5, "maxDistortion": 0.25},
                {"type": "CarDisplayMount", "display": "/Car/Display", "position": [0, m["display"], 0]},
                addons],
            "children": children}


# --- docs/VEHICLES.md's tables of kinds ------------------------------------------------------

DOC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "VEHICLES.md")


def triangles(parts):
    """How many triangles the engine's compound mesh builds from these parts (platform/mesh)."""
    n = 0
    for p in parts:
        if p["primitive"] == "box":
            x, y, z = p["subdivisions"]
            n += 4 * (x * y + y * z + z * x)
        elif p["primitive"] == "cylinder":
            n += 2 * p["segments"] * (p.get("rings", 1) + 1)
        else:
            raise ValueError(p["primitive"])
    return n


def number(v):
    return "%g" % v if v != int(v) else "%.1f" % v


def kind_row(name, k):
    parts, size = shape(k)
    scale = "%g" % k["scale"] + (" (step %g)" % k["step"] if "step" in k else "")
    return "| %s | %s | %d | %g | %s | %s | %s | %d |" % (
        name, " × ".join("%.1f" % round(v + 1e-9, 1) for v in size), triangles(parts), k["hardness"],
        number(k["radius"]), number(k["mov"]), scale, k["reward"])


def vehicles_md(old):
    """docs/VEHICLES.md with every table of kinds (first column "kind") listing the kinds of
    scripts/prop_kinds.py in its order: the kinds table is written from the table; a measured
    table keeps its rows by kind and gets a row of dashes for a kind not measured yet."""
    lines = old.split("\n")
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.startswith("| kind |"):
            out.append(line)
            i += 1
            continue
        header = line
        out += [header, lines[i + 1]]
        i += 2
        rows = {}
        while i < len(lines) and lines[i].startswith("|"):
            rows[lines[i].split("|")[1].strip()] = lines[i]
            i += 1
        columns = header.count("|") - 1
        for name, k in KINDS.items():
            if header.startswith("| kind | size (m) |"):
                out.append(kind_row(name, k))
            else:
                out.append(rows.get(name, "| %s |" % name + " - |" * (columns - 1)))
    return "\n".join(out)


def text(doc):
    return json.dumps(doc, indent=1) + "\n"


def outputs():
    """Every file this script writes, by path, with its text."""
    out = {}
    for name, k in KINDS.items():
        out[os.path.join(OUT, name + ".json")] = text(template(name, k))
    for name, (radius, width, hub) in WHEELS.items():
        out[os.path.join(TEMPLATES, name)] = text(wheel_template(radius, width, hub))
    for i, m in enumerate(MODELS):
        out[os.path.join(TEMPLATES, "car_model%d.json" % i)] = text(car_model(i, m))
    with open(DOC) as f:
        out[DOC] = vehicles_md(f.read())
    return out


def main():
    generated_files.main(outputs(), "scripts/gen_vehicles.py")


if __name__ == "__main__":
    main()
