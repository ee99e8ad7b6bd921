"""Levels 11 to 30: every world object has been met by level 10, so these combine them in new
layouts. Each row gives a level's look, its stages' objects and whether a boss waits at the end;
how hard its enemies are follows from the level's target in assets/data/DifficultyCurve.json (the
share of casual players who should win it), through `pressure` below. `tune` nudges one level
when the balance report shows it off its target: + is harder, - easier, 0.1 is about one step of
the curve."""

import json
import os

from layouts import Stage, corridor_level
from levelkit import ASSETS

CURVE = os.path.join(ASSETS, "data", "DifficultyCurve.json")
# One seed kills an enemy on every round: health is at most doubled from the third round on, and a
# seed takes 3. How hard a level is comes from how many come and how close together.
HEALTH = 1.45

# (level, look, objects of each stage, boss, tune)
ROWS = [
    (11, "gorge", None, False, 0.0),
    (12, "orchard", [["barrels", "floor"], ["ceiling", "coins"], ["plant", "spikes"]], False, 0.55),
    (13, "frost", [["spikes", "door"], ["barrel", "lift"], ["heavy", "floor"], ["ceiling"]], False, 0.58),
    (14, "temple", [["plant", "barrel"], ["ceiling", "bridge"], ["heavy", "spikes"], ["barrels"]], True, 0.45),
    (15, "lagoon", [["coins", "floor"], ["barrel", "lift"]], False, 0.1),
    (16, "rooftops", None, True, 0.0),
    (17, "lanterns", [["plant", "force"], ["barrels", "wall"], ["floor", "coins"], ["spikes"]], False, 0.25),
    (18, "workshop", [["ceiling", "heavy"], ["barrel", "floor", "door"], ["lift", "spikes"], ["ceiling", "plant"]],
     True, 0.02),
    (19, "autumn", [["barrel", "coins"], ["plant"], ["floor", "spikes"]], False, 0.0),
    (20, "garden", [["heavy", "barrels"], ["ceiling", "bridge"], ["plant", "floor"], ["force", "spikes"],
                    ["barrel", "lift"]], True, 0.15),
    (21, "orchard", [["plant", "coins"], ["spikes", "barrel"]], False, 0.1),
    (22, "frost", [["force", "ceiling"], ["heavy", "barrels", "door"], ["floor", "lift"]], False, 0.3),
    (23, "temple", [["barrel", "coins"], ["plant", "wall"], ["ceiling", "spikes"], ["heavy", "floor"]], False, 0.31),
    (24, "workshop", [["barrels", "heavy"], ["ceiling", "floor"], ["plant", "bridge"], ["spikes", "force"]],
     True, 0.0),
    (25, "lagoon", [["plant", "floor"], ["coins", "barrel"], ["lift"]], False, 0.12),
    (26, "lanterns", [["ceiling", "spikes"], ["barrel", "door"], ["heavy", "plant"], ["floor", "coins"]],
     False, 0.3),
    (27, "autumn", [["barrels", "force"], ["heavy", "ceiling", "wall"], ["plant", "spikes"], ["floor"]], False, 0.33),
    (28, "garden", [["heavy", "spikes"], ["ceiling", "barrel"], ["plant", "bridge"], ["floor", "force"],
                    ["barrels"]], True, 0.0),
    (29, "orchard", [["coins", "plant"], ["floor", "barrel"], ["lift", "spikes"]], False, 0.1),
    (30, "temple", [["ceiling", "heavy"], ["barrels", "door"], ["plant", "force"], ["floor", "spikes"],
                    ["ceiling", "barrel"]], True, 0.1),
]


def targets():
    with open(CURVE) as f:
        return {row["level"]: row["casualWinRate"] for row in json.load(f)["levels"]}


def pressure(target, tune):
    """0 for a level nearly every casual player wins, 1 at a target of 0.62, at most 1.5 with
    NO_BOSS."""
    return min(1.2, max(0.0, (0.95 - target) / 0.33 + tune))


def stages_for(n, objects, boss, p):
    """A level's stages at pressure p: more enemies, quicker, sooner and closer together as p grows;
    the stages of a level build up to its last."""
    out = []
    for k, objs in enumerate(objects):
        ramp = 0.2 * k / max(1, len(objects) - 1) - 0.1
        q = min(1.5, max(0.0, p + ramp))
        last = k == len(objects) - 1
        out.append(Stage(enemies=min(6, 3 + round(2.5 * q) + (1 if last and len(objects) <= 3 else 0)) -
                         (1 if boss and last else 0),
                         health=HEALTH, speed=round(min(2.4, 1.5 + 0.8 * q), 2),
                         gap=round(max(0.8, 2.2 - 1.2 * q), 2), first=round(max(3.5, 5.5 - 2.0 * q), 2), objects=objs, boss=boss and last))
    return out


# A boss is most of a level's danger for a casual player: a level without one needs this much more
# pressure for the same target.
NO_BOSS = 0.3


def make(n, look, objects, boss, tune, target):
    return corridor_level(n, look, stages_for(n, objects, boss, pressure(target, tune) + (0 if boss else NO_BOSS)))


def levels(special):
    """Makers of levels 11-30; `special` gives the hand-drawn sets (gorge, rooftops) by look."""
    t = targets()
    out = []
    for n, look, objects, boss, tune in ROWS:
        if objects is None:
            out.append(lambda n=n, look=look, tune=tune: special[look](n, pressure(t[n], tune)))
        else:
            out.append(lambda n=n, look=look, objects=objects, boss=boss, tune=tune: make(
                n, look, objects, boss, tune, t[n]))
    return out
