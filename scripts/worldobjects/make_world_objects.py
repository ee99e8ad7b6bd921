#!/usr/bin/env python3
"""Writes the world-object templates (assets/templates/: Door, Wall_Section, Crate_Coins, CoinBox,
Barrel_Explosive, Spikes, Platform_Moving), their materials, and the scene ObjectsLevel, a level of
three stages that uses each of them once (not one of the player's levels). Edit here and run again."""
import os
import sys

HERE = os.path.dirname(__file__)
sys.path[:0] = [os.path.join(HERE, "..", "levels"), os.path.join(HERE, "..", "enemies")]
import testkit  # noqa: E402  (the pieces it shares with the test level)
from levelkit import ASSETS, EYE_HEIGHT as EYE, material_file, r3, write_json  # noqa: E402

MATERIALS = {
    "DoorPlank": "#B8773F",
    "DoorPlankDark": "#9A5F31",
    "DoorIron": "#4B4E5C",
    "WallBrick": "#D08A66",
    "WallBrickLight": "#E0A07E",
    "CratePlank": "#D9A15E",
    "BarrelBand": "#3F4350",
    "Hazard": "#F2C230",
    "SpikeBase": "#5C5F6B",
    "SpikeTip": "#D7DCE4",
    "PlatformTop": "#7FC8A9",
}


def mesh(name, pos, scale, material, mesh_name="Box", rotation=None, extra=None, oid=None, active=None,
         layer=None, tag=None):
    o = {"name": name, "position": r3(pos), "scale": r3(scale) if isinstance(scale, (list, tuple)) else scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh_name, "material": material}}]}
    if rotation:
        o["rotation"] = r3(rotation)
    if oid:
        o["id"] = oid
    if active is not None:
        o["active"] = active
    if layer:
        o["layer"] = layer
    if tag:
        o["tag"] = tag
    if extra:
        o["components"] += extra
    return o


def particles(name, oid, fields, pos=(0, 0, 0), rotation=(-90, 0, 0), active=True):
    o = {"id": oid, "name": name, "position": r3(pos), "rotation": r3(rotation),
         "components": [{"type": "ParticleSystem", "fields": fields}]}
    if not active:
        o["active"] = False
    return o


def burst(name, oid, color, end, count, speed, size, life, gravity=0.6, spread=70, pos=(0, 0, 0)):
    return particles(name, oid, {"playOnAwake": True, "burstCount": count, "startLifetime": life,
                                 "startSpeed": speed, "speedVariation": 0.6, "startSize": size,
                                 "endSize": size * 0.3, "startColor": color, "endColor": end,
                                 "gravityModifier": gravity, "spreadAngle": spread,
                                 "maxParticles": count + 10}, pos)


def break_fx(chips, chips_end):
    """The flash and the burst of a break: a few big pale flakes that vanish at once, and chips."""
    return {"id": "breakFX", "name": "BreakFX", "active": False, "position": [0, 0, -0.3], "children": [
        burst("Flash", "flash", "#FFF8E0", "#FFF8E000", 10, 1.2, 1.1, 0.18, gravity=0, spread=80),
        burst("Chips", "chips", chips, chips_end, 60, 6, 0.14, 1.1, gravity=1.0, spread=75),
    ]}


def piece(name, pos, size, material):
    return {"name": name, "layer": "Debris", "position": r3(pos), "scale": r3(size), "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Box", "material": material}},
        {"type": "BoxCollider"},
        {"type": "PhysicsBody", "fields": {"mass": 2, "isKinematic": True, "angularDrag": 0.3}}]}


def looks_of(pieces, name, size):
    """The intact model: the pieces' looks without their bodies, and one solid box (tagged for vines to
    cling to) so that seeds stop at it while the object waits to be switched on."""
    kids = [{"name": p["name"], "position": p["position"], "scale": p["scale"],
             "components": [p["components"][0]]} for p in pieces]
    kids.append({"name": name, "layer": "Wall", "tag": "Door_Static", "position": [0, size[1] / 2, 0],
                 "scale": r3(size), "components": [{"type": "BoxCollider"}]})
    return kids


def destructible(fields, waits=False):
    d = {"type": "DestructibleObject", "fields": {
        "intactObject": {"ref": "intact"}, "staticParent": {"ref": "static"},
        "destructibleParent": {"ref": "pieces"}, "destructibleLayer": ["Debris"],
        "explosionPoint": {"ref": "blastPoint"}, "breakFX": {"ref": "breakFX"}, **fields}}
    if waits:
        d["enabled"] = False
    return d


def door():
    """A plank door 3.2 wide and 3 high in an iron frame: 4 columns of planks cut in 5 rows (20 pieces)
    that fit together, two iron bands across them, and the whole door as one model for while it
    waits. The seeds strike the root's collider, tagged "Door"."""
    w, h, t = 3.2, 3.0, 0.22
    cols = 4
    # Planks 0.62 high with iron straps 0.16 high between them; 7 rows of 4 (28 pieces).
    rows = [("DoorPlank", 0.66), ("DoorIron", 0.16), ("DoorPlank", 0.62), ("DoorIron", 0.16),
            ("DoorPlank", 0.62), ("DoorIron", 0.16), ("DoorPlank", 0.62)]
    pw = w / cols
    pieces = []
    y0 = 0.0
    for r, (mat, ph) in enumerate(rows):
        for c in range(cols):
            m = mat if mat == "DoorIron" or c % 2 == 0 else "DoorPlankDark"
            pieces.append(piece(f"Piece {c}.{r}", (-w / 2 + pw * (c + 0.5), y0 + ph / 2, 0),
                                (pw - 0.006, ph - 0.006, t), m))
        y0 += ph
    frame = [
        mesh("Post.L", (-w / 2 - 0.2, 1.7, 0), (0.4, 3.4, 0.42), "DoorIron", extra=[{"type": "BoxCollider"}],
             layer="Wall"),
        mesh("Post.R", (w / 2 + 0.2, 1.7, 0), (0.4, 3.4, 0.42), "DoorIron", extra=[{"type": "BoxCollider"}],
             layer="Wall"),
        mesh("Lintel", (0, h + 0.2, 0), (w + 0.8, 0.4, 0.42), "DoorIron", extra=[{"type": "BoxCollider"}],
             layer="Wall"),
    ]
    intact = looks_of(pieces, "Panel", (w, h, t))
    root = {"id": "root", "name": "Door", "tag": "Door", "layer": "Destructible", "components": [
        {"type": "BoxCollider", "enabled": False, "fields": {"size": [w, h, 0.4], "center": [0, h / 2, 0]}},
        destructible({"explosionForce": 350}, waits=True)],
        "children": [
            {"id": "intact", "name": "Intact", "children": intact},
            {"id": "static", "name": "Frame", "children": frame},
            {"id": "pieces", "name": "Pieces", "active": False, "children": pieces},
            {"id": "blastPoint", "name": "BlastPoint", "position": [0, 1.2, -1.5]},
            break_fx("#C98F55", "#7C4A2200")]}
    return {"version": 1, "_note": door.__doc__.replace("\n    ", " ") +
            " Switched off: a stage's InterStageEvents (or an interactible object) switches it on; then "
            "the camera moves on 2 s after the seed. Origin at the middle of its threshold.", "root": root}


def wall_section():
    """A brick wall 4 wide and 3 high between two stone piers: 24 bricks in 6 courses, every other
    course offset by half a brick, that an interactible object waits for (switched off until then)."""
    w, h, t = 4.0, 3.0, 0.4
    rows = 6
    bh = h / rows
    pieces = []
    for r in range(rows):
        # 4 whole bricks, or 3 whole and two halves, so every course is the full width.
        widths = [1.0] * 4 if r % 2 == 0 else [0.5, 1.0, 1.0, 1.0, 0.5]
        x = -w / 2
        for i, bw in enumerate(widths):
            mat = "WallBrick" if (r + i) % 3 else "WallBrickLight"
            pieces.append(piece(f"Brick {r}.{i}", (x + bw / 2, bh * (r + 0.5), 0), (bw - 0.04, bh - 0.04, t), mat))
            x += bw
    frame = [mesh(f"Pier.{s}", (x, 1.75, 0), (0.7, 3.5, 0.7), "Stone", extra=[{"type": "BoxCollider"}],
                  layer="Wall") for s, x in (("L", -w / 2 - 0.35), ("R", w / 2 + 0.35))]
    frame.append(mesh("Coping", (0, h + 0.25, 0), (w + 1.6, 0.5, 0.75), "Trim",
                      extra=[{"type": "BoxCollider"}], layer="Wall"))
    root = {"id": "root", "name": "WallSection", "tag": "Door", "layer": "Destructible", "components": [
        {"type": "BoxCollider", "enabled": False, "fields": {"size": [w, h, t], "center": [0, h / 2, 0]}},
        destructible({"explosionForce": 350}, waits=True)],
        "children": [
            {"id": "intact", "name": "Intact", "children": looks_of(pieces, "Wall", (w, h, t))},
            {"id": "static", "name": "Frame", "children": frame},
            {"id": "pieces", "name": "Pieces", "active": False, "children": pieces},
            {"id": "blastPoint", "name": "BlastPoint", "position": [0, 1.0, -1.5]},
            break_fx("#E0A07E", "#8A4A3000")]}
    return {"version": 1, "_note": wall_section.__doc__.replace("\n    ", " ") +
            " Origin at the middle of its foot.", "root": root}


def coin_box_children(spark_height=0.6):
    """The golden box, its sparkle (at spark_height, above whatever hides the box) and its coin burst."""
    kids = [mesh("Gold", (0, 0.3, 0), (0.5, 0.5, 0.5), "Coin", oid="gold"),
            mesh("Lid", (0, 0.57, 0), (0.56, 0.08, 0.56), "Coin")]
    kids.append(particles("Sparkle", "spark", {
        "playOnAwake": True, "looping": True, "duration": 1, "burstCount": 0, "rateOverTime": 9,
        "startLifetime": 0.9, "startSpeed": 0.6, "startSize": 0.09, "endSize": 0,
        "startColor": "#FFF6B0", "endColor": "#FFD34E00", "spreadAngle": 60, "maxParticles": 30},
        pos=(0, spark_height, 0)))
    kids.append({"id": "coins", "name": "CoinBurst", "active": False, "position": [0, 0.6, 0], "children": [
        burst("Coins", "coinPS", "#FFD34E", "#FFB00000", 45, 6.5, 0.16, 2.3, gravity=1.0, spread=30),
        burst("Glint", "glint", "#FFFFFF", "#FFF6B000", 12, 2.5, 0.3, 0.35, gravity=0, spread=80)]})
    return kids


def coin_box_component():
    return {"type": "CoinBox", "enabled": False, "fields": {
        "reward": 50, "coinParticles": {"ref": "coins"}, "sparkPS": {"ref": "spark", "component": "ParticleSystem"}}}


def coin_box():
    return {"version": 1, "_note": "A golden box with a sparkle. Its CoinBox starts switched off; a list "
            "of scripts (a crate's, a stage's, an interactible object's) switches it on and it pays 50 a "
            "second later, with a burst of coins. Origin at its foot.",
            "root": {"id": "root", "name": "CoinBox", "components": [coin_box_component()],
                     "children": coin_box_children()}}


def crate_coins():
    """A 1.2 m crate of 12 planks that fit together (3 across, 2 deep, 2 high), hiding a coin box; when
    a seed breaks it, it switches the coin box on."""
    s = 1.2
    pieces = []
    for ix in range(3):
        for iz in range(2):
            for iy in range(2):
                pos = (-s / 2 + s / 3 * (ix + 0.5), s / 4 * (2 * iy + 1), -s / 2 + s / 2 * (iz + 0.5))
                mat = "CratePlank" if (ix + iy + iz) % 2 == 0 else "Wood"
                pieces.append(piece(f"Plank {ix}.{iy}.{iz}", pos, (s / 3 - 0.02, s / 2 - 0.02, s / 2 - 0.02), mat))
    trims = []
    for sx in (-1, 1):
        for sz in (-1, 1):
            trims.append(mesh("Corner", (sx * (s / 2 - 0.04), s / 2, sz * (s / 2 - 0.04)), (0.1, s + 0.02, 0.1),
                              "Trim"))
    root = {"id": "root", "name": "CrateCoins", "tag": "Door", "layer": "Destructible", "components": [
        {"type": "BoxCollider", "fields": {"size": [s, s, s], "center": [0, s / 2, 0]}},
        destructible({"useCustomMode": True, "explosionForce": 300,
                      "scriptsToRunOnDestroy": [{"ref": "coinBox", "component": "CoinBox"}]})],
        "children": [
            {"id": "intact", "name": "Intact", "children": looks_of(pieces, "Crate", (s, s, s))[:-1]},
            {"id": "static", "name": "Trim", "children": trims},
            {"id": "pieces", "name": "Pieces", "children": pieces},
            {"id": "blastPoint", "name": "BlastPoint", "position": [0, 0.3, -1]},
            {"id": "coinBox", "name": "CoinBox", "position": [0, 0.05, 0], "components": [coin_box_component()],
             "children": coin_box_children(spark_height=1.2)},
            break_fx("#D9A15E", "#8A5A2A00")]}
    return {"version": 1, "_note": crate_coins.__doc__.replace("\n    ", " ") + " Origin at its foot.",
            "root": root}


def barrel():
    """A red barrel with dark bands and a yellow warning stripe. A seed sets it off: every enemy within
    4 units dies a second later and the limbs in the blast are flung away."""
    kids = [mesh("Body", (0, 0.6, 0), (0.8, 0.6, 0.8), "Barrel", "Cylinder"),
            mesh("Band.Low", (0, 0.25, 0), (0.84, 0.05, 0.84), "BarrelBand", "Cylinder"),
            mesh("Band.High", (0, 0.95, 0), (0.84, 0.05, 0.84), "BarrelBand", "Cylinder"),
            mesh("Stripe", (0, 0.6, 0), (0.83, 0.09, 0.83), "Hazard", "Cylinder"),
            mesh("Lid", (0, 1.21, 0), (0.7, 0.02, 0.7), "BarrelBand", "Cylinder")]
    fx = {"id": "fx", "name": "Blast", "active": False, "position": [0, 0.6, 0], "children": [
        burst("Flash", "flash", "#FFFBE6", "#FFF3B000", 14, 1.5, 2.4, 0.2, gravity=0, spread=90),
        burst("Fire", "fire", "#FFB23E", "#E0401000", 80, 7, 0.45, 0.7, gravity=-0.2, spread=85),
        burst("Smoke", "smoke", "#8A8A92C0", "#6A6A7000", 30, 2.5, 0.6, 1.6, gravity=-0.3, spread=60),
        burst("Sparks", "sparks", "#FFE9A0", "#FF700000", 50, 11, 0.07, 0.9, gravity=1.2, spread=80)]}
    kids.append(fx)
    root = {"id": "root", "name": "ExplosiveBarrel", "tag": "Barrel", "layer": "Barrel", "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.2, "center": [0, 0.6, 0]}},
        {"type": "ExplosiveBarrel", "fields": {"force": 1600, "radius": 4, "fx": {"ref": "fx"},
                                               "layerLimb": ["Ragdoll"], "layerNav": ["Ragdoll"]}}],
        "children": kids}
    return {"version": 1, "_note": barrel.__doc__.replace("\n    ", " ") +
            " Its layers: every limb collider counts once in the log's count. Origin at its foot.", "root": root}


def spikes():
    """A spiked floor 4 wide and 1.6 deep: a plate of cones; an enemy that touches its trigger dies."""
    kids = [mesh("Plate", (0, 0.04, 0), (4, 0.08, 1.6), "SpikeBase")]
    for i in range(8):
        for j in range(3):
            kids.append(mesh(f"Spike {i}.{j}", (-1.75 + 0.5 * i, 0.23, -0.5 + 0.5 * j), (0.22, 0.3, 0.22),
                             "SpikeTip", "Cone"))
    root = {"id": "root", "name": "Spikes", "layer": "Trigger", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [4, 0.6, 1.6], "center": [0, 0.3, 0]}},
        {"type": "EnemyKiller"}], "children": kids}
    return {"version": 1, "_note": spikes.__doc__.replace("\n    ", " ") + " Origin at its foot.", "root": root}


def platform():
    """A moving platform 2 by 2 on a kinematic body; Movement carries it at movementVector."""
    root = {"id": "root", "name": "MovingPlatform", "layer": "Ground", "components": [
        {"type": "PhysicsBody", "fields": {"isKinematic": True}},
        {"type": "Movement", "fields": {"movementVector": [0.4, 0, 0]}}],
        "children": [
            mesh("Deck", (0, 0, 0), (2, 0.2, 2), "PlatformTop", extra=[{"type": "BoxCollider"}]),
            mesh("Trim", (0, -0.14, 0), (2.1, 0.08, 2.1), "Trim")]}
    return {"version": 1, "_note": platform.__doc__.replace("\n    ", " ") + " Origin at the deck's centre.",
            "root": root}


# The level -----------------------------------------------------------------------------------------

STOPS = [0.0, 20.0, 36.0]


def box(name, center, size, material, layer="Wall"):
    return testkit.box(name, center, size, material, layer, r3=r3)


def enemy(name, x, z, speed=1.8):
    return testkit.enemy(name, x, z, speed=speed)


def barrier(z, opening, name):
    """Walls either side of an opening across the track, from the opening to the side walls."""
    side = (14 - opening) / 2
    return [box(f"{name}.L", (-7 + side / 2, 1.75, z), (side, 3.5, 0.6), "Stone"),
            box(f"{name}.R", (7 - side / 2, 1.75, z), (side, 3.5, 0.6), "Stone")]


def level():
    track = [[0, EYE, z] for z in (0, 2, 18, 20, 22, 34, 36, 38)]
    objs = [
        *testkit.rig(track, ["stage0", "stage1", "stage2"], [3, 6], STOPS[2] + 5, STOPS[0],
                     player_fields={"plantRunPoint": {"ref": "plantRun"}}),
        # Where a plant monster runs off to with its meal: out of sight by the left wall of stage 2.
        {"id": "plantRun", "name": "PlantRunPoint", "position": [-6.4, 0, STOPS[2] + 1]},
        # A tap also knocks the limb under the finger.
        {"name": "ForceApplier", "components": [{"type": "ForceApplier", "fields": {"layerAffect": ["Ragdoll"]}}]},
        *testkit.lane(r3=r3),
        # Stage 0: two enemies by a barrel, a crate with coins at the side; then a wall to break.
        {"id": "barrel", "template": "Barrel_Explosive", "name": "Barrel", "position": [0.4, 0, 11]},
        {"id": "crate", "template": "Crate_Coins", "name": "CoinCrate", "position": [-1.9, 0, 8.2], "rotation": [0, 20, 0]},
        {"id": "wall", "template": "Wall_Section", "name": "WallSection", "position": [0, 0, 15]},
        *barrier(15, 5.4, "Barrier0"),
        {"id": "stage0", "name": "Stage 0", "components": [
            {"type": "InterStageEvents", "fields": {"scriptsToRun": [{"ref": "group", "component": "InteractibleObject"}]}}],
         "children": [
             enemy("Enemy 0", -0.8, 12.5, speed=1.2), enemy("Enemy 1", 1.6, 13, speed=1.0),
             {"id": "group", "name": "WallGroup", "components": [
                 {"type": "InteractibleObject", "enabled": False, "fields": {
                     "triggerObjects": [{"ref": "wall", "component": "DestructibleObject"}]}}]}]},
        # Stage 1: a door bars the track; the stage has no enemies, so it is clear at once and switches
        # the door on.
        {"id": "door", "template": "Door", "name": "Door", "position": [0, 0, 29]},
        *barrier(29, 4.0, "Barrier1"),
        box("Crate 1", [-3.4, 0.5, 26.5], [1, 1, 1], "Wood"),
        {"id": "stage1", "name": "Stage 1", "components": [
            {"type": "InterStageEvents", "fields": {"scriptsToRun": [{"ref": "door", "component": "DestructibleObject"}]}}]},
        # Stage 2: spikes across the lane of one of two enemies, the heavier one on the left; a lift
        # rises by the pillars.
        {"id": "spikes", "template": "Spikes", "name": "Spikes", "position": [1.8, 0, 47]},
        {"template": "Platform_Moving", "name": "Platform", "position": [-3.6, 0.3, 45],
         "overrides": [{"component": "Movement", "fields": {"movementVector": [0, 0.12, 0]}}]},
        box("Pillar 1", [-5, 1.5, 50], [0.8, 3, 0.8], "Stone"),
        box("Pillar 2", [5, 1.5, 40], [0.8, 3, 0.8], "Stone"),
        # Also in stage 2: thorny ground in the heavy one's lane, a plant monster by the left lane and
        # a ceiling grabber under a beam above the right one, with its pointer.
        {"template": "FloorGrabber", "name": "FloorGrabber", "position": [-1.5, 0, 49.8]},
        box("Beam 2", [0, 4.2, 51], [14.5, 0.4, 0.8], "Wood", layer="Ground"),
        {"id": "ceilGrab", "template": "CeillingGrabber", "name": "CeillingGrabber", "position": [3.9, 3.85, 51]},
        # The pointer beside the knot, pointing at it from the left (its own hint hangs below it).
        {"template": "Pointer", "name": "Pointer", "position": [2.9, 0, 51],
         "overrides": [{"component": "Pointer", "fields": {
             "grabber": {"ref": "ceilGrab", "component": "CeillingGrabber"}, "vector": [2.9, 3.85, 51]}},
             {"path": "Arm/Hand", "position": [0, 3.55, 0], "rotation": [0, 0, 90]}]},
        {"id": "stage2", "name": "Stage 2", "children": [
            enemy("Enemy 0", 1.8, 49, speed=1.3),
            {"name": "Heavy", "components": [{"type": "MassChanger", "fields": {"massMult": 1.6}}],
             "children": [enemy("Enemy 1", -1.6, 51, speed=1.1)]},
            enemy("Enemy 2", -4.2, 52, speed=1.2), enemy("Enemy 3", 4.4, 53, speed=1.1),
            {"template": "PlantMonster", "name": "PlantMonster", "position": [-2.6, 0, 48.5], "rotation": [0, 150, 0]}]},
    ]
    return {"version": 1, "_note": "Each world object once, for their tests and the bot: a barrel, a crate of "
                                   "coins and a wall after stage 0, a door as stage 1, spikes, a moving "
                                   "platform and a mass changer in stage 2, with a floor grabber, a ceiling grabber and its "
                                   "pointer and a plant monster. Generated by "
                                   "scripts/worldobjects/make_world_objects.py.", "objects": objs}


def main():
    for name, color in MATERIALS.items():
        material_file(name, color)
    templates = {"Door": door(), "Wall_Section": wall_section(), "Crate_Coins": crate_coins(),
                 "CoinBox": coin_box(), "Barrel_Explosive": barrel(), "Spikes": spikes(),
                 "Platform_Moving": platform()}
    for name, t in templates.items():
        write_json(os.path.join(ASSETS, "templates", name + ".json"), t)
    write_json(os.path.join(ASSETS, "scenes", "ObjectsLevel.json"), level())


if __name__ == "__main__":
    main()
