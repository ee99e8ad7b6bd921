"""Levels 6 to 10: the world objects join the enemies. Each stage puts an object where it asks for a
choice: a barrel beside a group, a door to shoot open before moving on, a crate of coins off the
path, a ceiling grabber over the lane, a plant monster by the way in, spikes on an enemy's route,
a lift rising at the side. Placed like the enemies, in the frame of the stage's stop (+Z ahead)."""

from layouts import BRIDGE, GAP, STAGE_SECONDS, Stage, door_frame, wave_rows
from levelkit import LevelBuilder, Palette
from levels_11_30 import HEALTH as ONE_SEED

def beam(S, P, z, y, half_width=6.0, name="Beam"):
    """A ceiling beam across the lane, for a grabber to hang from (ceilings are ground for tombs)."""
    S.box(name, (0, y + 0.2, z), (2 * half_width, 0.4, 0.5), P["Beam"], layer="Ground")


def spikes_over(L, stage, x, z):
    L.thing(stage, "Spikes", (x, 0, z), facing=False)


def lift(L, stage, x, z, rise=0.1):
    # Rising from the level's start: a later stage's lift starts down its shaft (see layouts).
    L.thing(stage, "Platform_Moving", (x, 0.3 - rise * STAGE_SECONDS * stage, z), facing=False,
            overrides=[{"component": "Movement", "fields": {"movementVector": [0, rise, 0]}}])


# Level 6: the harbour yard. Barrels by the groups, a crate of coins off the path, a warehouse door
# to shoot open, spikes on the quay's edge, a dock channel to bridge.
def level_6():
    L = LevelBuilder("Level_6", "Level 6: the harbour yard")
    L.lighting((45, 25, 0), "#FFF4E0", 0.56,
               {"skyTop": "#86C0EE", "skyHorizon": "#F2F8FF", "fogStart": 25, "fogEnd": 85, "fogDensity": 0.6})
    P = Palette("Level6", {"Floor": "#C9D3DA", "FloorTrim": "#7E8C99", "Wall": "#7FB0C9", "WallTrim": "#3F6275",
                           "Stone": "#E7DCC8", "StoneTrim": "#8F7C62", "Crate": "#E8B070", "CrateTrim": "#8E5F34",
                           "Water": "#6FBFE0", "Rope": "#D9C59A"})
    S = L.corridor(P, "Harbour", 3, GAP, gap=(GAP + BRIDGE[0], GAP + BRIDGE[1]))
    for i, (x, z) in enumerate([(-4.6, 4), (4.8, 15), (-4.8, 40), (4.5, 52), (-4.2, 75), (4.6, 84)]):
        S.crate(f"Crate {i}", (x, 0, z), P["Crate"], P["CrateTrim"], yaw=17 * i)
    for i, z in enumerate(z for z in range(0, int(2 * GAP + 20), 8) if not GAP + 25 < z < GAP + 31):
        S.box(f"Bollard {i}", (-5.4, 0.35, z), (0.4, 0.7, 0.4), P["StoneTrim"])
    S.box("Sea", (0, -0.6, 2 * GAP + 40), (60, 0.2, 30), P["Water"], collide=False)
    door_frame(S, P, GAP - 6)
    # Stage 0: a barrel among the first group, a crate of coins by the wall; then the warehouse door.
    L.thing(0, "Barrel_Explosive", (0.6, 0, 13.5), facing=False)
    L.thing(0, "Crate_Coins", (-2.8, 0, 11.5), yaw=20, facing=False)
    L.gate(0, "Door", (0, 0, GAP - 6), "door6")
    L.wave(0, 1.8, [(-4, 5.5, 1.4, 5.0), (3, 6.5, 1.4, 5.0), (0, 8.5, 1.5, 4.5)])
    # Stage 1: spikes across the quay in one enemy's way; a second barrel further back.
    spikes_over(L, 1, 1.6, 9.0)
    L.thing(1, "Barrel_Explosive", (-1.2, 0, 18.0), facing=False)
    L.wave(1, 1.9, [(8, 5.1, 1.5, 4.5), (-6, 6.8, 1.6, 4.5), (-2, 8.2, 1.5, 4.5), (2, 9.8, 1.6, 4.0)])
    # Then a dock channel across the quay: the camera waits at its edge for a bridge to grow.
    L.bridge(1, BRIDGE[0], oid="bridge6")
    # Stage 2: a crowd to thin out with the last barrel.
    L.thing(2, "Barrel_Explosive", (0.0, 0, 14.0), facing=False)
    L.wave(2, 2.0, [(-6, 5.0, 1.6, 4.5), (6, 6.4, 1.6, 4.5), (-2, 7.8, 1.7, 4.5), (2, 9.0, 1.7, 4.0),
                    (0, 10.6, 1.6, 4.0)])
    return L


# Level 7: the glasshouse. A plant monster by the way in, a ceiling grabber under a roof beam with
# its pointer, thorny patches that catch a leg; in the last bay a tap knocks the limb it strikes. The
# grabbers hang over the lane, within the enemies' reach of the camera: one held up can't strike.
def level_7():
    L = LevelBuilder("Level_7", "Level 7: the glasshouse")
    L.lighting((60, 20, 0), "#F4FFE8", 0.58,
               {"skyTop": "#A7DCC8", "skyHorizon": "#F4FFF4", "fogStart": 22, "fogEnd": 80, "fogDensity": 0.6})
    P = Palette("Level7", {"Floor": "#D8E6C6", "FloorTrim": "#8BA872", "Wall": "#BFE6E0", "WallTrim": "#5E9C94",
                           "Stone": "#F2EEDD", "StoneTrim": "#9C9378", "Beam": "#F7F7F2", "Bed": "#8C6A4F",
                           "Green": "#6DBF6A", "Bloom": "#F29CC0"})
    S = L.corridor(P, "Glasshouse", 3, GAP, wall_h=4.6)
    for i, z in enumerate(range(2, int(2 * GAP + 26), 6)):
        S.box(f"Rib L{i}", (-6.0, 2.3, z), (0.25, 4.6, 0.25), P["Beam"], collide=False)
        S.box(f"Rib R{i}", (6.0, 2.3, z), (0.25, 4.6, 0.25), P["Beam"], collide=False)
    for i, (x, z) in enumerate([(-4.5, 6), (4.5, 11), (-4.5, 40), (4.6, 47), (-4.5, 74), (4.6, 81)]):
        S.box(f"Bed {i}", (x, 0.3, z), (1.6, 0.6, 3.0), P["Bed"])
        S.box(f"Bed {i} Green", (x, 0.75, z), (1.4, 0.4, 2.8), P["Green"], collide=False)
    beam(S, P, 11.0, 4.2)
    beam(S, P, GAP + 10.0, 4.2, name="Beam 2")
    # Stage 0: the plant monster by the lane; a grabber over it with its pointer; a thorny patch.
    L.thing(0, "PlantMonster", (1.6, 0, 7.5))
    L.thing(0, "CeillingGrabber", (-0.8, 4.2, 11.0), oid="grab7a", facing=False)
    L.pointer(0, "grab7a", 3.2)
    L.thing(0, "FloorGrabber", (-1.2, 0, 10.0), facing=False)
    L.wave(0, 1.9, [(6, 5.5, 1.4, 4.5), (-4, 6.5, 1.5, 4.5), (0, 8.0, 1.5, 4.5)])
    # Stage 1: a second grabber and patch on the enemies' way.
    L.thing(1, "CeillingGrabber", (0.8, 4.2, 10.0), oid="grab7b", facing=False)
    L.pointer(1, "grab7b", 3.2)
    L.thing(1, "FloorGrabber", (1.5, 0, 12.0), facing=False)
    L.wave(1, 2.0, [(-7, 5.1, 1.5, 4.5), (7, 6.4, 1.6, 4.5), (-2, 7.8, 1.6, 4.5), (3, 9.2, 1.7, 4.0)])
    # Stage 2: the last bay, where a tap also knocks the limb it strikes.
    L.force_tool(2)
    L.thing(2, "FloorGrabber", (-1.0, 0, 10.5), facing=False)
    L.wave(2, 2.0, [(-6, 5.0, 1.6, 4.5), (6, 6.3, 1.6, 4.5), (-2, 7.6, 1.7, 4.5), (3, 8.9, 1.7, 4.0),
                    (0, 10.3, 1.6, 4.0)])
    return L


# Level 8: the old mine. A lift rising beside the track, a grabber under the timbers, a wall of
# bricks to break through, crowds of miners and a barrel off to the side of the last.
def level_8():
    L = LevelBuilder("Level_8", "Level 8: the old mine")
    L.lighting((35, 50, 0), "#FFE2B8", 0.5,
               {"skyTop": "#6F6A8C", "skyHorizon": "#D8C3B0", "fogStart": 18, "fogEnd": 70, "fogDensity": 0.7})
    P = Palette("Level8", {"Floor": "#B89A80", "FloorTrim": "#6E5643", "Wall": "#9C8676", "WallTrim": "#54443A",
                           "Stone": "#C9B8A6", "StoneTrim": "#6F5E50", "Beam": "#8A6242", "Rail": "#5A5F6B",
                           "Lamp": "#FFD98A"})
    S = L.corridor(P, "Mine", 3, GAP, wall_h=4.4)
    for i, z in enumerate(range(4, int(2 * GAP + 26), 7)):
        S.box(f"Post L{i}", (-5.6, 2.1, z), (0.4, 4.2, 0.4), P["Beam"])
        S.box(f"Post R{i}", (5.6, 2.1, z), (0.4, 4.2, 0.4), P["Beam"])
        S.box(f"Lamp {i}", (-5.3, 3.4, z), (0.2, 0.3, 0.2), P["Lamp"], collide=False)
    for side, x in (("L", -2.2), ("R", 2.2)):
        S.box(f"Rail {side}", (x, 0.04, 45), (0.12, 0.08, 100), P["Rail"], collide=False)
    door_frame(S, P, GAP - 6, opening=4.0, height=3.0)
    # Stage 0: a crowd of miners; then a wall of bricks blocks the drift.
    lift(L, 0, 3.2, 14.0)
    L.gate(0, "Wall_Section", (0, 0, GAP - 6), "wall8")
    L.wave(0, ONE_SEED, wave_rows(Stage(6, ONE_SEED, 2.4, 0.75, 3.5), 8))
    # Stage 1: a grabber under the timbers over the lane.
    beam(S, P, GAP + 11.0, 4.2, name="Beam 2")
    L.thing(1, "CeillingGrabber", (0.0, 4.2, 11.0), oid="grab8", facing=False)
    L.wave(1, ONE_SEED, wave_rows(Stage(6, ONE_SEED, 2.4, 0.75, 3.5), 9))
    # Stage 2: the foreman and his crew, a barrel by the crew.
    L.thing(2, "Barrel_Explosive", (2.6, 0, 15.5), facing=False)
    lift(L, 2, -3.4, 15.0, rise=0.08)
    L.wave(2, ONE_SEED, wave_rows(Stage(5, ONE_SEED, 2.4, 0.75, 3.5, boss=True), 10))
    return L


# Level 9: the castle gate. Heavy guards at the gate (a mass changer: a barrel's blast flings them
# less), a door to batter open, spikes in the road, a moat to bridge, a plant monster beside the boss.
def level_9():
    L = LevelBuilder("Level_9", "Level 9: the castle gate")
    L.lighting((50, -30, 0), "#FFF0DA", 0.56,
               {"skyTop": "#9FB4F0", "skyHorizon": "#FFEFE0", "fogStart": 25, "fogEnd": 90, "fogDensity": 0.6})
    P = Palette("Level9", {"Floor": "#D7D1C6", "FloorTrim": "#8A8274", "Wall": "#B7B0C4", "WallTrim": "#625B75",
                           "Stone": "#CFC7D9", "StoneTrim": "#5C5470", "Banner": "#D9566B", "Gold": "#F2C94C",
                           "Water": "#7FB6D9"})
    S = L.corridor(P, "Castle", 3, GAP, wall_h=5.0, gap=(GAP + BRIDGE[0], GAP + BRIDGE[1]))
    for i, z in enumerate(range(6, int(2 * GAP + 20), 10)):
        S.box(f"Banner L{i}", (-5.6, 3.0, z), (0.08, 1.8, 0.9), P["Banner"], collide=False)
        S.box(f"Banner R{i}", (5.6, 3.0, z), (0.08, 1.8, 0.9), P["Banner"], collide=False)
    door_frame(S, P, GAP - 6, height=3.4)
    # Stage 0: the gate's guards between two barrels; then the gate itself.
    L.thing(0, "Barrel_Explosive", (-2.2, 0, 12.5), facing=False)
    L.thing(0, "Barrel_Explosive", (2.4, 0, 14.0), facing=False)
    L.gate(0, "Door", (0, 0, GAP - 6), "door9")
    L.wave(0, 1.9, [(-6, 5.4, 1.4, 4.5), (6, 6.8, 1.4, 4.5), (-1, 8.4, 1.5, 4.5), (2, 10.0, 1.5, 4.0)])
    L.heavy(0, 2.0, [0, 1])
    # Stage 1: spikes across the road in the middle.
    spikes_over(L, 1, 0.0, 10.0)
    L.wave(1, 2.0, [(-8, 5.2, 1.5, 4.5), (8, 6.8, 1.5, 4.5), (0, 8.4, 1.6, 4.5), (-3, 10.0, 1.6, 4.0)])
    # The moat before the bailey: a bridge to grow before the boss.
    L.bridge(1, BRIDGE[0], oid="bridge9")
    # Stage 2: the boss with a plant monster at his side.
    L.thing(2, "PlantMonster", (-1.8, 0, 7.0))
    L.wave(2, 2.0, [(-6, 5.2, 1.6, 4.5), (6, 6.8, 1.6, 4.5), (2, 8.4, 1.7, 4.0),
                    (0, 11.0, 1.4, 4.5, 0.0, "boss")])
    return L


# Level 10: the market square at dusk, four stages long. Crates of coins off the stalls, a wall of
# bricks to break, thorny patches, a lift, a tap that knocks limbs, and quick crowds that come
# close together (level 9's guards are heavy and slow) before the boss at the fountain.
def level_10():
    L = LevelBuilder("Level_10", "Level 10: the market at dusk")
    L.lighting((25, 40, 0), "#FFD2A6", 0.58,
               {"skyTop": "#8F8FD6", "skyHorizon": "#FFCFA8", "fogStart": 25, "fogEnd": 90, "fogDensity": 0.6})
    P = Palette("Level10", {"Floor": "#E8C9A8", "FloorTrim": "#A87E5C", "Wall": "#F0B48A", "WallTrim": "#8C5A44",
                            "Stone": "#F3DFC6", "StoneTrim": "#9A7658", "Awning": "#E2667A", "Awning2": "#6CC3B5",
                            "Stall": "#C08A5A"})
    S = L.corridor(P, "Market", 4, GAP)
    for i, (x, z) in enumerate([(-4.6, 6), (4.6, 12), (-4.6, 42), (4.6, 50), (-4.6, 76), (4.6, 84), (-4.6, 110),
                                (4.6, 118)]):
        S.box(f"Stall {i}", (x, 0.5, z), (1.6, 1.0, 3.0), P["Stall"])
        S.box(f"Awning {i}", (x, 2.4, z), (1.9, 0.15, 3.3), P["Awning" if i % 2 else "Awning2"], collide=False)
    door_frame(S, P, GAP - 6, opening=4.0, height=3.0)
    # Stage 0: a crate of coins behind a stall, a thorny patch; then a wall to break.
    L.thing(0, "Crate_Coins", (2.8, 0, 11.5), yaw=-15, facing=False)
    L.thing(0, "FloorGrabber", (0.8, 0, 9.0), facing=False)
    L.gate(0, "Wall_Section", (0, 0, GAP - 6), "wall10")
    L.wave(0, ONE_SEED, wave_rows(Stage(4, ONE_SEED, 1.9, 1.0, 4.2), 10))
    # Stage 1: a lift rising by the stalls, another crate of coins, a patch on the way.
    lift(L, 1, -3.2, 14.0)
    L.thing(1, "Crate_Coins", (-3.4, 0, 15.0), yaw=25, facing=False)
    L.thing(1, "FloorGrabber", (-0.8, 0, 11.0), facing=False)
    L.wave(1, ONE_SEED, wave_rows(Stage(5, ONE_SEED, 2.0, 0.9, 4.2), 11))
    # Stage 2: a crowd in a hurry; a tap knocks them back.
    L.force_tool(2)
    L.thing(2, "Barrel_Explosive", (0.8, 0, 13.5), facing=False)
    L.wave(2, ONE_SEED, wave_rows(Stage(6, ONE_SEED, 2.0, 0.85, 4.0), 12))
    # Stage 3: the boss at the fountain.
    S.box("Fountain", (4.2, 0.4, 3 * GAP + 6), (2.4, 0.8, 2.4), P["Stone"])
    L.wave(3, ONE_SEED, wave_rows(Stage(5, ONE_SEED, 1.9, 0.9, 4.2, boss=True), 13))
    return L


LEVELS = [level_6, level_7, level_8, level_9, level_10]
