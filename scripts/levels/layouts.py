"""A parameterised level: a straight corridor of stages in one of the campaign's looks, with each
stage's enemies given by how many come, how tough and fast they are and how close together they
arrive, and its world objects by name. Levels 4, 5 and 11 to 30 are tables of these (see
levels_11_30.py); a designer changes a row and runs make_levels.py again.

    Stage(enemies=4, health=2.0, speed=1.7, gap=1.6, objects=["barrel", "plant"])

Objects a stage can hold, all placed in the frame of the stage's stop (+Z ahead), to the side of
the enemies' lanes and within 16 degrees of the camera's heading:
  plant, barrel, barrels (two), ceiling (a grabber under a beam), floor (thorny ground),
  spikes, lift, coins (a crate of coins), door or wall (closes the way after the stage),
  bridge (a vine bridge after the stage), heavy (a mass changer over two enemies),
  force (a tap also knocks the limb under the finger)."""

from dataclasses import dataclass, field

from levelkit import LevelBuilder, Palette

GAP = 34.0  # stops this far apart: a stage's enemies start at most 25 ahead, its door at 28
BRIDGE = (26.0, 30.0)  # a vine bridge's gap, from a stop: beyond the stage's enemies, before the next stop
BEAM_Z = 10.5  # a ceiling grabber's beam, from its stop
BEAM_Y = 4.2
STAGE_SECONDS = 11.0  # about how long a stage takes, with the move to the next


@dataclass
class Stage:
    enemies: int
    health: float
    speed: float  # the middle of the stage's walking speeds
    gap: float  # seconds between two arrivals
    first: float = 5.0  # seconds until the first enemy stands at its stopping distance
    objects: list = field(default_factory=list)
    boss: bool = False  # one more, last: the boss
    pointer: bool = False  # a pointer at the stage's ceiling grabber or crate of coins (first levels)


# The campaign's looks: colours, light and what lines the walls. Roles every look has: Floor,
# FloorTrim, Wall, WallTrim, Stone, StoneTrim, Beam, Water, Crate, CrateTrim, Accent, Accent2, Leaf.
LOOKS = {
    "orchard": dict(
        title="the orchard", wall_h=3.2,
        sun=((50, 35, 0), "#FFF2D8", 0.57),
        env={"skyTop": "#86C6F0", "skyHorizon": "#F6FAEA", "fogStart": 25, "fogEnd": 85, "fogDensity": 0.55},
        colors={"Floor": "#D9D09A", "FloorTrim": "#9A9060", "Wall": "#E8C8A0", "WallTrim": "#8C6446",
                "Stone": "#EFE3C8", "StoneTrim": "#92805E", "Beam": "#B08A60", "Water": "#88CCE6",
                "Crate": "#E6B878", "CrateTrim": "#8C6238", "Accent": "#E86A5A", "Accent2": "#F2C94C",
                "Leaf": "#74B866"},
        decor="trees"),
    "frost": dict(
        title="the frozen lake shore", wall_h=3.4,
        sun=((38, -40, 0), "#F4F8FF", 0.55),
        env={"skyTop": "#8EB6E8", "skyHorizon": "#F2F7FF", "ambientSky": "#B4C4DC", "fogStart": 22, "fogEnd": 80,
             "fogDensity": 0.65},
        colors={"Floor": "#BACBDB", "FloorTrim": "#7086A2", "Wall": "#8EAECC", "WallTrim": "#4F6F8C",
                "Stone": "#E6EDF4", "StoneTrim": "#6E84A0", "Beam": "#8EA4BC", "Water": "#9AD6EE",
                "Crate": "#D6B48E", "CrateTrim": "#7A5A3E", "Accent": "#6E8FD0", "Accent2": "#E8F4FF",
                "Leaf": "#5E9E8A"},
        decor="pines"),
    "temple": dict(
        title="the desert temple", wall_h=4.6,
        sun=((60, 20, 0), "#FFE6C0", 0.6),
        env={"skyTop": "#7FB4EC", "skyHorizon": "#FFEBD0", "ambientSky": "#C4B49C", "fogStart": 28, "fogEnd": 95,
             "fogDensity": 0.5},
        colors={"Floor": "#EDD3A2", "FloorTrim": "#B08A58", "Wall": "#E6BE86", "WallTrim": "#8E6236",
                "Stone": "#F2DDB4", "StoneTrim": "#A07A4E", "Beam": "#A8784A", "Water": "#5EC6C8",
                "Crate": "#D9A066", "CrateTrim": "#7E5230", "Accent": "#3EB6B0", "Accent2": "#E2664E",
                "Leaf": "#7AAE5A"},
        decor="pillars"),
    "lanterns": dict(
        title="the lantern garden at dusk", wall_h=3.2,
        sun=((22, 55, 0), "#FFC898", 0.55),
        env={"skyTop": "#7C78C8", "skyHorizon": "#FFC8B0", "ambientSky": "#A89AC0", "ambientGround": "#7E6A74",
             "fogStart": 24, "fogEnd": 85, "fogDensity": 0.6},
        colors={"Floor": "#D8C4C8", "FloorTrim": "#8E7482", "Wall": "#C8A8C8", "WallTrim": "#5E4468",
                "Stone": "#EAD8E0", "StoneTrim": "#866A7E", "Beam": "#7E5A6E", "Water": "#86B8E0",
                "Crate": "#D8A878", "CrateTrim": "#7A5236", "Accent": "#FFD36E", "Accent2": "#F28AA0",
                "Leaf": "#6AA878"},
        decor="lamps"),
    "workshop": dict(
        title="the clockmaker's workshop", wall_h=4.6,
        sun=((45, 60, 0), "#FFEAD0", 0.55),
        env={"skyTop": "#8AB0D8", "skyHorizon": "#F4ECE0", "ambientSky": "#B0A898", "fogStart": 20, "fogEnd": 75,
             "fogDensity": 0.6},
        colors={"Floor": "#C8B8A0", "FloorTrim": "#7A6650", "Wall": "#A8C8BC", "WallTrim": "#3E6A60",
                "Stone": "#E0D2BC", "StoneTrim": "#86705A", "Beam": "#B07A4A", "Water": "#7EC0D8",
                "Crate": "#D69A5E", "CrateTrim": "#7A4E2E", "Accent": "#D08A4A", "Accent2": "#5EA8A0",
                "Leaf": "#6AA870"},
        decor="machines"),
    "lagoon": dict(
        title="the coral lagoon", wall_h=3.0,
        sun=((55, -20, 0), "#FFF4E4", 0.58),
        env={"skyTop": "#6EC0F0", "skyHorizon": "#F0FCFF", "fogStart": 26, "fogEnd": 90, "fogDensity": 0.55},
        colors={"Floor": "#F2DEC0", "FloorTrim": "#C0A07A", "Wall": "#F4A890", "WallTrim": "#A45A4E",
                "Stone": "#FBEBDD", "StoneTrim": "#B08C74", "Beam": "#C4906A", "Water": "#58C8D8",
                "Crate": "#E8BC80", "CrateTrim": "#8E6440", "Accent": "#3EC0C8", "Accent2": "#FF8A70",
                "Leaf": "#5EBE8E"},
        decor="palms"),
    "autumn": dict(
        title="the autumn woods", wall_h=3.4,
        sun=((34, 45, 0), "#FFDDB0", 0.58),
        env={"skyTop": "#8CB2E2", "skyHorizon": "#FFE6C8", "ambientSky": "#BCA898", "fogStart": 22, "fogEnd": 80,
             "fogDensity": 0.6},
        colors={"Floor": "#D8C09A", "FloorTrim": "#8E7050", "Wall": "#C89A76", "WallTrim": "#6A4634",
                "Stone": "#EAD6BE", "StoneTrim": "#8E7660", "Beam": "#8A5E3E", "Water": "#86BCD8",
                "Crate": "#E0A868", "CrateTrim": "#7E5432", "Accent": "#E2763E", "Accent2": "#C84A3E",
                "Leaf": "#E29A3E"},
        decor="trees"),
    "garden": dict(
        title="the walled garden", wall_h=3.2,
        sun=((48, 30, 0), "#FFF4DC", 0.56),
        env={"skyTop": "#8CC4F2", "skyHorizon": "#FFF8EC", "fogStart": 25, "fogEnd": 85, "fogDensity": 0.55},
        colors={"Floor": "#D0DEC0", "FloorTrim": "#86A070", "Wall": "#E8D4B8", "WallTrim": "#8A6C50",
                "Stone": "#F4ECDC", "StoneTrim": "#9A8A6E", "Beam": "#A07E5E", "Water": "#8AD0E8",
                "Crate": "#E2BA84", "CrateTrim": "#8A643E", "Accent": "#E28AB0", "Accent2": "#B0A0E8",
                "Leaf": "#66B070"},
        decor="planters"),
}


def decorate(L, S, F, P, look, length, half_width, wall_h):
    """What lines the walls and stands beyond them; nothing in the enemies' lanes."""
    kind = look["decor"]
    x_in = half_width - 0.7
    for i, z in enumerate(range(4, int(length) - 2, 9)):
        sx = -1 if i % 2 == 0 else 1
        if kind in ("pillars", "machines"):
            for side in (-1, 1):
                F.pillar(f"Pillar {i}{'LR'[side > 0]}", (side * (half_width - 0.45), 0, z), P["Stone"],
                         P["StoneTrim"], scale=1.0 if kind == "machines" else 1.4)
            if kind == "machines":
                F.box(f"Gear {i}", (sx * (half_width - 0.08), 2.4, z + 4.5), (0.12, 1.4, 1.4), P["Accent"],
                      rot=(45, 0, 0), collide=False)
                F.box(f"Bench {i}", (sx * x_in, 0.45, z + 4.5), (1.0, 0.9, 2.2), P["Crate"])
        elif kind == "lamps":
            F.box(f"Lamp Post {i}", (sx * x_in, 1.1, z), (0.16, 2.2, 0.16), P["WallTrim"])
            F.box(f"Lantern {i}", (sx * x_in, 2.35, z), (0.42, 0.5, 0.42), P["Accent"], collide=False)
            F.box(f"Lantern {i} Cap", (sx * x_in, 2.65, z), (0.55, 0.1, 0.55), P["WallTrim"], collide=False)
            F.planter(f"Planter {i}", (-sx * x_in, 0, z + 4.5), P["Wall"], P["WallTrim"], scale=0.8)
        elif kind == "planters":
            F.planter(f"Planter {i}", (sx * x_in, 0, z), P["Wall"], P["WallTrim"])
            F.box(f"Hedge {i}", (-sx * (half_width - 0.5), 0.45, z + 4.5), (0.8, 0.9, 3.0), P["Leaf"])
        else:  # trees, pines, palms: crates and planters inside, trees over the walls
            F.crate(f"Crate {i}", (sx * x_in, 0, z), P["Crate"], P["CrateTrim"], yaw=17 * i)
    # Beyond the walls, out of reach.
    for i, z in enumerate(range(0, int(length) + 8, 7)):
        for side in (-1, 1):
            x = side * (half_width + 2.2 + (i % 3) * 0.9)
            h = 5.0 + (i * 7 + side) % 3
            if kind in ("trees", "planters"):
                F.tree(f"Tree {i}{'LR'[side > 0]}", x, z + side * 1.5, h, P["Leaf"])
            elif kind == "pines":
                F.tree(f"Pine {i}{'LR'[side > 0]}", x, z + side * 1.5, h + 1.5, P["Leaf"], cypress=True)
            elif kind == "palms":
                F.tree(f"Palm {i}{'LR'[side > 0]}", x, z + side * 1.5, h + 1.0, P["Leaf"])
            elif i % 2 == 0:
                F.house(f"House {i}{'LR'[side > 0]}", x + side * 2.5, z, 4.5, 5.0, wall_h + 2.5 + (i % 3),
                        P["Stone"], P["Accent2"], P["StoneTrim"], ridge_along_x=False)


def door_frame(S, P, z, opening=3.4, half_width=6.0, height=3.4, name="Gate"):
    """Walls across the lane either side of a door's opening."""
    side = half_width - opening / 2
    for s, sx in (("L", -1), ("R", 1)):
        S.wall(f"{name} Wall {s}", (sx * (opening / 2 + side / 2), 0, z), (side, height, 0.6), P["Stone"],
               P["StoneTrim"])
    S.box(f"{name} Lintel", (0, height + 0.3, z), (opening + 0.6, 0.6, 0.6), P["StoneTrim"])


# Bearings of a stage's enemies, in order of arrival: they come straight at the camera, within 8
# degrees of its heading, so no prop at the walls stands in a lane.
BEARINGS = [-6, 6, -2, 3, 0, -8, 8]


def wave_rows(st, salt):
    """The rows of LevelBuilder.wave for a stage: arrivals `gap` apart from `first`, speeds around
    the stage's, stopping 4-5 units away; each starts 12-25 units out."""
    rows = []
    n = st.enemies
    for i in range(n):
        speed = round(st.speed + 0.1 * ((i + salt) % 3 - 1), 2)
        stop = 5.0 - 0.5 * (i % 3 == 2) - 0.5 * (i == n - 1 and n > 3)
        arrive = st.first + i * st.gap
        # Keep the start within reach of the set: no nearer than 12, no farther than 25.
        arrive = min(max(arrive, (12.0 - stop) / speed + 0.01), (25.0 - stop) / speed - 0.01)
        rows.append((BEARINGS[(i + salt) % len(BEARINGS)], round(arrive, 2), speed, stop))
    if st.boss:
        speed = 1.5
        arrive = min(st.first + n * st.gap + 0.8, (25.0 - 4.5) / speed - 0.01)
        rows.append((0, round(arrive, 2), speed, 4.5, 0.0, "boss"))
    return rows


def place_objects(L, k, st, oid):
    """A stage's world objects, placed beside its enemies' lanes."""
    objs = list(st.objects)
    side = -1 if k % 2 == 0 else 1
    for name in objs:
        if name == "plant":
            L.thing(k, "PlantMonster", (side * 1.6, 0, 7.5))
        elif name == "barrel":
            L.thing(k, "Barrel_Explosive", (-side * 0.7, 0, 13.5), facing=False)
        elif name == "barrels":
            L.thing(k, "Barrel_Explosive", (-2.0, 0, 12.5), facing=False)
            L.thing(k, "Barrel_Explosive", (2.2, 0, 14.5), facing=False)
        elif name == "ceiling":
            gid = f"{oid}grab{k}"
            L.thing(k, "CeillingGrabber", (-side * 0.6, BEAM_Y, BEAM_Z), oid=gid, facing=False)
            if st.pointer:
                L.pointer(k, gid, BEAM_Y - 1.0)
        elif name == "floor":
            L.thing(k, "FloorGrabber", (side * 0.9, 0, 10.0), facing=False)
        elif name == "spikes":
            L.thing(k, "Spikes", (-side * 1.4, 0, 9.5), facing=False)
        elif name == "lift":
            # It rises from the level's start: a later stage's lift starts down its shaft, below the
            # floor, so that it comes up about when the camera arrives instead of floating overhead.
            rise = 0.1
            L.thing(k, "Platform_Moving", (side * 3.2, 0.3 - rise * STAGE_SECONDS * k, 14.5), facing=False,
                    overrides=[{"component": "Movement", "fields": {"movementVector": [0, rise, 0]}}])
        elif name == "coins":
            L.coin_crate(k, (-side * 2.8, 0, 11.5), yaw=20 * side, oid=f"{oid}coins{k}", pointer=st.pointer)
        elif name in ("door", "wall"):
            L.gate(k, "Door" if name == "door" else "Wall_Section", (0, 0, GAP - 6), f"{oid}{name}{k}")
        elif name == "bridge":
            L.bridge(k, BRIDGE[0], oid=f"{oid}bridge{k}")
        elif name == "heavy":
            L.heavy(k, 1.8, [0, 1])
        elif name == "force":
            L.force_tool(k)
        else:
            raise ValueError(f"{L.name} stage {k}: no object called {name!r}")


def corridor_level(number, look_name, stages, note="", half_width=6.0):
    """A straight level of `stages` (Stage rows) in the look `look_name`."""
    look = LOOKS[look_name]
    L = LevelBuilder(f"Level_{number}", f"Level {number}: {look['title']}" + (f", {note}" if note else ""))
    L.lighting(look["sun"][0], look["sun"][1], look["sun"][2], look["env"])
    P = Palette(f"Level{number}", look["colors"])
    bridge_at = [k for k, st in enumerate(stages) if "bridge" in st.objects]
    assert len(bridge_at) <= 1, f"{L.name}: one bridge a level"
    gap = (bridge_at[0] * GAP + BRIDGE[0], bridge_at[0] * GAP + BRIDGE[1]) if bridge_at else None
    needs_beam = any("ceiling" in st.objects for st in stages)
    wall_h = max(look["wall_h"], BEAM_Y + 0.4) if needs_beam else look["wall_h"]
    S = L.corridor(P, look["title"].title(), len(stages), GAP, wall_h=wall_h, gap=gap, half_width=half_width)
    F = S.after_spread()
    length = (len(stages) - 1) * GAP + 26.0
    decorate(L, S, F, P, look, length, half_width, wall_h)
    for k, st in enumerate(stages):
        if "ceiling" in st.objects:
            S.box(f"Beam {k}", (0, BEAM_Y + 0.2, k * GAP + BEAM_Z), (2 * half_width, 0.4, 0.5), P["Beam"],
                  layer="Ground")
        if "door" in st.objects or "wall" in st.objects:
            door_frame(S, P, k * GAP + GAP - 6, opening=3.4 if "door" in st.objects else 4.0, half_width=half_width,
                       height=min(3.4, wall_h))
        L.wave(k, st.health, wave_rows(st, number + k))
        place_objects(L, k, st, f"l{number}")
    return L
