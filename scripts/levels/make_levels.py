#!/usr/bin/env python3
"""Writes the level scenes (assets/scenes/Level_1..30.json; 6 to 10 in levels_6_10.py, 11 to 30 in
levels_11_30.py), their materials, the set-piece templates and the scene list. The generated JSON is what the game reads; edit here and run again:

    python3 scripts/levels/make_levels.py

Each level: the camera's stops along its dolly track, the set around them, and per stage the
enemies (placed in the frame of the stage's stop: +Z is ahead of the camera)."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))

from levelkit import ASSETS, GROUND, LevelBuilder, Palette  # noqa: E402
import set_pieces  # noqa: E402
import levels_6_10  # noqa: E402
import levels_11_30  # noqa: E402
from layouts import Stage, corridor_level  # noqa: E402

ENEMY_READY = os.path.exists(os.path.join(ASSETS, "templates", "Enemy.json")) and os.path.exists(
    os.path.join(ASSETS, "templates", "Boss.json"))


# Level 1: a sunny courtyard. Sand floor, terracotta walls, mint crates; a gateway between the two
# stages and a raised terrace at the back; houses and cypresses over the walls; a plant monster.
def level_1():
    L = LevelBuilder("Level_1", "Level 1: the sunny courtyard")
    L.lighting((52, 35, 0), "#FFF1D6", 0.55,
               {"skyTop": "#8CC4F2", "skyHorizon": "#FFF6E6", "fogStart": 25, "fogEnd": 80, "fogDensity": 0.6})
    P = Palette("Level1", {"Floor": "#E6CD9C", "FloorTrim": "#BE9A66", "Wall": "#E49C7E", "WallTrim": "#9A5646",
                           "Crate": "#B4E3C8", "CrateTrim": "#5E9C7E", "Stone": "#F3E6CF", "StoneTrim": "#A88A6A",
                           "Water": "#8FD3E8", "Roof": "#D9826A", "House": "#F6EBDD", "Cypress": "#6FB36A"})
    L.spread((15.5, 5.0))
    L.stop((0, 0, 0))
    L.stop((0, 0, 17))
    S = L.set_root("Courtyard")
    F = S.after_spread()
    W = 5.6  # half width inside the walls
    S.floor("Floor", -W, W, -5, 47, 0, P["Floor"], P["FloorTrim"], border_w=0.4)
    S.floor_lines("Tiles", -W + 0.4, W - 0.4, -5, 47, 0, P["FloorTrim"], every=3.0)
    S.floor_lines("Tiles X", -W, W, -5, 40.4, 0, P["FloorTrim"], every=2.8, along="x")
    for side, sx in (("L", -1), ("R", 1)):
        x = sx * (W + 0.3)
        S.wall(f"Wall {side}", (x, 0, 21), (0.6, 3.2, 52), P["Wall"], P["WallTrim"])
        for i, z in enumerate(range(3, 51, 6)):
            F.pillar(f"Pilaster {side}{i}", (x - sx * 0.35, 0, z), P["Stone"], P["StoneTrim"], scale=1.1)
    S.wall("Wall Back", (0, 0, 47.3), (2 * W + 1.2, 4.5, 0.6), P["Wall"], P["WallTrim"])
    S.wall("Wall Behind", (0, 0, -5.3), (2 * W + 1.2, 3.2, 0.6), P["Wall"], P["WallTrim"])
    # Stage 0: crates and planters on either side, the gateway ahead.
    S.crate("Crate A", (-4.2, 0, 5.5), P["Crate"], P["CrateTrim"], yaw=12)
    S.crate("Crate B", (-4.1, 1, 5.6), P["Crate"], P["CrateTrim"], scale=0.7, yaw=-20)
    S.crate("Crate C", (-4.6, 0, 7.2), P["Crate"], P["CrateTrim"], yaw=40)
    S.crate("Crate D", (4.2, 0, 9.0), P["Crate"], P["CrateTrim"], scale=1.2, yaw=-8)
    S.planter("Planter A", (3.5, 0, 3.2), P["Wall"], P["WallTrim"])
    S.planter("Planter B", (-3.6, 0, 10.8), P["Wall"], P["WallTrim"], scale=0.9)
    S.wall("Gate Wall L", (-4.0, 0, 13), (3.3, 3.4, 0.7), P["Stone"], P["StoneTrim"])
    S.wall("Gate Wall R", (4.0, 0, 13), (3.3, 3.4, 0.7), P["Stone"], P["StoneTrim"])
    S.arch("Gateway", (0, 0, 13), P["Wall"], P["WallTrim"], scale=1.0)
    # Stage 1: a fountain in the middle, crates, and steps up to the terrace at the back.
    S.box("Fountain Basin", (0, 0.35, 31), (3.0, 0.7, 3.0), P["Stone"])
    S.box("Fountain Rim", (0, 0.73, 31), (3.2, 0.12, 3.2), P["StoneTrim"], collide=False)
    S.box("Fountain Water", (0, 0.66, 31), (2.7, 0.1, 2.7), P["Water"], collide=False)
    S.pillar("Fountain Spout", (0, 0.7, 31), P["Crate"], P["CrateTrim"], scale=0.6)
    S.crate("Crate E", (4.3, 0, 23.5), P["Crate"], P["CrateTrim"], yaw=25)
    S.crate("Crate F", (-4.2, 0, 26.0), P["Crate"], P["CrateTrim"], scale=1.3, yaw=-15)
    S.crate("Crate G", (-4.3, 1.3, 26.0), P["Crate"], P["CrateTrim"], scale=0.6, yaw=30)
    S.planter("Planter C", (4.3, 0, 35), P["Wall"], P["WallTrim"])
    S.steps("Terrace Steps", -3.2, 3.2, 37.6, 0.7, 0.0, 1.2, P["Stone"], P["StoneTrim"])
    S.floor("Terrace", -W, W, 40.4, 47, 1.2, P["Stone"], P["StoneTrim"], thick=1.6, edges="f")
    for side, x in (("L", -4.4), ("R", 4.4)):
        S.wall(f"Terrace Wall {side}", (x, 0, 39.0), (2.4, 1.2, 2.8), P["Stone"], P["StoneTrim"], skirting=False)
    S.arch("Terrace Arch", (0, 1.2, 45.8), P["Crate"], P["CrateTrim"], scale=0.9)
    # Over the walls: houses and cypresses.
    for i, (x, z, w, d, h) in enumerate([(-10, 8, 6, 5, 5.5), (10.5, 14, 7, 6, 6.5), (-10.5, 26, 7, 6, 7),
                                         (10, 33, 6, 6, 5), (-3, 53, 10, 5, 7.5), (7, 52, 6, 5, 6)]):
        S.house(f"House {i}", x, z, w, d, h, P["House"], P["Roof"], P["WallTrim"], ridge_along_x=abs(x) < 5)
    for i, (x, z) in enumerate([(-7.5, 18), (7.6, 24), (-7.4, 38), (7.5, 42), (2.5, 50), (-8.5, 48)]):
        S.tree(f"Cypress {i}", x, z, 6.5, P["Cypress"], cypress=True)

    # Slow and far apart: a careful player clears them easily; one who never taps dies at the
    # first arrival, about 9 s in.
    L.wave(0, 1.5, [(-7, 7.0, 1.3, 5.5), (7, 10.5, 1.4, 5.0)])
    L.wave(1, 1.5, [(-9, 6.5, 1.3, 5.5), (9, 9.5, 1.4, 5.0), (1, 12.5, 1.5, 5.0, 1.2)])
    # The first world object, with its hint: a plant monster in a bed by the first lane.
    L.thing(0, "PlantMonster", (1.4, 0, 8.0))
    return L


# Level 2: a cloister walk. Lavender stone, slate trim, cream pillars along an open arcade onto a
# garden; beams overhead; stairs down to the lower gallery. The grabbers: one under a beam, with
# its pointer, and thorny ground in the gallery.
def level_2():
    L = LevelBuilder("Level_2", "Level 2: the cloister walk")
    L.lighting((42, -55, 0), "#FFF0DA", 0.56,
               {"skyTop": "#9CC0EE", "skyHorizon": "#F7F3FF", "ambientSky": "#A8ACC4", "fogStart": 22,
                "fogEnd": 75, "fogDensity": 0.6})
    P = Palette("Level2", {"Floor": "#BCC8D6", "FloorTrim": "#7F8BA2", "Wall": "#DCD6EA", "WallTrim": "#625C7E",
                           "Pillar": "#F1EDF5", "Beam": "#CBBCE6", "Runner": "#C3E2D2", "Garden": "#A9DCB0", "Hedge": "#6DB87A",
                           "Crate": "#E7C58E", "CrateTrim": "#8C6A45", "Roof": "#8D84B0"})
    L.spread((12, 9.0), (29, 7.0))
    L.stop((0, 0, 0))
    L.stop((0, 0, 14))
    L.stop((0, -1.2, 30))
    S = L.set_root("Cloister")
    F = S.after_spread()
    W = 3.0
    S.floor("Upper Floor", -W, W, -4, 24, 0, P["Floor"], P["FloorTrim"], edges="lrf")
    S.floor_lines("Upper Tiles", -W, W, -4, 24, 0, P["FloorTrim"], every=2.0)
    S.steps("Stairs", -W, W, 24, 0.8, 0.0, -1.2, P["Floor"], P["FloorTrim"])
    S.floor("Lower Floor", -W - 1, W + 1, 27.2, 62, -1.2, P["Floor"], P["FloorTrim"])
    S.floor_lines("Lower Tiles", -W - 1, W + 1, 27.2, 62, -1.2, P["FloorTrim"], every=2.0)
    S.box("Runner", (0, 0.015, 10), (1.6, 0.03, 27.6), P["Runner"], collide=False, shadows=False)
    S.box("Lower Runner", (0, -1.185, 45), (1.6, 0.03, 33), P["Runner"], collide=False, shadows=False)
    for i, z in enumerate((4, 12, 20)):
        S.planter(f"Planter {i}", (-2.35, 0, z), P["Wall"], P["WallTrim"], scale=0.7)
    for i, z in enumerate((38, 50)):
        S.planter(f"Gallery Planter {i}", (3.4, -1.2, z), P["Wall"], P["WallTrim"], scale=0.8)
    # The solid left wall with pilasters, the open arcade on the right over a low balustrade.
    S.wall("Wall L", (-W - 0.3, -1.6, 28), (0.6, 5.6, 66), P["Wall"], P["WallTrim"])
    S.wall("Balustrade", (W + 0.25, 0, 10), (0.5, 0.9, 28), P["Wall"], P["WallTrim"])
    for i, z in enumerate(range(-2, 33, 4)):
        F.pillar(f"Arcade Pillar {i}", (W + 0.25, 0, z + 2), P["Pillar"], P["WallTrim"], scale=1.15)
        F.pillar(f"Pilaster {i}", (-W + 0.05, 0, z + 2), P["Pillar"], P["WallTrim"], scale=1.15)
        F.box(f"Beam {i}", (0, 3.6, z + 2), (2 * W + 1.0, 0.35, 0.45), P["Beam"], layer=GROUND)
    S.box("Arcade Beam", (W + 0.25, 3.55, 10), (0.55, 0.5, 28), P["Beam"], layer=GROUND)
    for i, z in enumerate(range(0, 33, 2)):
        F.box(f"Rafter {i}", (-W + 0.4, 4.05, z + 1), (1.4, 0.25, 0.3), P["Roof"], layer=GROUND)
    # The garden beyond the arcade.
    S.box("Garden", (W + 6, -0.25, 10), (11, 0.5, 30), P["Garden"], collide=False)
    for i, z in enumerate((2, 9, 16, 23, 30)):
        F.box(f"Hedge {i}", (W + 2.2, 0.4, z), (1.0, 0.8, 4.0), P["Hedge"], collide=False)
    S.tree("Garden Tree", W + 6.5, 10, 5.5, P["Hedge"])
    S.wall("Garden Wall", (W + 11, 0, 10), (0.6, 3.0, 30), P["Wall"], P["WallTrim"])
    # Stage 1: crates by the stairs; the stairwell arch.
    S.crate("Crate A", (-2.1, 0, 18.5), P["Crate"], P["CrateTrim"], yaw=10)
    S.crate("Crate B", (-2.2, 0, 20.0), P["Crate"], P["CrateTrim"], scale=0.8, yaw=-25)
    S.wall("Stair Wall R", (W + 0.3, -1.6, 25.6), (0.6, 5.6, 3.6), P["Wall"], P["WallTrim"])
    S.arch("Stair Arch", (0, -1.2, 27.6), P["Pillar"], P["WallTrim"], scale=1.3)
    # The lower gallery: wider, with pillars in two rows and a walled end.
    S.wall("Gallery Wall R", (W + 1.3, -1.2, 45), (0.6, 5.2, 34), P["Wall"], P["WallTrim"])
    S.wall("Gallery Wall L", (-W - 1.3, -1.2, 45), (0.6, 5.2, 34), P["Wall"], P["WallTrim"])
    for i, z in enumerate(range(42, 76, 5)):
        for side, x in (("L", -2.6), ("R", 2.6)):
            F.pillar(f"Gallery Pillar {side}{i}", (x, -1.2, z), P["Pillar"], P["WallTrim"], scale=1.2)
        F.box(f"Gallery Beam {i}", (0, 2.55, z), (2 * W + 2.6, 0.4, 0.5), P["Beam"], layer=GROUND)
    S.wall("Gallery End", (0, -1.2, 62.3), (2 * W + 3.2, 5.2, 0.6), P["Wall"], P["WallTrim"])
    S.arch("End Arch", (0, -1.2, 61.7), P["Beam"], P["WallTrim"], scale=1.2)
    S.crate("Crate C", (3.0, -1.2, 40.0), P["Crate"], P["CrateTrim"], yaw=20)
    S.crate("Crate D", (-3.0, -1.2, 47.0), P["Crate"], P["CrateTrim"], scale=1.1, yaw=-10)
    S.crate("Crate E", (-3.1, -0.1, 47.1), P["Crate"], P["CrateTrim"], scale=0.6, yaw=35)

    L.wave(0, 1.8, [(-5, 6.0, 1.5, 5.0), (5, 8.0, 1.5, 5.0), (0, 10.5, 1.6, 4.5)])
    # A ceiling grabber under the third beam, over the lane, with its hint and the pointer.
    L.thing(0, "CeillingGrabber", (0.5, 3.42, 8.0), oid="grab2", facing=False)
    L.pointer(0, "grab2", 2.4)
    L.wave(1, 1.8, [(-4, 5.5, 1.6, 5.0, -1.2), (4, 7.5, 1.5, 4.5, -1.2), (0, 10.0, 1.7, 4.5, -1.2)])
    L.wave(2, 1.8, [(-8, 5.5, 1.6, 5.0), (8, 7.5, 1.6, 4.5), (-2, 9.5, 1.7, 4.5), (3, 11.0, 1.8, 4.0)])
    # Thorny ground in the lane of the gallery's first enemy: it trips whoever walks over it.
    L.thing(2, "FloorGrabber", (-0.9, 0, 10.0), facing=False)
    return L


# Level 3: the great hall. Cream walls, burgundy trim, rose pillars with gold caps, a red runner up
# to a dais where the boss waits. A crate of coins and a barrel.
def level_3():
    L = LevelBuilder("Level_3", "Level 3: the great hall")
    L.lighting((55, 30, 0), "#FFE9CF", 0.55,
               {"skyTop": "#9BC3EE", "skyHorizon": "#FFF1E0", "ambientSky": "#B6A9A4", "fogStart": 30,
                "fogEnd": 90, "fogDensity": 0.5})
    P = Palette("Level3", {"Floor": "#EBCBB0", "FloorTrim": "#BD8A72", "Wall": "#F4E8D6", "WallTrim": "#8A4750",
                           "Pillar": "#E6AFA9", "Gold": "#E2BC5E", "Carpet": "#C9676B", "Beam": "#B9706F",
                           "Window": "#FFF5D6", "Banner": "#6E8FD0"})
    L.spread((12, 9.0), (26, 12.0))
    L.stop((0, 0, 0))
    L.stop((0, 0, 14))
    L.stop((0, 0, 27))
    S = L.set_root("Hall")
    F = S.after_spread()
    W = 6.5
    S.floor("Floor", -W, W, -4, 56, 0, P["Floor"], P["FloorTrim"], border_w=0.5)
    S.floor_lines("Tiles", -W, W, -4, 41.6, 0, P["FloorTrim"], every=2.5)
    S.floor_lines("Tiles X", -W, W, -4, 41.6, 0, P["FloorTrim"], every=2.6, along="x")
    S.box("Runner", (0, 0.02, 19), (2.0, 0.04, 45), P["Carpet"], collide=False, shadows=False)
    for side, sx in (("L", -1), ("R", 1)):
        x = sx * (W + 0.3)
        S.wall(f"Wall {side}", (x, 0, 26), (0.6, 7.5, 60), P["Wall"], P["WallTrim"])
        S.box(f"Wall {side} Band", (x - sx * 0.32, 4.6, 26), (0.08, 0.3, 60), P["WallTrim"], collide=False)
        for i, z in enumerate(range(4, 71, 8)):
            F.box(f"Window {side}{i}", (x - sx * 0.31, 5.6, z), (0.06, 1.6, 1.2), P["Window"], collide=False)
            F.box(f"Banner {side}{i}", (x - sx * 0.33, 2.6, z + 4), (0.05, 2.6, 1.0), P["Banner"], collide=False)
            F.box(f"Banner {side}{i} Rod", (x - sx * 0.36, 3.95, z + 4), (0.1, 0.1, 1.3), P["Gold"], collide=False)
    S.wall("Wall Back", (0, 0, 56.3), (2 * W + 1.2, 7.5, 0.6), P["Wall"], P["WallTrim"])
    S.wall("Wall Behind", (0, 0, -4.3), (2 * W + 1.2, 7.5, 0.6), P["Wall"], P["WallTrim"])
    # Two rows of tall pillars with beams across; the ceiling beams stop the light in stripes.
    for i, z in enumerate(range(3, 63, 5)):
        for side, x in (("L", -3.6), ("R", 3.6)):
            F.pillar(f"Pillar {side}{i}", (x, 0, z), P["Pillar"], P["Gold"], scale=1.8)
        F.box(f"Beam {i}", (0, 6.4, z), (2 * W, 0.5, 0.6), P["Beam"], layer=GROUND)
    for side, x in (("L", -3.6), ("R", 3.6)):
        S.box(f"Architrave {side}", (x, 5.65, 22.5), (0.7, 0.5, 40), P["Beam"], layer=GROUND)
    # Benches in the aisles (crates in the hall's colours).
    for i, (x, z) in enumerate([(-5.3, 8), (5.3, 12), (-5.3, 20), (5.3, 24)]):
        S.box(f"Bench {i}", (x, 0.3, z), (1.0, 0.6, 2.6), P["Beam"])
        S.box(f"Bench {i} Top", (x, 0.63, z), (1.1, 0.08, 2.7), P["WallTrim"], collide=False)
    # The dais: steps the width of the runner, and the throne at the back.
    S.steps("Dais Steps", -4.5, 4.5, 41.6, 0.8, 0.0, 1.2, P["Pillar"], P["Gold"])
    S.floor("Dais", -W, W, 44.8, 56, 1.2, P["Pillar"], P["Gold"], thick=1.6, edges="f")
    for side, x in (("L", -5.5), ("R", 5.5)):
        S.wall(f"Dais Wall {side}", (x, 0, 43.2), (2.0, 1.2, 3.2), P["Pillar"], P["Gold"], skirting=False)
        S.pillar(f"Dais Pillar {side}", (x * 0.8, 1.2, 50), P["Pillar"], P["Gold"], scale=1.6)
    S.box("Throne", (0, 2.1, 54.6), (2.2, 1.8, 1.4), P["Carpet"])
    S.box("Throne Back", (0, 3.6, 55.3), (2.2, 3.2, 0.4), P["Gold"])
    S.arch("Back Arch", (0, 1.2, 55.8), P["Pillar"], P["Gold"], scale=1.5)

    L.wave(0, 2.0, [(-7, 5.5, 1.5, 5.0), (7, 7.3, 1.6, 4.5), (0, 9.5, 1.7, 4.5)])
    L.wave(1, 2.0, [(-8, 5.0, 1.6, 5.0), (8, 6.8, 1.7, 4.5), (-3, 8.6, 1.8, 4.5), (3, 10.6, 1.8, 4.0)])
    # A crate of coins between two pillars, with a pointer over it; a barrel on the runner where the
    # second stage's enemies meet.
    L.coin_crate(0, (-2.4, 0, 10.5), yaw=15, oid="coins3", pointer=True)
    L.thing(1, "Barrel_Explosive", (0.8, 0, 13.0), facing=False)
    L.wave(2, 2.0, [(-9, 4.6, 1.6, 5.0), (9, 6.0, 1.5, 4.5), (-6, 8.3, 1.8, 4.5, 1.2),
                    (0, 11.5, 1.4, 5.0, 1.2, "boss")])
    return L


# The bridge over the gorge. Sage cliffs, a wooden bridge on stone piers, lilac ruins on the far
# side, a river far below; a plant monster on the far bank, barrels by the ruins, thorny ground.
def gorge(number, pressure=0.0):
    L = LevelBuilder(f"Level_{number}", f"Level {number}: the bridge over the gorge")
    L.lighting((48, 40, 0), "#FFF3DC", 0.56,
               {"skyTop": "#7FB8F0", "skyHorizon": "#EAF6FF", "ambientSky": "#9FB6C8", "fogStart": 20,
                "fogEnd": 85, "fogDensity": 0.65})
    P = Palette(f"Level{number}", {"Grass": "#9FCF82", "GrassTrim": "#5E8A5A", "Path": "#E3D6C0", "PathTrim": "#A8967C", "Cliff": "#8FB89C", "Strata": "#5F8A72",
                           "Wood": "#D7AE82", "WoodTrim": "#7C5A3E", "Stone": "#D0CBDD", "StoneTrim": "#6F6A86",
                           "River": "#86C6E6", "Pine": "#5FA071"})
    # The bridge stretches across the first cut.
    L.spread((10, 12.0), (26, 10.0))
    L.stop((0, 0, 2))
    L.stop((0, 0, 13))
    L.stop((0, 0, 27))
    S = L.set_root("Gorge")
    F = S.after_spread()
    # Near cliff and far cliff: tall blocks with grass tops and darker strata bands on their faces.
    S.floor("Near Cliff", -18, 18, -8, 6, 0, P["Grass"], P["GrassTrim"], thick=16, edges="b")
    S.floor("Far Cliff", -18, 18, 22, 66, 0, P["Grass"], P["GrassTrim"], thick=16, edges="f")
    for i, y in enumerate((-2.5, -6.0, -10.5)):
        S.box(f"Near Strata {i}", (0, y, 6.02), (36, 0.5, 0.1), P["Strata"], collide=False)
        S.box(f"Far Strata {i}", (0, y, 21.98), (36, 0.5, 0.1), P["Strata"], collide=False)
    S.box("Near Face", (0, -8, 5.99), (36, 16, 0.02), P["Cliff"], collide=False)
    S.box("Far Face", (0, -8, 22.01), (36, 16, 0.02), P["Cliff"], collide=False)
    S.box("River", (0, -15.5, 14), (60, 0.2, 30), P["River"], collide=False)
    # The bridge: deck, railings, piers down to the river.
    S.floor("Deck", -1.5, 1.5, 5.6, 22.4, 0, P["Wood"], P["WoodTrim"], thick=0.3, edges="lr")
    S.floor_lines("Planks", -1.5, 1.5, 5.6, 22.4, 0, P["WoodTrim"], every=0.8)
    for side, sx in (("L", -1), ("R", 1)):
        # Open railings, so the gorge shows on either side.
        S.box(f"Rail {side}", (sx * 1.62, 1.05, 14), (0.14, 0.14, 16.8), P["Wood"])
        S.box(f"Rail {side} Low", (sx * 1.62, 0.5, 14), (0.1, 0.1, 16.8), P["Wood"])
        for i, z in enumerate(range(6, 35, 2)):
            F.box(f"Post {side}{i}", (sx * 1.62, 0.6, z), (0.22, 1.2, 0.22), P["WoodTrim"])
    for i, z in enumerate((9.5, 16.5)):
        S.box(f"Pier {i}", (0, -8.0, z), (3.6, 15.4, 2.0), P["Stone"], layer="Wall")
        S.box(f"Pier {i} Cap", (0, -0.45, z), (4.0, 0.3, 2.4), P["StoneTrim"], collide=False)
    # Near side: parapets either side of the bridge head, a few stones and pines.
    for side, sx in (("L", -1), ("R", 1)):
        S.wall(f"Parapet {side}", (sx * 4.6, 0, 5.4), (5.8, 0.9, 0.6), P["Stone"], P["StoneTrim"])
        S.wall(f"Side Wall {side}", (sx * 7.3, 0, -1), (0.6, 1.6, 12), P["Stone"], P["StoneTrim"])
        S.pillar(f"Bridge Head {side}", (sx * 2.1, 0, 5.4), P["Stone"], P["StoneTrim"], scale=0.8)
    S.floor("Path", -1.6, 1.6, -8, 5.9, 0.02, P["Path"], P["PathTrim"], thick=0.1, edges="lr")
    S.floor_lines("Path Stones", -1.6, 1.6, -8, 5.9, 0.02, P["PathTrim"], every=1.2)
    S.floor("Far Path", -1.6, 1.6, 22.1, 50, 0.02, P["Path"], P["PathTrim"], thick=0.1, edges="lr")
    S.floor_lines("Far Path Stones", -1.6, 1.6, 22.1, 50, 0.02, P["PathTrim"], every=1.2)
    for i, (x, z, sc) in enumerate([(-4.5, -1, 0.5), (5.0, 1.5, 0.4), (-5.5, 30, 0.6), (5.8, 47, 0.5)]):
        S.box(f"Boulder {i}", (x, sc * 0.4, z), (sc * 2, sc * 1.2, sc * 1.6), P["Cliff"], rot=(0, 30 * i, 8))
    S.crate("Crate A", (-3.5, 0, 2.5), P["Wood"], P["WoodTrim"], yaw=15)
    S.crate("Crate B", (3.8, 0, 3.5), P["Wood"], P["WoodTrim"], scale=0.8, yaw=-30)
    # Far side: the arch at the bridge head and the ruins of a courtyard.
    S.arch("Far Gate", (0, 0, 23.0), P["Stone"], P["StoneTrim"], scale=1.0)
    for side, sx in (("L", -1), ("R", 1)):
        S.wall(f"Far Parapet {side}", (sx * 4.6, 0, 22.6), (4.6, 1.2, 0.6), P["Stone"], P["StoneTrim"])
        S.wall(f"Ruin Wall {side}", (sx * 6.0, 0, 38), (0.7, 2.6 if sx < 0 else 1.8, 18), P["Stone"],
               P["StoneTrim"])
    for i, (x, z, h) in enumerate([(-3.8, 30, 1.0), (3.8, 33, 0.6), (-3.8, 40, 0.8), (3.8, 44, 1.0)]):
        S.pillar(f"Ruin Pillar {i}", (x, 0, z), P["Stone"], P["StoneTrim"], scale=h * 1.3)
    S.crate("Crate C", (4.2, 0, 28.5), P["Wood"], P["WoodTrim"], yaw=10)
    for i, (x, z, w, h) in enumerate([(-4.7, 36.5, 2.2, 1.0), (4.7, 39.0, 1.6, 0.6), (-3.4, 45.5, 2.4, 0.45)]):
        S.wall(f"Broken Wall {i}", (x, 0, z), (w, h, 0.6), P["Stone"], P["StoneTrim"])
    S.steps("Ruin Steps", -3.0, 3.0, 49.0, 0.8, 0.0, 0.9, P["Stone"], P["StoneTrim"])
    S.floor("Ruin Terrace", -6, 6, 51.4, 54, 0.9, P["Stone"], P["StoneTrim"], thick=1.3, edges="f")
    S.crate("Crate D", (-4.5, 0, 35.0), P["Wood"], P["WoodTrim"], scale=1.2, yaw=-20)
    S.wall("Ruin Back", (0, 0, 54), (13, 3.4, 0.8), P["Stone"], P["StoneTrim"])
    S.arch("Ruin Arch", (0, 0.9, 53.4), P["Stone"], P["StoneTrim"], scale=1.2)
    S.box("Tower", (-8.5, 4, 50), (4, 8, 4), P["Stone"], collide=False)
    S.box("Tower Cap", (-8.5, 8.1, 50), (4.4, 0.3, 4.4), P["StoneTrim"], collide=False)
    for i, (x, z, h) in enumerate([(-9, 2, 7), (9.5, -2, 8), (10, 30, 7), (-11, 36, 9), (9, 48, 8),
                                   (-12, 26, 6), (13, 40, 9)]):
        S.tree(f"Pine {i}", x, z, h, P["Pine"], cypress=True)

    # The first stage comes single file over the bridge. The pressure quickens them all and brings
    # their arrivals forward, from where they start.
    v = 1.0 + 0.15 * pressure

    def rows(rs):
        return [(b, round(t / v, 2), round(sp * v, 2), st) for b, t, sp, st in rs]
    L.wave(0, 2.0, rows([(-1, 5.0, 1.6, 5.0), (1, 6.5, 1.7, 4.5), (-1, 8.0, 1.8, 4.5), (1, 9.8, 1.8, 4.0)]))
    L.wave(1, 2.0, rows([(-9, 4.8, 1.7, 5.0), (9, 6.3, 1.8, 4.5), (-3, 7.8, 1.9, 4.5), (4, 9.5, 1.9, 4.0)]))
    L.wave(2, 2.2, rows([(-10, 4.8, 1.8, 5.0), (10, 6.2, 1.9, 4.5), (-4, 7.6, 2.0, 4.5), (4, 9.0, 2.0, 4.0),
                         (0, 10.6, 1.7, 4.0)]))
    L.thing(0, "Spikes", (0.6, 0, 9.5), facing=False)
    L.thing(1, "PlantMonster", (1.6, 0, 7.5))
    L.thing(2, "Barrel_Explosive", (-1.4, 0, 13.0), facing=False)
    L.thing(2, "FloorGrabber", (0.9, 0, 10.0), facing=False)
    return L


# Rooftops at sunset. Sand roof decks, cream parapets, brown trim, terracotta roofs around; a plank
# bridge, a ramp and a stair up to the highest roof where the boss stands. A barrel by the boss, a
# crate of coins, thorny ground, heavy roofers.
def rooftops(number, pressure=0.0):
    L = LevelBuilder(f"Level_{number}", f"Level {number}: rooftops at sunset")
    L.lighting((28, 60, 0), "#FFD6A8", 0.6,
               {"skyTop": "#9DA9E6", "skyHorizon": "#FFD9B3", "ambientSky": "#B7A6BE", "ambientGround": "#8A6B66",
                "fogStart": 25, "fogEnd": 95, "fogDensity": 0.6})
    P = Palette(f"Level{number}", {"Deck": "#EFD2B0", "DeckTrim": "#A67C5E", "Parapet": "#F6E3C8", "Trim": "#6E4A3C",
                           "Tiles": "#E08E6D", "Brick": "#D98C7E", "Tank": "#8CC9C4", "Wood": "#C9A27A",
                           "Facade": "#F1C9A5", "Street": "#8E8496", "Window": "#FFE7B8",
                           "FacadeMint": "#BFE0CC", "FacadeButter": "#F5E2A0", "FacadeLilac": "#D4C5E8"})
    L.spread((17, 2.0), (36, 8.0), (56, 7.0))
    L.stop((0, 0, 0))
    L.stop((0, 0, 21))
    L.stop((0, 1.5, 39))
    L.stop((0, 3.0, 58))
    S = L.set_root("Rooftops")

    def roof(name, x0, x1, z0, z1, top, parapets="lr"):
        S.floor(name, x0, x1, z0, z1, top, P["Deck"], P["DeckTrim"], thick=top + 12)
        S.floor_lines(name + " Tiles", x0, x1, z0, z1, top, P["DeckTrim"], every=2.5)
        for i, y in enumerate(range(-9, int(top) - 1, 3)):
            for side, x in (("L", x0 - 0.02), ("R", x1 + 0.02)):
                S.box(f"{name} Window {side}{i}", (x, y, (z0 + z1) / 2), (0.06, 1.2, (z1 - z0) * 0.6), P["Window"],
                      collide=False)
        if "l" in parapets:
            S.wall(name + " Parapet L", (x0 + 0.25, top, (z0 + z1) / 2), (0.5, 0.9, z1 - z0), P["Parapet"], P["Trim"])
        if "r" in parapets:
            S.wall(name + " Parapet R", (x1 - 0.25, top, (z0 + z1) / 2), (0.5, 0.9, z1 - z0), P["Parapet"], P["Trim"])

    roof("Roof A", -5, 5, -6, 14, 0)
    S.wall("Roof A Back", (0, 0, -5.75), (10, 0.9, 0.5), P["Parapet"], P["Trim"])
    S.box("Street", (0, -12.2, 17), (40, 0.4, 10), P["Street"], collide=False)
    S.floor("Planks", -1.2, 1.2, 13.8, 19.2, 0, P["Wood"], P["Trim"], thick=0.25, edges="lr")
    S.floor_lines("Plank Lines", -1.2, 1.2, 13.8, 19.2, 0, P["Trim"], every=0.6)
    for side, sx in (("L", -1), ("R", 1)):
        S.wall(f"Plank Rail {side}", (sx * 1.3, 0, 16.5), (0.15, 0.9, 5.4), P["Wood"], P["Trim"], skirting=False)
        S.wall(f"Roof A Edge {side}", (sx * 3.1, 0, 13.75), (3.8, 0.9, 0.5), P["Parapet"], P["Trim"])
        S.wall(f"Roof B Edge {side}", (sx * 3.1, 0, 19.25), (3.8, 0.9, 0.5), P["Parapet"], P["Trim"])
    roof("Roof B", -5, 5, 19, 35, 0)
    S.ramp("Ramp", -1.6, 1.6, 30.5, 0.0, 35.0, 1.5, P["Wood"], P["Trim"])
    roof("Roof C", -5, 5, 35, 54, 1.5)
    for side, sx in (("L", -1), ("R", 1)):
        S.wall(f"Roof C Edge {side}", (sx * 3.35, 1.5, 35.25), (3.3, 0.9, 0.5), P["Parapet"], P["Trim"])
    S.steps("Stairs", -2.0, 2.0, 50.5, 0.7, 1.5, 3.0, P["Parapet"], P["Trim"])
    for side, sx in (("L", -1), ("R", 1)):
        S.wall(f"Stair Wall {side}", (sx * 3.4, 1.5, 52.3), (2.8, 1.5, 3.6), P["Parapet"], P["Trim"], skirting=False)
    roof("Roof D", -6, 6, 54, 84, 3.0)
    S.wall("Roof D Back", (0, 3.0, 83.75), (12, 0.9, 0.5), P["Parapet"], P["Trim"])
    # Things on the roofs: chimneys, crates, a water tank on legs, a skylight.
    for i, (x, z, top) in enumerate([(-3.8, 6, 0), (3.9, 26, 0), (-3.9, 44, 1.5), (4.5, 64, 3.0), (-4.6, 72, 3.0)]):
        S.box(f"Chimney {i}", (x, top + 1.0, z), (0.9, 2.0, 0.9), P["Brick"])
        S.box(f"Chimney {i} Cap", (x, top + 2.05, z), (1.1, 0.18, 1.1), P["Trim"], collide=False)
    S.crate("Crate A", (3.6, 0, 4.0), P["Wood"], P["Trim"], yaw=20)
    S.crate("Crate B", (-3.4, 0, 24.0), P["Wood"], P["Trim"], yaw=-15)
    S.crate("Crate C", (3.5, 1.5, 41.0), P["Wood"], P["Trim"], scale=1.2, yaw=8)
    S.crate("Crate D", (3.6, 2.7, 41.0), P["Wood"], P["Trim"], scale=0.6, yaw=40)
    tank_x, tank_z = 3.8, 76
    for i, (dx, dz) in enumerate([(-0.8, -0.8), (0.8, -0.8), (-0.8, 0.8), (0.8, 0.8)]):
        S.box(f"Tank Leg {i}", (tank_x + dx, 4.0, tank_z + dz), (0.18, 2.0, 0.18), P["Trim"])
    S.mesh("Tank", "Cylinder", (tank_x, 6.2, tank_z), (2.4, 1.2, 2.4), P["Tank"], collider="BoxCollider")
    S.mesh("Tank Roof", "Cone", (tank_x, 7.4, tank_z), (2.6, 0.8, 2.6), P["Trim"])
    S.box("Skylight", (-4.4, 3.3, 67), (1.8, 0.6, 2.4), P["Tank"])
    S.box("Skylight Frame", (-4.4, 3.62, 67), (2.0, 0.1, 2.6), P["Trim"], collide=False)
    # A billboard at the back of the highest roof.
    for i, x in enumerate((-3.2, 3.2)):
        S.box(f"Billboard Post {i}", (x, 4.6, 81.5), (0.25, 3.2, 0.25), P["Trim"])
    S.box("Billboard", (0, 7.2, 81.5), (8.0, 2.6, 0.25), P["FacadeButter"])
    S.box("Billboard Frame", (0, 7.2, 81.6), (8.3, 2.9, 0.15), P["Trim"], collide=False)
    S.box("Billboard Stripe", (0, 7.2, 81.35), (7.0, 0.5, 0.05), P["Tiles"], collide=False)
    for i, x in enumerate((-4.2, -1.4, 1.4, 4.2)):
        S.planter(f"Roof Planter {i}", (x, 3.0, 79.0), P["Brick"], P["Trim"], scale=0.8)
    # Around: lower houses with tiled roofs, and taller blocks in the distance.
    for i, (x, z, w, d, h, base) in enumerate([
            (-11, 4, 8, 10, 3, -12), (11, 10, 8, 9, 4, -12), (-11, 26, 8, 12, 5, -12), (11, 32, 8, 10, 6, -12),
            (-11.5, 50, 9, 12, 7, -12), (12, 56, 9, 12, 8, -12), (-12, 74, 9, 10, 10, -12), (0, 100, 16, 8, 12, -12)]):
        facade = P[("Facade", "FacadeMint", "FacadeButter", "FacadeLilac")[i % 4]]
        S.house(f"House {i}", x, z, w, d, h - base, facade, P["Tiles"], P["Trim"], base=base,
                ridge_along_x=(i % 2 == 0))

    # Quick and close together: one arrival every 1.3 s asks for a steady hand; the pressure
    # brings them closer still.
    k = 1.0 / (1.0 + 1.0 * pressure)
    v = 1.0 + 0.15 * pressure

    def rows(rs):
        t0 = min(r[1] for r in rs) / v
        return [r[:1] + (round(t0 + (r[1] / v - t0) * k, 2), min(2.5, round(r[2] * v, 2))) + r[3:] for r in rs]
    L.wave(0, levels_11_30.HEALTH, rows([(-6, 4.5, 1.9, 4.5), (6, 5.8, 2.0, 4.0), (-1, 7.1, 2.1, 4.0), (2, 8.6, 2.0, 3.5)]))
    L.wave(1, levels_11_30.HEALTH, rows([(-10, 4.5, 2.0, 4.5), (10, 5.8, 2.0, 4.0, 1.5), (0, 7.1, 2.0, 4.0, 1.5), (-4, 8.4, 2.1, 3.5, 1.5),
                    (4, 9.8, 2.1, 3.5, 1.5)]))
    L.wave(2, levels_11_30.HEALTH, rows([(-8, 4.5, 2.2, 4.5, 1.5), (8, 5.8, 2.2, 4.0, 1.5), (0, 7.1, 2.2, 4.0, 1.5),
                    (-5, 8.4, 2.3, 3.5, 1.5), (5, 9.6, 2.1, 3.5, 1.5)]))
    L.wave(3, levels_11_30.HEALTH, rows([(-10, 4.5, 2.2, 4.5), (10, 5.8, 2.2, 4.0), (-4, 7.1, 2.3, 4.0), (4, 8.4, 2.3, 3.5),
                    (0, 10.5, 1.6, 4.5, 0.0, "boss")]))
    L.coin_crate(1, (2.6, 0, 11.0), yaw=-20)
    L.thing(2, "FloorGrabber", (-0.8, 0, 10.0), facing=False)
    L.heavy(2, 1.8, [0, 1])
    L.thing(3, "Barrel_Explosive", (-1.0, 0, 13.5), facing=False)
    return L


# Level 4: the walled garden. Doors and walls: each stage closes behind a door or a wall of bricks
# to shoot open before the camera goes on; a plant monster and a grabber come back.
def level_4():
    return corridor_level(4, "garden", [
        Stage(3, 1.8, 1.5, 2.4, 5.5, ["door", "plant"]),
        Stage(3, 1.8, 1.6, 2.2, 5.5, ["wall", "floor"]),
        Stage(4, 1.9, 1.6, 2.0, 5.5, []),
    ])


# Level 5: the orchard. The first vine bridge, over an irrigation channel; the boss waits beyond.
def level_5():
    return corridor_level(5, "orchard", [
        Stage(4, 1.9, 1.8, 1.5, 4.5, ["barrel", "ceiling"]),
        Stage(4, 1.9, 1.9, 1.4, 4.5, ["bridge", "plant"]),
        Stage(5, 2.0, 1.9, 1.3, 4.5, ["coins"], boss=True),
    ], note="over the channel")


LEVELS = [level_1, level_2, level_3, level_4, level_5] + levels_6_10.LEVELS + levels_11_30.levels(
    {"gorge": gorge, "rooftops": rooftops})
# Scenes after the levels: test levels, not in the level list.
TEST_SCENES = ["TestLevel", "ObjectsLevel", "VineBench"]


def write_scene_list():
    """assets/scenes/scenes.json: the boot scene at 0, level N at N, then the test scenes."""
    names = ["Boot"] + [f"Level_{n}" for n in range(1, len(LEVELS) + 1)] + TEST_SCENES
    lines = [f'    {{"name": "{n}", "path": "{n}.json"}}' for n in names]
    with open(os.path.join(ASSETS, "scenes", "scenes.json"), "w") as f:
        f.write('{\n  "version": 1,\n  "scenes": [\n' + ",\n".join(lines) + "\n  ]\n}\n")
    # The level manager's list in the boot scene: only its length counts, one entry a level.
    boot = os.path.join(ASSETS, "scenes", "Boot.json")
    with open(boot) as f:
        text = f.read()
    listed = ", ".join(f'"Level_{n}"' for n in range(1, len(LEVELS) + 1))
    text, found = re.subn(r'"scenes": \[[^\]]*\]', f'"scenes": [{listed}]', text)
    assert found == 1, "the boot scene's level list"
    with open(boot, "w") as f:
        f.write(text)


def main():
    # Each level's materials are written again below; those of a level that no longer uses them go.
    mats = os.path.join(ASSETS, "materials")
    for name in os.listdir(mats):
        if re.match(r"Level\d+_", name):
            os.remove(os.path.join(mats, name))
    set_pieces.write_all()
    for make in LEVELS:
        L = make()
        L.build(win_colors=["#FFD34E", "#FF7FA8", "#7FE0FF"], enemy_template_ready=ENEMY_READY)
        print(f"{L.name}: {len(L.stops)} stages, enemies per stage {[len(s) for s in L.stages]}, "
              f"objects {sorted(set(o for objs in L.world_objects.values() for o in objs))}")
    write_scene_list()


if __name__ == "__main__":
    main()
