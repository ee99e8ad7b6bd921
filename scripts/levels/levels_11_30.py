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

# (level, look, objects of each stage, boss, tune)
ROWS = [
    (11, "gorge", None, False, 0.0),
    (12, "orchard", [["barrels", "floor"], ["ceiling", "coins"], ["plant", "spikes"]], False, 0.0),
    (13, "frost", [["spikes", "door"], ["barrel", "lift"], ["heavy", "floor"], ["ceiling"]], False, 0.0),
    (14, "temple", [["plant", "barrel"], ["ceiling", "bridge"], ["heavy", "spikes"], ["barrels"]], True, 0.0),
    (15, "lagoon", [["coins", "floor"], ["barrel", "lift"]], False, 0.0),
    (16, "rooftops", None, True, 0.0),
    (17, "lanterns", [["plant", "force"], ["barrels", "wall"], ["floor", "coins"], ["spikes"]], False, 0.0),
    (18, "workshop", [["ceiling", "heavy"], ["barrel", "floor", "door"], ["lift", "spikes"], ["ceiling", "plant"]],
     True, 0.0),
    (19, "autumn", [["barrel", "coins"], ["plant"], ["floor", "spikes"]], False, 0.0),
    (20, "garden", [["heavy", "barrels"], ["ceiling", "bridge"], ["plant", "floor"], ["force", "spikes"],
                    ["barrel", "lift"]], True, 0.0),
    (21, "orchard", [["plant", "coins"], ["spikes", "barrel"]], False, 0.0),
    (22, "frost", [["force", "ceiling"], ["heavy", "barrels", "door"], ["floor", "lift"]], False, 0.0),
    (23, "temple", [["barrel", "coins"], ["plant", "wall"], ["ceiling", "spikes"], ["heavy", "floor"]], False, 0.0),
    (24, "workshop", [["barrels", "heavy"], ["ceiling", "floor"], ["plant", "bridge"], ["spikes", "force"]],
     True, 0.0),
    (25, "lagoon", [["plant", "floor"], ["coins", "barrel"], ["lift"]], False, 0.0),
    (26, "lanterns", [["ceiling", "spikes"], ["barrel", "door"], ["heavy", "plant"], ["floor", "coins"]],
     False, 0.0),
    (27, "autumn", [["barrels", "force"], ["heavy", "ceiling", "wall"], ["plant", "spikes"], ["floor"]], False, 0.0),
    (28, "garden", [["heavy", "spikes"], ["ceiling", "barrel"], ["plant", "bridge"], ["floor", "force"],
                    ["barrels"]], True, 0.0),
    (29, "orchard", [["coins", "plant"], ["floor", "barrel"], ["lift", "spikes"]], False, 0.0),
    (30, "temple", [["ceiling", "heavy"], ["barrels", "door"], ["plant", "force"], ["floor", "spikes"],
                    ["ceiling", "barrel"]], True, 0.0),
]


def targets():
    with open(CURVE) as f:
        return {row["level"]: row["casualWinRate"] for row in json.load(f)["levels"]}


def pressure(target, tune):
    """0 for a level nearly every casual player wins, 1 for one only half of them do."""
    return min(1.0, max(0.0, (0.95 - target) / 0.45 + tune))


def stages_for(n, objects, boss, p):
    """A level's stages at pressure p: more enemies, quicker and closer together as p grows; the
    stages of a level build up to its last. Health stays at 2 or less, so that on the second round
    (health times 1.5) one seed still kills, and arrivals at least 1.4 s apart, so that from the
    third (times 2, two seeds each) a quick player still keeps up."""
    out = []
    for k, objs in enumerate(objects):
        ramp = 0.2 * k / max(1, len(objects) - 1) - 0.1
        q = min(1.0, max(0.0, p + ramp))
        last = k == len(objects) - 1
        out.append(Stage(enemies=3 + round(2.0 * q) + (1 if last and len(objects) <= 3 else 0) - (1 if boss and last
                                                                                                else 0),
                         health=round(1.8 + 0.2 * q, 2), speed=round(1.5 + 0.7 * q, 2), gap=round(2.2 - 0.8 * q, 2),
                         first=round(5.5 - 1.0 * q, 2), objects=objs, boss=boss and last))
    return out


def make(n, look, objects, boss, tune, target):
    return corridor_level(n, look, stages_for(n, objects, boss, pressure(target, tune)))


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
