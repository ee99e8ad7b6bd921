#!/usr/bin/env python3
"""Writes the world object templates: PlantMonster, CeillingGrabber, FloorGrabber, Pointer and
Bridge_Vine, and their materials. Low-poly, built from the renderer's own meshes (Box, Sphere, Cylinder, Cone, Leaf,
Prism). Edit here and run again."""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")

MATERIALS = {
    "PlantBud": ("Lit", "#7A48B8"),
    "PlantBudLeaf": ("Lit", "#3E9A34"),
    "PlantHead": ("Lit", "#6CCB3C"),
    "PlantSpots": ("Lit", "#F2D64B"),
    "PlantMouth": ("Lit", "#D8345F"),
    "PlantTeeth": ("Lit", "#FFF6DC"),
    "PlantEye": ("Unlit", "#FFFFFF"),
    "PlantPupil": ("Lit", "#1E2A22"),
    "VineKnot": ("Lit", "#2F7F2A"),
    "VineKnotDark": ("Lit", "#1F5A1E"),
    "ThornGround": ("Lit", "#5A4A2E"),
    "ThornSpike": ("Lit", "#2C5A22"),
    "PointerHand": ("Unlit", "#FFE45C"),
    "PointerRim": ("Unlit", "#E07A1F"),
    "BridgePost": ("Lit", "#8E5F34"),
}


def r(v):
    return [round(x, 4) for x in v] if isinstance(v, (list, tuple)) else round(v, 4)


def mesh(name, shape, material, position=(0, 0, 0), scale=1, rotation=(0, 0, 0), shadows=True, **extra):
    o = {"name": name, "position": r(position), "rotation": r(rotation),
         "scale": r(scale) if isinstance(scale, (int, float)) else r(list(scale)),
         "components": [{"type": "MeshRenderer",
                         "fields": {"mesh": shape, "material": material, "castShadows": shadows}}]}
    o.update(extra)
    return o


def group(name, position=(0, 0, 0), children=(), rotation=(0, 0, 0), **extra):
    o = {"name": name, "position": r(position), "rotation": r(rotation), "children": list(children)}
    o.update(extra)
    return o


def clip(parameter, child, channel, to, duration, when="Trigger", returning=True, loops=1, ease="OutQuad"):
    f = {"parameter": parameter, "when": when, "child": child, "channel": channel, "to": r(list(to)),
         "duration": duration, "ease": ease, "returning": returning}
    if loops != 1:
        f["loops"] = loops
    return {"type": "AnimatorClip", "fields": f}


def hint(y):
    """The onboarding hint: a glowing tap ring with a downward arrow, bobbing; hidden until shown."""
    return group("OnBoarding", (0, y, 0), [
        group("Bob", children=[
            mesh("Arrow", "Cone", "PointerHand", (0, 0.25, 0), (0.3, 0.35, 0.3), rotation=(180, 0, 0), shadows=False),
            mesh("Shaft", "Cylinder", "PointerHand", (0, 0.6, 0), (0.12, 0.2, 0.12), shadows=False),
        ])], id="hint", active=False,
        components=[{"type": "Animator"}, clip("", "Bob", "LocalPosition", (0, 0.25, 0), 0.45, when="Start",
                                                loops=-1, ease="InOutSine")])


def write(path, root, note):
    with open(os.path.join(ROOT, "templates", path), "w") as f:
        json.dump({"version": 1, "_note": note, "root": root}, f, indent=1)
        f.write("\n")


def ring(n, radius, y, make):
    out = []
    for i in range(n):
        a = 360.0 * i / n
        x, z = radius * math.sin(math.radians(a)), radius * math.cos(math.radians(a))
        out.append(make(i, a, (x, y, z)))
    return out


def plant_monster():
    # The model is built at half size: waking tweens its scale from 0 to 2.
    upper_teeth = [mesh("Tooth", "Cone", "PlantTeeth", (x, -0.035, 0.27 - abs(x) * 0.6), (0.05, 0.07, 0.05),
                        rotation=(180, 0, 0), shadows=False) for x in (-0.12, -0.06, 0.0, 0.06, 0.12)]
    lower_teeth = [mesh("Tooth", "Cone", "PlantTeeth", (x, 0.03, 0.24 - abs(x) * 0.6), (0.045, 0.06, 0.045),
                        shadows=False) for x in (-0.1, -0.03, 0.04, 0.11)]
    upper = group("UpperJaw", (0, 0.02, -0.06), [
        mesh("Skull", "Sphere", "PlantHead", (0, 0.06, 0.12), (0.36, 0.2, 0.42)),
        mesh("Palate", "Box", "PlantMouth", (0, -0.02, 0.13), (0.3, 0.03, 0.34), shadows=False),
        mesh("Spot", "Sphere", "PlantSpots", (0.09, 0.15, 0.1), 0.07, shadows=False),
        mesh("Spot", "Sphere", "PlantSpots", (-0.07, 0.155, 0.2), 0.055, shadows=False),
        mesh("Eye.L", "Sphere", "PlantEye", (-0.09, 0.17, 0.02), 0.1, shadows=False),
        mesh("Pupil.L", "Sphere", "PlantPupil", (-0.09, 0.18, 0.06), 0.05, shadows=False),
        mesh("Eye.R", "Sphere", "PlantEye", (0.09, 0.17, 0.02), 0.1, shadows=False),
        mesh("Pupil.R", "Sphere", "PlantPupil", (0.09, 0.18, 0.06), 0.05, shadows=False),
    ] + upper_teeth, rotation=(-22, 0, 0))
    lower = group("LowerJaw", (0, -0.02, -0.06), [
        mesh("Chin", "Sphere", "PlantHead", (0, -0.04, 0.11), (0.32, 0.12, 0.38)),
        mesh("Tongue", "Box", "PlantMouth", (0, 0.01, 0.12), (0.26, 0.025, 0.3), shadows=False),
    ] + lower_teeth, rotation=(10, 0, 0))
    jaws = {"id": "jaws", "name": "Jaws", "position": [0, 0, 0.16],
            "components": [{"type": "PhysicsBody", "fields": {"isKinematic": True}},
                           {"type": "FixedJoint"}]}
    neck = group("Neck", (0, 0.5, 0.04), [upper, lower, jaws], rotation=(0, 0, 0))
    stem = [mesh("Stem", "Cylinder", "PlantBudLeaf", (0, 0.14, 0), (0.08, 0.14, 0.08)),
            mesh("Stem", "Cylinder", "PlantBudLeaf", (0, 0.36, 0.02), (0.07, 0.12, 0.07), rotation=(12, 0, 0))]
    leaves = ring(4, 0.02, 0.18, lambda i, a, p: mesh("Leaf", "Leaf", "PlantBudLeaf", p, 0.2,
                                                         rotation=(-25, a + 45, 0)))
    feet = [mesh("Foot.L", "Cone", "PlantBud", (-0.07, 0.02, 0), (0.1, 0.1, 0.16), rotation=(90, 0, 0)),
            mesh("Foot.R", "Cone", "PlantBud", (0.07, 0.02, 0), (0.1, 0.1, 0.16), rotation=(90, 0, 0))]
    body = group("Body", children=stem + leaves + feet + [neck])
    snap = [clip("Snap", "Body/Neck", "LocalRotation", (30, 0, 0), 0.2, loops=2),
            clip("Snap", "Body/Neck", "LocalPosition", (0, 0.46, 0.22), 0.2, loops=2),
            clip("Snap", "Body/Neck/UpperJaw", "LocalRotation", (-60, 0, 0), 0.1, loops=4, ease="OutSine"),
            clip("Snap", "Body/Neck/LowerJaw", "LocalRotation", (34, 0, 0), 0.1, loops=4, ease="OutSine")]
    run = [clip("RunAway", "Body", "LocalPosition", (0, 0.07, 0), 0.125, loops=16, ease="OutSine"),
           clip("RunAway", "Body", "LocalRotation", (0, 0, 9), 0.25, loops=8, ease="InOutSine"),
           clip("RunAway", "Body/Foot.L", "LocalRotation", (50, 0, 0), 0.125, loops=16, ease="InOutSine"),
           clip("RunAway", "Body/Foot.R", "LocalRotation", (130, 0, 0), 0.125, loops=16, ease="InOutSine"),
           clip("RunAway", "Body/Neck", "LocalRotation", (-12, 0, 0), 0.25, loops=8, ease="InOutSine")]
    model = group("Monster", (0, 0.25, 0), [body], id="model", active=False, scale=0,
                  components=[{"type": "Animator"}] + snap + run)
    petals = ring(5, 0.12, 0.12, lambda i, a, p: mesh("Petal", "Leaf", "PlantBudLeaf", p, 0.36,
                                                        rotation=(-20, a, 0)))
    bud = [mesh("Bulb", "Sphere", "PlantBud", (0, 0.28, 0), (0.42, 0.5, 0.42)),
           mesh("Tip", "Cone", "PlantBud", (0, 0.58, 0), (0.16, 0.2, 0.16)),
           mesh("Spot", "Sphere", "PlantSpots", (0.16, 0.34, 0.08), 0.07, shadows=False),
           mesh("Spot", "Sphere", "PlantSpots", (-0.12, 0.4, 0.14), 0.06, shadows=False)] + petals
    root = {"id": "root", "name": "PlantMonster",
            "components": [
                {"type": "SphereCollider", "enabled": False, "fields": {"radius": 0.4, "center": [0, 0.3, 0]}},
                {"type": "PlantMonster", "fields": {
                    "grabDistance": 2.2, "anim": {"ref": "model", "component": "Animator"},
                    "plantMonster": {"ref": "model"}, "grabJoint": {"ref": "jaws", "component": "FixedJoint"},
                    "onBoardGO": {"ref": "hint"}}}],
            "children": [group("Bud", children=bud), model, hint(1.3)]}
    write("PlantMonster.json", root,
          "A dormant purple bud; a seed wakes the jaw-headed plant inside, which grows to twice its built size.")


def ceiling_grabber():
    knot = [mesh("Core", "Sphere", "VineKnot", (0, 0.02, 0), (0.5, 0.28, 0.5)),
            mesh("Hole", "Sphere", "VineKnotDark", (0, -0.08, 0), (0.22, 0.12, 0.22), shadows=False)]
    knot += ring(6, 0.32, 0.1, lambda i, a, p: mesh("Root", "Prism", "VineKnot", p, (0.1, 0.08, 0.36 + 0.08 * (i % 3)),
                                                      rotation=(-8, a, 0)))
    knot += ring(3, 0.2, -0.05, lambda i, a, p: mesh("Leaf", "Leaf", "Leaf", p, 0.28, rotation=(55, a + 30, 0)))
    pull = {"id": "pull", "name": "PullPoint", "position": [0, -0.25, 0],
            "components": [{"type": "SpringJoint", "fields": {
                "autoConfigureConnectedAnchor": False, "connectedAnchor": [0, 0, 0],
                "spring": 4000, "damper": 300}}]}
    root = {"id": "root", "name": "CeillingGrabber",
            "components": [
                {"type": "SphereCollider", "fields": {"radius": 0.35}},
                {"type": "LineRenderer", "fields": {"width": 0.09, "color": "#3FAE32", "segmentColor": "#2A8A26",
                                                    "segmentLength": 0.16, "pinch": 0.55}},
                {"type": "CeillingGrabber", "fields": {"extendSpeedMult": 1.5, "retractSpeedMult": 1.2,
                                                       "pullPoint": {"ref": "pull"}, "onBoardGO": {"ref": "hint"}}}],
            "children": [group("Knot", children=knot), pull, hint(-1.4)]}
    # The hint hangs below the knot: point it up.
    root["children"][2]["rotation"] = [180, 0, 0]
    write("CeillingGrabber.json", root,
          "A knot of vine to hang flush under a ceiling (origin at the knot, top at +0.15); seeds strike its sphere.")


def floor_grabber():
    spikes = []
    for i, (x, z, h) in enumerate([(-0.4, -0.3, 0.22), (-0.1, -0.42, 0.16), (0.3, -0.35, 0.24), (0.45, 0.0, 0.18),
                                   (0.25, 0.35, 0.22), (-0.05, 0.2, 0.26), (-0.38, 0.3, 0.2), (-0.45, -0.02, 0.15),
                                   (0.08, -0.1, 0.2), (0.15, 0.12, 0.14)]):
        spikes.append(mesh("Thorn", "Cone", "ThornSpike", (x, h / 2, z), (0.07, h, 0.07),
                           rotation=((i * 37) % 20 - 10, 0, (i * 53) % 24 - 12)))
    stems = [mesh("Runner", "Prism", "VineThorny", (x, 0.03, z), (0.07, 0.05, 0.55), rotation=(0, a, 0))
             for x, z, a in [(-0.2, -0.1, 30), (0.2, 0.15, -50), (0.0, 0.3, 95)]]
    root = {"id": "root", "name": "FloorGrabber", "layer": "Trigger",
            "components": [
                {"type": "BoxCollider", "fields": {"size": [1.2, 0.3, 1.2], "center": [0, 0.15, 0], "isTrigger": True}},
                {"type": "FloorGrabber"}],
            "children": [mesh("Ground", "Cylinder", "ThornGround", (0, 0.01, 0), (1.3, 0.01, 1.3)),
                         group("Thorns", children=spikes + stems)]}
    write("FloorGrabber.json", root, "A patch of thorny ground 1.2 m across; the first enemy limb to touch it starts a vine.")


def pointer():
    hand = group("Hand", (0, 0, 0), [
        group("Bob", children=[
            mesh("Arrow", "Cone", "PointerHand", (0, 0.22, 0), (0.36, 0.38, 0.36), rotation=(180, 0, 0), shadows=False),
            mesh("Shaft", "Cylinder", "PointerHand", (0, 0.62, 0), (0.14, 0.24, 0.14), shadows=False),
            mesh("Band", "Cylinder", "PointerRim", (0, 0.5, 0), (0.16, 0.04, 0.16), shadows=False),
            mesh("Band", "Cylinder", "PointerRim", (0, 0.74, 0), (0.16, 0.04, 0.16), shadows=False),
        ])], id="hand",
        components=[{"type": "Animator"},
                    clip("", "Bob", "LocalPosition", (0, 0.35, 0), 0.5, when="Start", loops=-1, ease="InOutSine")])
    # The pointer's moving part is placed at floor height each frame: the arrow rides above it.
    arm = group("Arm", (0, 0, 0), [hand], id="arm")
    root = {"id": "root", "name": "Pointer",
            "components": [{"type": "Pointer", "fields": {"objectToMove": {"ref": "arm"}}}],
            "children": [arm]}
    write("Pointer.json", root,
          "A bobbing arrow. Set vector to the target's position and the Arm/Hand height (position) to where it shows.")


# The deck of a vine bridge spans BRIDGE_SPAN along +Z from the template's origin (the near bank's
# edge); the points to strike sit on the far posts.
BRIDGE_SPAN = 4.0
BRIDGE_WIDTH = 2.4


def vine_bridge():
    """A gap's two banks joined by posts; once the stage is clear the camera waits at the near bank,
    the player strikes the seed pod on each far post, and a deck of vine-bound planks grows across
    from the near bank (its material's _Offset goes from 0.5 to 0 over the "GrowBox" deck)."""
    half = BRIDGE_WIDTH / 2 + 0.1
    deck = mesh("Deck", "GrowBox", "BridgeDeck", (0, -0.12, BRIDGE_SPAN / 2), (BRIDGE_WIDTH, 0.24, BRIDGE_SPAN + 0.6),
                shadows=False, id="deck")
    kids = [deck]
    points = []
    for end, z in (("Near", -0.1), ("Far", BRIDGE_SPAN + 0.1)):
        for side, x in (("L", -half), ("R", half)):
            post = [mesh("Post", "Cylinder", "BridgePost", (0, 0.55, 0), (0.26, 0.55, 0.26)),
                    mesh("Cap", "Cylinder", "BridgePost", (0, 1.12, 0), (0.34, 0.04, 0.34))]
            post += ring(3, 0.14, 0.4, lambda i, a, p: mesh("Coil", "Prism", "VineKnot", p, (0.08, 0.06, 0.3),
                                                             rotation=(-25, a, 0)))
            kids.append(group(f"{end} Post {side}", (x, 0, z), post))
            if end == "Far":
                oid = f"point{side}"
                pod = [mesh("Pod", "Sphere", "VineKnot", (0, 0, 0), (0.42, 0.36, 0.42)),
                       mesh("Seam", "Sphere", "Leaf", (0, 0.02, 0), (0.44, 0.08, 0.44), shadows=False)]
                pod += ring(3, 0.16, 0.12, lambda i, a, p: mesh("Leaf", "Leaf", "Leaf", p, 0.26, rotation=(-35, a, 0)))
                # The first child is the hint: the point shows it while the bridge waits (first levels).
                kids.append(group(f"Point {side}", (x, 1.45, z), [hint(0.35)] + [group("Look", children=pod)],
                                  id=oid, tag="Bridge",
                                  components=[{"type": "SphereCollider", "enabled": False, "fields": {"radius": 0.32}}]))
                points.append({"ref": oid})
    # Each pod's hint carries the id "hint": give them their own.
    for k in kids:
        for c in k.get("children", []):
            if c.get("id") == "hint":
                c["id"] = "hint" + k["id"][-1]
    root = {"id": "root", "name": "VineBridge",
            "components": [{"type": "VineBridge", "fields": {"dollyPos": 0, "bridge": {"ref": "deck"},
                                                             "bridgePoint": points}}],
            "children": kids}
    write("Bridge_Vine.json", root, vine_bridge.__doc__.replace("\n    ", " ") +
          f" Origin at the near bank's edge, the deck {BRIDGE_SPAN:g} long along +Z and {BRIDGE_WIDTH:g} wide.")
    with open(os.path.join(ROOT, "materials", "BridgeDeck.json"), "w") as f:
        json.dump({"shader": "Lit", "transparent": True, "colors": {"_Color": "#C98F55"},
                   "vectors": {"_Offset": [0.5, 0, 0, 0]}, "textures": {"_MainTex": "textures/bridge_grow.png"}},
                  f, indent=2)
        f.write("\n")


def materials():
    for name, (shader, color) in MATERIALS.items():
        with open(os.path.join(ROOT, "materials", name + ".json"), "w") as f:
            json.dump({"shader": shader, "colors": {"_Color": color}}, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    materials()
    plant_monster()
    ceiling_grabber()
    floor_grabber()
    pointer()
    vine_bridge()
