#!/usr/bin/env python3
"""Writes assets/templates/Enemy.json and Boss.json: a ragdoll enemy of capsule limbs and its boss
variant. The limb objects are named as the ragdoll puppet names them, so that the puppet takes them
and the enemy's references can point inside. Edit here and run again."""
import json
import os

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "templates")

# name, joint end and far end of the limb (metres, figure of 1.8 standing at the origin), radius,
# and the visual: mesh and how much wider (x) and deeper (z) than the capsule it is drawn.
LIMBS = [
    ("Pelvis", (0, 0.88, 0), (0, 1.02, 0), 0.07, "Capsule", 1.9, 1.3),
    ("Spine", (0, 1.05, 0), (0, 1.38, 0), 0.07, "Capsule", 2.3, 1.5),
    ("Head", (0, 1.52, 0), (0, 1.66, 0), 0.07, "Sphere", 1.0, 1.0),
    ("UpperArm.L", (-0.2, 1.36, 0), (-0.2, 1.08, 0), 0.045, "Capsule", 1, 1),
    ("LowerArm.L", (-0.2, 1.06, 0), (-0.2, 0.80, 0), 0.04, "Capsule", 1, 1),
    ("UpperArm.R", (0.2, 1.36, 0), (0.2, 1.08, 0), 0.045, "Capsule", 1, 1),
    ("LowerArm.R", (0.2, 1.06, 0), (0.2, 0.80, 0), 0.04, "Capsule", 1, 1),
    ("UpperLeg.L", (-0.09, 0.84, 0), (-0.09, 0.48, 0), 0.06, "Capsule", 1, 1),
    ("LowerLeg.L", (-0.09, 0.46, 0), (-0.09, 0.07, 0), 0.05, "Capsule", 1, 1),
    ("UpperLeg.R", (0.09, 0.84, 0), (0.09, 0.48, 0), 0.06, "Capsule", 1, 1),
    ("LowerLeg.R", (0.09, 0.46, 0), (0.09, 0.07, 0), 0.05, "Capsule", 1, 1),
]


def r(v):
    return [round(x, 4) for x in v]


def mid(a, b):
    return [(a[i] + b[i]) / 2 for i in range(3)]


def renderer(mesh, material, shadows=True):
    return {"type": "MeshRenderer", "fields": {"mesh": mesh, "material": material, "castShadows": shadows}}


def limb_entry(name, a, b, radius, mesh, wide, deep):
    length = abs(a[1] - b[1]) + 2 * radius
    if mesh == "Sphere":
        scale = [0.26, 0.27, 0.25]
    else:
        # The capsule mesh is 1 across and 2 long.
        scale = [2 * radius * wide, length / 2, 2 * radius * deep]
    visual = {"id": name.lower().replace(".", "_") + "_mesh", "name": "Mesh", "scale": r(scale),
              "components": [renderer(mesh, "Enemy")]}
    m = mid(a, b)
    entry = {"id": name.lower().replace(".", "_"), "name": name, "tag": "Ragdoll", "layer": "Ragdoll",
             "position": r(m), "children": [visual]}
    return entry, m


def enemy():
    children = []
    centres = {}
    for spec in LIMBS:
        entry, m = limb_entry(*spec)
        centres[spec[0]] = m
        children.append(entry)
    by = {c["name"]: c for c in children}

    # Face: two dark eyes and a nose, looking down +Z.
    head = by["Head"]
    for side, x in (("L", -0.045), ("R", 0.045)):
        head["children"].append({"name": "Eye." + side, "position": [x, 0.025, 0.115], "scale": 0.045,
                                 "components": [renderer("Sphere", "Trim", False)]})
    # The hat: a crown and a brim on the head, its collider off until the hat drops.
    head["children"].append({
        "id": "hat", "name": "Hat", "position": [0, 0.12, 0], "rotation": [-8, 0, 0],
        "components": [{"type": "BoxCollider", "enabled": False, "fields": {"size": [0.32, 0.18, 0.32]}}],
        "children": [
            {"id": "hat_crown", "name": "Crown", "position": [0, 0.05, 0], "scale": [0.2, 0.07, 0.2],
             "components": [renderer("Cylinder", "EnemyHat")]},
            {"name": "Brim", "position": [0, -0.015, 0.02], "scale": [0.34, 0.012, 0.34],
             "components": [renderer("Cylinder", "EnemyHat")]},
        ]})
    # Shoes on both feet (always), and a pair of boots: one object per leg, both named "Boots".
    for side in ("L", "R"):
        leg = by["LowerLeg." + side]
        leg["children"].append({
            "id": "shoe_" + side.lower(), "name": "Shoe." + side, "position": [0, -0.2, 0.04],
            "scale": [0.12, 0.07, 0.2], "components": [renderer("Box", "Trim")]})
        leg["children"].append({
            "id": "boots_" + side.lower(), "name": "Boots", "position": [0, -0.1, 0.0],
            "scale": [0.13, 0.12, 0.13], "components": [renderer("Cylinder", "EnemyBoots")]})

    root = {
        "id": "root", "name": "Enemy", "tag": "Enemy", "layer": "Enemy",
        "components": [
            {"type": "RagdollPuppet", "fields": {"height": 1.8, "totalMass": 60, "limbLayer": 7}},
            {"type": "WalkControl", "enabled": False,
             "fields": {"targetTag": "MainCamera", "speed": 1.8, "stoppingDistance": 4.5}},
            {"type": "Animator"},
            {"type": "EnemyController", "fields": {
                "health": 2,
                "puppet": {"ref": "root", "component": "RagdollPuppet"},
                "anim": {"ref": "root", "component": "Animator"},
                "controlAI": {"ref": "root", "component": "WalkControl"},
                "hat": {"ref": "hat"},
                "hatCol": {"ref": "hat", "component": "BoxCollider"},
                "boots": {"ref": "boots_l"},
                "tombGrowLayer": ["Default", "Ground", "Wall"],
                "bodyRenderer": {"ref": "spine_mesh", "component": "MeshRenderer"},
                "shoeRenderer": {"ref": "shoe_l", "component": "MeshRenderer"},
                "baseBodyMat": "Enemy",
                "attackedBodyMat": "EnemyHurt",
                "deadBodyMat": "EnemyDead",
                "deadShoeMat": "EnemyDead"}},
        ],
        "children": children,
    }
    return {"version": 1,
            "_note": "A ragdoll enemy about 1.8 tall. Generated by scripts/enemies/make_templates.py.",
            "root": root}


def boss():
    overrides = [
        {"component": "EnemyController", "fields": {"health": 6, "isBoss": True, "baseBodyMat": "Boss"}},
        {"component": "RagdollPuppet", "fields": {"totalMass": 110}},
        {"component": "WalkControl", "fields": {"speed": 1.3, "stoppingDistance": 4.5}},
    ]
    for spec in LIMBS:
        overrides.append({"path": spec[0] + "/Mesh", "component": "MeshRenderer", "fields": {"material": "Boss"}})
    return {"version": 1,
            "_note": "The boss: the enemy 1.4 times larger, tougher and in a stronger colour; it always wears "
                     "its hat and boots. Generated by scripts/enemies/make_templates.py.",
            "root": {"template": "Enemy", "name": "Boss", "scale": 1.4, "overrides": overrides}}


def write(name, data):
    with open(os.path.join(ASSETS, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("Enemy", enemy())
    write("Boss", boss())
