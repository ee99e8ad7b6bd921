"""The set-piece templates (assets/templates/Set_*.json): pillar, arch, crate and planter. Levels
place them by name and give their parts the level's materials through overrides."""

import os

from levelkit import ASSETS, WALL, r3, write_json


def part(name, center, size, mat, collide=True, mesh="Box", children=None):
    comps = [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": mat}}]
    o = {"name": name}
    if collide:
        o["layer"] = WALL
        comps.append({"type": "SphereCollider" if mesh == "Sphere" else "BoxCollider"})
    o["position"] = r3(center)
    o["scale"] = r3(size)
    o["components"] = comps
    if children:
        o["children"] = children
    return o


def node(name, pos, children):
    return {"name": name, "position": r3(pos), "children": children}


def template(name, note, root_children):
    write_json(os.path.join(ASSETS, "templates", name + ".json"), {
        "version": 1, "_note": note,
        "root": {"id": "root", "name": name.replace("Set_", ""), "children": root_children}})


def write_all():
    template("Set_Pillar", "A pillar 3 m tall at scale 1: base, shaft and cap, each with a static collider "
             "so vines climb it. Origin at its foot.", [
                 part("Base", (0, 0.15, 0), (1.0, 0.3, 1.0), "Trim"),
                 part("Shaft", (0, 1.5, 0), (0.7, 2.4, 0.7), "Stone"),
                 part("Cap", (0, 2.85, 0), (1.0, 0.3, 1.0), "Trim"),
             ])

    def pier(side, x):
        return node(side, (x, 0, 0), [
            part("Pier", (0, 1.6, 0), (0.8, 3.2, 0.8), "Stone"),
            part("Foot", (0, 0.15, 0), (1.0, 0.3, 1.0), "Trim", collide=False),
            part("Capital", (0, 3.08, 0), (1.0, 0.24, 1.0), "Trim", collide=False),
        ])

    template("Set_Arch", "A gateway 3.2 m wide and 3.2 m high at scale 1 (outer width 4.8): two piers and a "
             "lintel with a keystone. Origin at the middle of its threshold; walkers pass along Z.", [
                 pier("Left", -2.0), pier("Right", 2.0),
                 node("Lintel", (0, 3.2, 0), [
                     part("Beam", (0, 0.3, 0), (4.8, 0.6, 0.8), "Stone"),
                     part("Rim", (0, 0.66, 0), (4.9, 0.12, 0.9), "Trim", collide=False),
                 ]),
                 part("Keystone", (0, 3.55, 0), (0.6, 0.8, 0.9), "Trim", collide=False),
             ])

    frames = []
    k = 0
    for sx in (-1, 1):
        for sz in (-1, 1):
            frames.append(part(f"Frame {k}", (sx * 0.47, 0.5, sz * 0.47), (0.12, 1.04, 0.12), "Trim", collide=False))
            k += 1
    for sz in (-1, 1):
        frames.append(part(f"Frame {k}", (0, 0.97, sz * 0.47), (1.04, 0.12, 0.12), "Trim", collide=False))
        k += 1
    for sx in (-1, 1):
        frames.append(part(f"Frame {k}", (sx * 0.47, 0.97, 0), (0.12, 0.12, 1.04), "Trim", collide=False))
        k += 1
    template("Set_Crate", "A 1 m crate with darker corner posts and a top rim. Origin at its foot.",
             [part("Body", (0, 0.5, 0), (1, 1, 1), "Wood")] + frames)

    template("Set_Planter", "A square planter with a round bush, 1.2 m across. Origin at its foot.", [
        part("Pot", (0, 0.35, 0), (1.2, 0.7, 1.2), "Terracotta"),
        part("Rim", (0, 0.72, 0), (1.34, 0.14, 1.34), "Trim", collide=False),
        part("Bush", (0, 1.15, 0), (1.1, 0.9, 1.1), "Leaf", mesh="Sphere"),
    ])
