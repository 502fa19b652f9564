"""The destructible prop kinds: the one table the content generators read.

scripts/gen_vehicles.py builds each kind's template (content/templates/props/<kind>.json) and
the kinds table of docs/VEHICLES.md from it; scripts/gen_campaign.py wraps every kind for the
main level (content/templates/wrecks/<kind>.json) and places the kinds its arenas name.

Per kind: the body's shape (a function of gen_vehicles.py by that name), its palette (slots as
in gen_vehicles.py), the Crumpler's hardness, dent radius bound, vertex travel bound,
displacement scale and optional per-dent step bound, the reward per stage and the height share
the body sinks to at each stage. The dent settings are tuned together by
tests/game/props/PropKindsTest.cpp (several seconds of grinding at base tyre damage).

To add a kind: a row here and its shape function in gen_vehicles.py; run both generators.
"""

KINDS = {
    "sedan": dict(shape="sedan", palette=["#4F86C6", "#1E2833", "#22252B", "#BFC5CC", "#FFF1B8", "#D8342C", "#3A6DA8"],
                  hardness=0.1, radius=1.5, mov=2.0, scale=0.03, step=0.02, reward=10, heights=[0.86, 0.66, 0.42]),
    "pickup": dict(shape="pickup", palette=["#E07A2E", "#1B2530", "#22252B", "#4A4F57", "#FFF1B8", "#D8342C",
                                            "#B85E1E"],
                   hardness=0.1, radius=1.5, mov=2.0, scale=0.03, step=0.025, reward=14, heights=[0.86, 0.64, 0.4]),
    "van": dict(shape="van", palette=["#E9ECEF", "#1E2833", "#22252B", "#8A9099", "#FFF1B8", "#D8342C", "#2F8F6B"],
                hardness=0.1, radius=1.75, mov=2.5, scale=0.015, reward=18, heights=[0.84, 0.62, 0.38]),
    "bus": dict(shape="bus", palette=["#F2B705", "#1E2833", "#22252B", "#2B2B2B", "#FFF1B8", "#D8342C", "#2B2B2B"],
                hardness=0.1, radius=2.0, mov=2.2, scale=0.015, reward=30, heights=[0.85, 0.62, 0.36]),
    "barrels": dict(shape="barrels", palette=["#C8372D", "#3A3F47", "#9AA1A9", "#2E6FD8", "#3FA34D"],
                    hardness=0.1, radius=1.0, mov=1.2, scale=0.004, reward=6, heights=[0.8, 0.6, 0.35]),
    "crates": dict(shape="crates", palette=["#B9844A", "#9C6B3A", "#5B4330", "#E8D9A8"],
                   hardness=0.1, radius=1.2, mov=1.5, scale=0.005, reward=5, heights=[0.8, 0.58, 0.32]),
}
