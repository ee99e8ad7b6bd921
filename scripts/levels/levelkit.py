"""Building blocks for the level scenes: lit boxes with darker trim, floors, walls, steps, ramps,
set-piece templates, lights, the camera on its dolly track, the game objects and the stage groups.

A level is described in world coordinates (metres, Y up, +Z forward) by a function in
make_levels.py; LevelBuilder turns it into the scene file the game reads."""

import json
import math
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# Layers (assets/project.json). Floors and ceilings are "Ground": tomb trees grow on it.
GROUND = "Ground"
WALL = "Wall"
# What the aiming ray and the growing vines can strike.
SHOOT_LAYERS = ["Default", GROUND, WALL, "LegGrabber", "Ragdoll", "Enemy", "Destructible", "Barrel"]
TOMB_LAYERS = [GROUND]
# Seconds between two seeds. Health grows by half each time the player goes round all the levels,
# so the gun must keep up with enemies that need two or three seeds on later rounds.
SHOOT_COOLDOWN = 0.6

EYE_HEIGHT = 1.6
# A boss takes this many times the health of its level's other enemies (and is 1.4 times larger).
BOSS_TOUGHER = 2.2


def r3(v):
    return [round(float(x), 3) for x in v]


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(data, indent=1)
    with open(path, "w") as f:
        f.write(text + "\n")


def material_file(name, color, note=None):
    data = {"shader": "Lit", "colors": {"_Color": color}}
    if note:
        data = {"_note": note, **data}
    write_json(os.path.join(ASSETS, "materials", name + ".json"), data)


# The player's death as its animator plays it: the red edge closes in (Score), TRY AGAIN pops up and
# the camera is knocked back and tilted (NextScene). The level reloads 1 s later.
PLAYER_DEATH_CLIPS = [
    {"type": "AnimatorClip", "fields": {"parameter": "Score", "when": "Bool", "value": 1, "child": "DeathScreen/Edge",
                                        "channel": "LocalScale", "to": [1, 1, 1], "duration": 0.18, "ease": "OutQuad"}},
    {"type": "AnimatorClip", "fields": {"parameter": "NextScene", "child": "DeathScreen/TryAgain",
                                        "channel": "LocalScale", "to": [1, 1, 1], "duration": 0.4, "ease": "OutBack"}},
    {"type": "AnimatorClip", "fields": {"parameter": "NextScene", "target": {"ref": "camera"}, "channel": "LocalPosition",
                                        "to": [0.05, 0.12, -0.55], "duration": 0.3, "ease": "OutQuad"}},
    {"type": "AnimatorClip", "fields": {"parameter": "NextScene", "target": {"ref": "camera"}, "channel": "LocalRotation",
                                        "to": [-2, 4, 14], "duration": 0.45, "ease": "OutBack"}},
]


class Palette:
    """A level's colour key: named roles -> material names, written as material files."""

    def __init__(self, prefix, colors):
        self.names = {}
        for role, color in colors.items():
            name = f"{prefix}_{role}"
            material_file(name, color)
            self.names[role] = name

    def __getitem__(self, role):
        return self.names[role]


def yaw_dir(yaw_deg):
    a = math.radians(yaw_deg)
    return (math.sin(a), 0.0, math.cos(a))


def add(a, b, k=1.0):
    return tuple(x + k * y for x, y in zip(a, b))


class Group:
    """Objects under one parent entry (a scene root or a child list)."""

    def __init__(self, builder, children, fixed=False):
        self.b = builder
        self.children = children
        self.fixed = fixed

    # The same place, for things given where they end up after the stages are spread apart.
    def after_spread(self):
        return Group(self.b, self.children, fixed=True)

    def obj(self, name, pos=(0, 0, 0), rot=None, scale=None, layer=None, components=None, children=None,
            oid=None, active=None, tag=None):
        o = {"name": name}
        if oid:
            o = {"id": oid, **o}
        if tag:
            o["tag"] = tag
        if layer:
            o["layer"] = layer
        if active is not None:
            o["active"] = active
        o["position"] = r3(pos)
        if rot and any(abs(x) > 1e-9 for x in rot):
            o["rotation"] = r3(rot)
        if scale is not None:
            o["scale"] = r3(scale) if isinstance(scale, (list, tuple)) else round(scale, 3)
        if components:
            o["components"] = components
        if children is not None:
            o["children"] = children
        return self._add(o)

    def _add(self, o):
        # Objects placed after the spread keep their place when the stages move apart.
        if self.fixed:
            o["_spread"] = False
        self.children.append(o)
        return o

    def group(self, name, pos=(0, 0, 0), yaw=0.0):
        o = self.obj(name, pos, rot=(0, yaw, 0), children=[])
        return Group(self.b, o["children"])

    # A lit box; with a static collider unless collide is False.
    def box(self, name, center, size, mat, rot=None, layer=WALL, collide=True, shadows=True):
        comps = [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": mat}}]
        if not shadows:
            comps[0]["fields"]["castShadows"] = False
        if collide:
            comps.append({"type": "BoxCollider"})
        return self.obj(name, center, rot=rot, scale=size, layer=layer if collide else None, components=comps)

    def mesh(self, name, mesh, center, size, mat, rot=None, collider=None, layer=WALL):
        comps = [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": mat}}]
        if collider:
            comps.append({"type": collider})
        return self.obj(name, center, rot=rot, scale=size, layer=layer if collider else None, components=comps)

    # A floor slab whose top is at `top`; x0..x1 by z0..z1, with a darker border along its edges.
    def floor(self, name, x0, x1, z0, z1, top, mat, border=None, thick=0.4, border_w=0.25, edges="lrfb"):
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        w, d = x1 - x0, z1 - z0
        self.box(name, (cx, top - thick / 2, cz), (w, thick, d), mat, layer=GROUND)
        if border:
            t = 0.03
            y = top - thick / 2 + t / 2 + 0.005
            s = (border_w, thick + t, d)
            if "l" in edges:
                self.box(name + " Edge L", (x0 + border_w / 2, y, cz), s, border, collide=False)
            if "r" in edges:
                self.box(name + " Edge R", (x1 - border_w / 2, y, cz), s, border, collide=False)
            s = (w, thick + t, border_w)
            if "f" in edges:
                self.box(name + " Edge F", (cx, y, z0 + border_w / 2), s, border, collide=False)
            if "b" in edges:
                self.box(name + " Edge B", (cx, y, z1 - border_w / 2), s, border, collide=False)

    # Tiles: darker strips across a floor every `every` metres (no colliders; vines grow over them).
    def floor_lines(self, name, x0, x1, z0, z1, top, mat, every=2.0, width=0.08, along="z"):
        n = 0
        if along == "z":
            # Laid out where the floor ends up, so that a floor stretched across a cut keeps even tiles.
            g = self
            if not self.fixed:
                z0, z1, g = self.b.zmap(z0), self.b.zmap(z1), self.after_spread()
            z = z0 + every
            while z < z1 - 1e-6:
                g.box(f"{name} {n}", ((x0 + x1) / 2, top + 0.004, z), (x1 - x0, 0.012, width), mat,
                         collide=False, shadows=False)
                z += every
                n += 1
        else:
            x = x0 + every
            while x < x1 - 1e-6:
                self.box(f"{name} {n}", (x, top + 0.004, (z0 + z1) / 2), (width, 0.012, z1 - z0), mat,
                         collide=False, shadows=False)
                x += every
                n += 1

    # A wall from its base centre, with a darker cap on top and a skirting at its foot.
    def wall(self, name, base, size, mat, trim=None, rot=None, cap=0.16, skirting=True):
        x, y, z = base
        w, h, d = size
        self.box(name, (x, y + h / 2, z), size, mat, rot=rot)
        if trim:
            g = self.group(name + " Trim", (x, y, z), yaw=(rot or (0, 0, 0))[1]) if rot else None
            tgt = g if g else self
            ox, oz = (0, 0) if g else (x, z)
            oy = 0 if g else y
            tgt.box(name + " Cap", (ox, oy + h + cap / 2 - 0.02, oz), (w + 0.1, cap, d + 0.1), trim, collide=False)
            if skirting:
                tgt.box(name + " Skirting", (ox, oy + 0.1, oz), (w + 0.06, 0.2, d + 0.06), trim, collide=False)

    # Steps climbing from `rise0` to `rise1` along +Z (or -Z with direction -1), full width x0..x1.
    # Each riser is at most 0.3 so walkers climb them.
    def steps(self, name, x0, x1, z_start, depth, y0, y1, mat, trim=None, direction=1, count=None):
        n = count or max(1, math.ceil(abs(y1 - y0) / 0.3 - 1e-6))
        dy = (y1 - y0) / n
        for i in range(n):
            top = y0 + dy * (i + 1)
            za = z_start + direction * depth * i
            zb = za + direction * depth
            zlo, zhi = min(za, zb), max(za, zb)
            # Each step is a block down to the lower floor, so no gap shows under it.
            base = min(y0, y1) - 0.4
            self.box(f"{name} {i}", ((x0 + x1) / 2, (top + base) / 2, (zlo + zhi) / 2),
                     (x1 - x0, top - base, zhi - zlo), mat, layer=GROUND)
            if trim:
                nose = zlo if (direction > 0) == (dy > 0) else zhi
                self.box(f"{name} {i} Nose", ((x0 + x1) / 2, top - 0.03, nose), (x1 - x0 + 0.02, 0.08, 0.12), trim,
                         collide=False)

    # A ramp: a tilted slab from (z0, y0) to (z1, y1) across x0..x1, with side kerbs.
    def ramp(self, name, x0, x1, z0, y0, z1, y1, mat, trim=None, thick=0.3):
        run, rise = z1 - z0, y1 - y0
        length = math.hypot(run, rise)
        pitch = -math.degrees(math.atan2(rise, run))  # positive pitch turns +Z down
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        cy = (y0 + y1) / 2
        # Shift down by half the thickness along the slab's normal so its top runs through the ends.
        nx = math.sin(math.radians(-pitch))
        ny = math.cos(math.radians(-pitch))
        c = (cx, cy - ny * thick / 2, cz + nx * thick / 2)
        self.box(name, c, (x1 - x0, thick, length + 0.02), mat, rot=(pitch, 0, 0), layer=GROUND)
        if trim:
            for side, x in (("L", x0 - 0.1), ("R", x1 + 0.1)):
                self.box(f"{name} Kerb {side}", (x, cy + 0.05, cz), (0.2, 0.3, length), trim, rot=(pitch, 0, 0))

    # Scenery out of reach: a house block with a pitched roof (no colliders).
    def house(self, name, x, z, w, d, h, wall, roof, trim=None, base=0.0, yaw=0.0, ridge_along_x=True):
        g = self.group(name, (x, base, z), yaw)
        g.box("Walls", (0, h / 2, 0), (w, h, d), wall, collide=False)
        if trim:
            g.box("Eaves", (0, h + 0.05, 0), (w + 0.3, 0.12, d + 0.3), trim, collide=False)
        span = d if ridge_along_x else w
        length = w if ridge_along_x else d
        pitch = 32.0
        half = span / 2 + 0.25
        slab = half / math.cos(math.radians(pitch))
        rise = half * math.tan(math.radians(pitch))
        for side in (-1, 1):
            if ridge_along_x:
                g.box(f"Roof {side}", (0, h + rise / 2 + 0.05, side * half / 2), (length + 0.4, 0.18, slab), roof,
                      rot=(side * pitch, 0, 0), collide=False)
            else:
                g.box(f"Roof {side}", (side * half / 2, h + rise / 2 + 0.05, 0), (slab, 0.18, length + 0.4), roof,
                      rot=(0, 0, -side * pitch), collide=False)

    # A round-topped tree or a cypress (cone) out of reach.
    def tree(self, name, x, z, h, leaf, trunk="TreeTrunk", base=0.0, cypress=False):
        g = self.group(name, (x, base, z))
        g.mesh("Trunk", "Cylinder", (0, h * 0.2, 0), (0.3, h * 0.2, 0.3), trunk)
        if cypress:
            g.mesh("Crown", "Cone", (0, h * 0.25, 0), (h * 0.32, h * 0.8, h * 0.32), leaf)
        else:
            g.mesh("Crown", "Sphere", (0, h * 0.62, 0), (h * 0.55, h * 0.5, h * 0.55), leaf)

    def template(self, template, name, pos, yaw=0.0, scale=None, overrides=None, oid=None):
        o = {"template": template, "name": name}
        if oid:
            o = {"id": oid, **o}
        o["position"] = r3(pos)
        if abs(yaw) > 1e-9:
            o["rotation"] = [0, round(yaw, 3), 0]
        if scale is not None:
            o["scale"] = round(scale, 3)
        if overrides:
            o["overrides"] = overrides
        return self._add(o)

    # Set pieces (assets/templates/Set_*.json) in a level's colours.
    def pillar(self, name, pos, body, trim, scale=1.0, yaw=0.0):
        return self.template("Set_Pillar", name, pos, yaw, scale, [
            mat_override("Shaft", body), mat_override("Base", trim), mat_override("Cap", trim)])

    def arch(self, name, pos, body, trim, scale=1.0, yaw=0.0):
        return self.template("Set_Arch", name, pos, yaw, scale, [
            mat_override("Left/Pier", body), mat_override("Right/Pier", body), mat_override("Lintel/Beam", body),
            mat_override("Keystone", trim), mat_override("Left/Foot", trim), mat_override("Right/Foot", trim),
            mat_override("Left/Capital", trim), mat_override("Right/Capital", trim),
            mat_override("Lintel/Rim", trim)])

    def crate(self, name, pos, body, frame, scale=1.0, yaw=0.0):
        return self.template("Set_Crate", name, pos, yaw, scale, [mat_override("Body", body)] + [
            mat_override(f"Frame {i}", frame) for i in range(8)])

    def planter(self, name, pos, body, trim, scale=1.0, yaw=0.0):
        return self.template("Set_Planter", name, pos, yaw, scale, [
            mat_override("Pot", body), mat_override("Rim", trim)])


def mat_override(path, mat):
    return {"path": path, "component": "MeshRenderer", "fields": {"material": mat}}


class LevelBuilder:
    def __init__(self, name, title):
        self.name = name
        self.title = title
        self.objects = []
        self.root = Group(self, self.objects)
        self.stops = []  # (position at eye height, yaw)
        self.stages = []  # lists of enemy placements
        self.cuts = []  # (z, dz): the set beyond z moves dz further on (see spread())
        self.stage_things = {}  # stage: world objects kept under the stage's root
        self.stage_comps = {}  # stage: components on the stage's root
        self.world_objects = {}  # stage: template names of the world objects the stage holds

    def spread(self, *cuts):
        """Moves the stages apart after the set is drawn: everything beyond each cut z moves on by
        dz, long floors and walls across a cut stretch. A stage's enemies die where they are shot,
        up to 25 units ahead of its stop, and grow tomb trees there: the next stop must lie beyond
        them, or the trees stand in front of the camera. Call before the stops."""
        self.cuts = sorted(cuts)

    def zmap(self, z):
        return z + sum(dz for cz, dz in self.cuts if z >= cz)

    def _spread_object(self, o):
        pos = o.get("position")
        if o.pop("_spread", True) is False or not pos or not self.cuts:
            return
        rot = o.get("rotation", [0, 0, 0])
        scale = o.get("scale")
        # Long axis-aligned boxes stretch across a cut; everything else keeps its size and moves.
        if isinstance(scale, list) and scale[2] > 2.5 and "template" not in o and all(abs(r) < 1e-6 for r in rot):
            z0, z1 = self.zmap(pos[2] - scale[2] / 2), self.zmap(pos[2] + scale[2] / 2)
            pos[2], scale[2] = round((z0 + z1) / 2, 3), round(z1 - z0, 3)
        else:
            pos[2] = round(self.zmap(pos[2]), 3)

    def set_root(self, name):
        o = self.root.obj(name, children=[])
        return Group(self, o["children"])

    def corridor(self, P, name, stages, every, tail=26.0, half_width=6.0, wall_h=3.4, gap=None):
        """A straight level's stops, `every` apart along +Z, and its set: a long floor from behind the
        first stop to `tail` beyond the last, walls either side and a wall at the far end. With `gap`
        (z0, z1) the floor stops across that span, over water, for a vine bridge to cross. P's roles:
        Floor, FloorTrim, Wall, WallTrim, and Water with a gap."""
        for k in range(stages):
            self.stop((0, 0, k * every))
        length = (stages - 1) * every + tail
        S = self.set_root(name)
        spans = [(-6, gap[0]), (gap[1], length)] if gap else [(-6, length)]
        for i, (z0, z1) in enumerate(spans):
            tag = f" {i}" if gap else ""
            S.floor("Floor" + tag, -half_width, half_width, z0, z1, 0, P["Floor"], P["FloorTrim"], border_w=0.4)
            S.floor_lines("Floor Lines" + tag, -half_width + 0.4, half_width - 0.4, z0, z1, 0, P["FloorTrim"],
                          every=3.0)
        if gap:
            mid, span = (gap[0] + gap[1]) / 2, gap[1] - gap[0]
            S.box("Gap Water", (0, -1.5, mid), (2 * half_width, 0.2, span + 0.4), P["Water"], collide=False)
            for end, z in (("Near", gap[0] - 0.15), ("Far", gap[1] + 0.15)):
                S.box(f"Gap {end} Bank", (0, -0.8, z), (2 * half_width, 1.6, 0.3), P["FloorTrim"], collide=False)
            for side, sx in (("L", -1), ("R", 1)):
                S.box(f"Gap Side {side}", (sx * (half_width + 0.15), -0.8, mid), (0.3, 1.6, span), P["FloorTrim"],
                      collide=False)
        for side, sx in (("L", -1), ("R", 1)):
            S.wall(f"Wall {side}", (sx * (half_width + 0.3), 0, (length - 6) / 2), (0.6, wall_h, length + 6),
                   P["Wall"], P["WallTrim"])
        S.wall("Wall Back", (0, 0, length + 0.3), (2 * half_width + 1.2, wall_h + 1, 0.6), P["Wall"], P["WallTrim"])
        S.wall("Wall Behind", (0, 0, -6.3), (2 * half_width + 1.2, wall_h, 0.6), P["Wall"], P["WallTrim"])
        return S

    def stop(self, floor_pos, yaw=0.0):
        x, y, z = floor_pos
        self.stops.append(((x, y + EYE_HEIGHT, self.zmap(z)), yaw))

    def wave(self, stage, health, rows):
        """A stage's enemies by when they arrive: each row is (bearing in degrees from the camera's
        heading, seconds from the stage's start until it stands at its stopping distance, speed,
        stopping distance[, floor height[, "boss"]]). It starts stop + speed x arrival away.
        Arrivals spread out in time are what keeps a stage fair: an enemy that stands still winds up
        for 2 s, and the gun fires once a second."""
        for row in rows:
            bearing, arrive, speed, stop = row[:4]
            y = row[4] if len(row) > 4 else 0.0
            boss = len(row) > 5 and row[5] == "boss"
            d = stop + speed * arrive
            assert 12.0 <= d <= 25.0, f"{self.name} stage {stage}: starts {d:.1f} away"
            a = math.radians(bearing)
            hp = health * BOSS_TOUGHER if boss else health
            self.enemy(stage, (d * math.sin(a), y, d * math.cos(a)), speed, stop, round(hp, 2), boss=boss,
                       arrive=arrive)

    def enemy(self, stage, local, speed, stop, health, boss=False, arrive=None):
        """An enemy of `stage`, placed in the frame of its stage's stop: local (x, y, z) with +Z ahead."""
        while len(self.stages) <= stage:
            self.stages.append([])
        sp = self.stops[stage][0]
        (wx, floor_y, wz), _ = self.at_stop(stage, local)
        x, _, z = local
        face = math.degrees(math.atan2(sp[0] - wx, sp[2] - wz))
        self.stages[stage].append({"pos": (wx, floor_y, wz), "yaw": face, "speed": speed, "stop": stop,
                                   "health": health, "boss": boss, "dist": math.hypot(x, z),
                                   "arrive": arrive})

    def at_stop(self, stage, local):
        """World position and facing (towards the camera) of `local` in the frame of a stage's stop."""
        (sp, yaw) = self.stops[stage]
        a = math.radians(yaw)
        x, y, z = local
        wx = sp[0] + x * math.cos(a) + z * math.sin(a)
        wz = sp[2] - x * math.sin(a) + z * math.cos(a)
        return (wx, sp[1] - EYE_HEIGHT + y, wz), yaw

    def thing(self, stage, template, local, yaw=0.0, name=None, oid=None, overrides=None, facing=True):
        """A world object of a stage (barrel, crate, plant monster, grabber, spikes, ...), placed in the
        frame of the stage's stop and kept under the stage's root: the stage controller arms the plant
        monsters it finds there, and the object goes when the stage's root is switched off."""
        pos, stop_yaw = self.at_stop(stage, local)
        o = {"template": template, "name": name or template}
        if oid:
            o = {"id": oid, **o}
        o["position"] = r3(pos)
        turn = (stop_yaw + 180 if facing else stop_yaw) + yaw
        if abs(turn % 360) > 1e-9:
            o["rotation"] = [0, round(turn % 360, 3), 0]
        if overrides:
            o["overrides"] = overrides
        self.stage_things.setdefault(stage, []).append(o)
        self.world_objects.setdefault(stage, []).append(template)
        return o

    def gate(self, stage, template, local, oid):
        """A door or wall the stage asks the player to shoot open: once the stage's enemies are gone,
        the stage's events start an interactible object that waits for it to break, then moves on."""
        self.thing(stage, template, local, oid=oid, facing=False)
        waiter = f"{oid}Waiter"
        self.stage_things[stage].append({
            "id": waiter, "name": f"{template} Waiter", "components": [{
                "type": "InteractibleObject", "enabled": False,
                "fields": {"triggerObjects": [{"ref": oid, "component": "DestructibleObject"}]}}]})
        self.stage_comps.setdefault(stage, []).append({
            "type": "InterStageEvents",
            "fields": {"scriptsToRun": [{"ref": waiter, "component": "InteractibleObject"}]}})

    def bridge(self, stage, local_z, wait=4.0, oid=None):
        """A vine bridge (assets/templates/Bridge_Vine.json) across a gap that starts `local_z` ahead of
        the stage's stop: once the stage is clear the camera goes to `wait` units before the gap and
        waits there until the player has struck the bridge's points and the deck has grown."""
        pos, yaw = self.at_stop(stage, (0, 0, local_z))
        at = self.path_position_at(add(pos, yaw_dir(yaw), -wait))
        over = [{"component": "VineBridge", "fields": {"dollyPos": round(at, 4)}}]
        return self.thing(stage, "Bridge_Vine", (0, 0, local_z), oid=oid, overrides=over, facing=False)

    def path_position_at(self, p):
        """The path position of the track point nearest `p`, on the track as DollyTrack draws it."""
        pts = self.track_waypoints()
        n = len(pts)
        best, best_d = 0.0, float("inf")
        steps = (n - 1) * 2000
        for k in range(steps + 1):
            s = (n - 1) * k / steps
            d = math.dist(track_point(pts, s), p)
            if d < best_d:
                best, best_d = s, d
        return best

    def pointer(self, stage, grabber_oid, hand_height):
        """An onboarding arrow under a ceiling grabber of the stage, turned over to point up at it (first
        levels only). The pointer puts its arm at `vector` every frame, so that is the grabber's place."""
        grabber = next(o for o in self.stage_things[stage] if o.get("id") == grabber_oid)
        gx, gy, gz = grabber["position"]
        over = [{"component": "Pointer", "fields": {"grabber": {"ref": grabber_oid, "component": "CeillingGrabber"},
                                                    "vector": r3((gx, gy, gz))}},
                {"path": "Arm/Hand", "position": [0, hand_height, 0], "rotation": [180, 0, 0]}]
        o = self.thing(stage, "Pointer", (0, 0, 0), name=f"Pointer {grabber_oid}", overrides=over)
        o["position"] = r3((gx, self.stops[stage][0][1] - EYE_HEIGHT, gz))

    def coin_crate(self, stage, local, yaw=0.0, oid=None, pointer=False):
        """A crate of coins off the lane. With `pointer`, its coin box is a copy of its own placed in
        the crate (the crate's is switched off), so that a pointer can name it and stand over it."""
        if not pointer:
            return self.thing(stage, "Crate_Coins", local, yaw=yaw, oid=oid, facing=False)
        box = f"{oid}Box"
        over = [{"path": "CoinBox", "active": False},
                {"component": "DestructibleObject",
                 "fields": {"scriptsToRunOnDestroy": [{"ref": box, "component": "CoinBox"}]}}]
        crate = self.thing(stage, "Crate_Coins", local, yaw=yaw, oid=oid, overrides=over, facing=False)
        crate["children"] = [{"id": box, "template": "CoinBox", "name": "CoinBox", "position": [0, 0.05, 0]}]
        cx, cy, cz = crate["position"]
        over = [{"component": "Pointer", "fields": {"coinBox": {"ref": box, "component": "CoinBox"},
                                                    "vector": r3((cx, cy, cz))}},
                {"path": "Arm/Hand", "position": [0, cy + 1.8, 0]}]
        o = self.thing(stage, "Pointer", (0, 0, 0), name=f"Pointer {oid}", overrides=over)
        o["position"] = r3((cx, cy, cz))
        return crate

    def heavy(self, stage, mass, which):
        """Enemies `which` (by order of arrival) of a stage weigh `mass` times as much: a mass changer
        over them, so barrels and taps fling them less."""
        for i in which:
            self.stages[stage][i]["heavy"] = mass
        self.world_objects.setdefault(stage, []).append("MassChanger")

    def force_tool(self, stage):
        """While the stage's root is on, a tap also knocks the ragdoll limb under the finger."""
        self.stage_things.setdefault(stage, []).append(
            {"name": "ForceApplier", "components": [{"type": "ForceApplier", "fields": {"layerAffect": ["Ragdoll"]}}]})
        self.world_objects.setdefault(stage, []).append("ForceApplier")

    # The track: each stop with a handle waypoint before and after it along its heading, so that the
    # camera faces the stage's heading when it stands there. The handles stand a third of the way to
    # the neighbouring stops, so a move glides at an even pace. Stop k sits at path position 3k.
    def track_waypoints(self, last_handle=2.0):
        pts = []
        for k, (p, yaw) in enumerate(self.stops):
            d = yaw_dir(yaw)
            if k > 0:
                pts.append(add(p, d, -math.dist(p, self.stops[k - 1][0]) / 3))
            pts.append(p)
            ahead = math.dist(p, self.stops[k + 1][0]) / 3 if k + 1 < len(self.stops) else last_handle
            pts.append(add(p, d, ahead))
        return pts

    def path_positions(self):
        return [3.0 * k for k in range(1, len(self.stops))]

    def lighting(self, sun_rot, sun_color, sun_intensity, env):
        self.root.obj("Sun", rot=sun_rot, components=[
            {"type": "DirectionalLight", "fields": {"color": sun_color, "intensity": sun_intensity,
                                                    "shadowStrength": 0.55, "shadowDistance": 32}}])
        self.root.obj("Environment", components=[{"type": "Environment", "fields": env}])

    def build(self, win_colors, enemy_template_ready=True):
        objs = []
        # The interface first, so that it has registered when the stage controller starts.
        objs.append({"id": "ui", "template": "LevelUI", "name": "LevelUI"})
        head = self.objects[:2]  # sun, environment
        objs.extend(head)
        waypoints = self.track_waypoints()
        objs.append({"id": "track", "name": "DollyTrack",
                     "components": [{"type": "DollyTrack", "fields": {"waypoints": [r3(p) for p in waypoints]}}]})
        objs.append({
            "id": "rig", "name": "CameraRig", "position": r3(waypoints[0]),
            "components": [{"type": "DollyCart", "fields": {"track": {"ref": "track", "component": "DollyTrack"},
                                                            "alignToPath": True}}],
            "children": [{
                "id": "camera", "name": "Camera", "tag": "MainCamera", "rotation": [7, 0, 0],
                "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 150}}],
                "children": [{"id": "gun", "template": "SeedGun", "name": "SeedGun",
                              "position": [0.2, -0.27, 0.55]}]}]})
        objs.append({"id": "vines", "name": "VineHolder"})

        # The win effect: confetti bursts ahead of the last stop, shown by the stage controller.
        (lp, lyaw) = self.stops[-1]
        ahead = add(lp, yaw_dir(lyaw), 5.0)
        bursts = []
        for i, (dx, c) in enumerate(zip((-1.6, 0.0, 1.6), win_colors)):
            bursts.append({"name": f"Burst {i}", "position": r3((dx, 0, 0)), "rotation": [-70, 0, 0], "components": [
                {"type": "ParticleSystem", "fields": {
                    "playOnAwake": True, "burstCount": 60, "startLifetime": 1.6, "startSpeed": 7,
                    "speedVariation": 0.4, "startSize": 0.14, "endSize": 0.05, "startColor": c,
                    "endColor": c[:7] + "00", "gravityModifier": 0.35, "spreadAngle": 40, "maxParticles": 120}}]})
        objs.append({"id": "winFX", "name": "WinFX", "active": False, "position": r3((ahead[0], ahead[1] - 1.0, ahead[2])),
                     "rotation": [0, round(lyaw, 3), 0], "children": bursts})

        stage_ids = [f"stage{k}" for k in range(len(self.stops))]
        objs.append({"id": "stages", "name": "StageController", "components": [{
            "type": "StageController", "fields": {
                "stageEnemies": [{"ref": s} for s in stage_ids],
                "stagePathPositions": self.path_positions(),
                "vcam": {"ref": "rig"},
                "winFX": {"ref": "winFX"}}}]})
        objs.append({"id": "shooter", "name": "Shooter", "components": [{
            "type": "ProjectileShooter", "fields": {
                "projectile": "Projectile", "shootVelocity": 40, "shootingCooldown": SHOOT_COOLDOWN,
                "layer": SHOOT_LAYERS,
                "vineHolder": {"ref": "vines"}, "pistol": {"ref": "gun"}}}]})
        objs.append({"id": "time", "name": "TimeManager", "components": [{"type": "TimeManager"}]})
        objs.append({"id": "player", "name": "Player", "position": r3(add(self.stops[0][0], (0, -EYE_HEIGHT, 0))),
                     "components": [{"type": "Animator"}, {"type": "PlayerController"}] + PLAYER_DEATH_CLIPS,
                     "children": [{"id": "deathScreen", "template": "DeathScreen", "name": "DeathScreen"}]})

        for k, stage in enumerate(self.stages[:-1]):
            gap = math.dist(self.stops[k + 1][0], self.stops[k][0])
            far = max(e["dist"] for e in stage)
            assert gap > far + 1.0, f"{self.name}: stop {k + 1} is {gap:.1f} on, inside stage {k} ({far:.1f})"
        for set_root in self.objects[2:]:  # the set
            for o in set_root.get("children", []):
                self._spread_object(o)
        objs.extend(self.objects[2:])

        for k, sid in enumerate(stage_ids):
            children = []
            if enemy_template_ready and k < len(self.stages):
                heavy = []
                for i, e in enumerate(self.stages[k]):
                    (heavy if e.get("heavy") else children).append(enemy_entry(e, i))
                if heavy:
                    mass = max(e.get("heavy", 0) for e in self.stages[k])
                    children.append({"name": "Heavy", "components": [
                        {"type": "MassChanger", "fields": {"massMult": mass}}], "children": heavy})
            children.extend(self.stage_things.get(k, []))
            entry = {"id": sid, "name": f"Stage {k}", "children": children}
            if k in self.stage_comps:
                entry["components"] = self.stage_comps[k]
            objs.append(entry)

        data = {"version": 1, "_note": f"{self.title}. Generated by scripts/levels/make_levels.py; edit there and "
                                       "run it again.", "objects": objs}
        write_json(os.path.join(ASSETS, "scenes", self.name + ".json"), data)


def track_point(pts, s):
    """The point at path position `s` of a track through `pts`: a centripetal Catmull-Rom curve whose
    ends mirror their neighbours, as DollyTrack draws it."""
    n = len(pts)
    i = max(0, min(int(math.floor(s)), n - 2))
    t = s - i

    def at(k):
        if k < 0:
            return add(pts[0], add(pts[0], pts[1], -1))
        if k >= n:
            return add(pts[-1], add(pts[-1], pts[-2], -1))
        return pts[k]

    p0, p1, p2, p3 = at(i - 1), at(i), at(i + 1), at(i + 2)

    def knot(a, b):
        return max(math.sqrt(math.dist(a, b)), 1e-4)

    d01, d12, d23 = knot(p0, p1), knot(p1, p2), knot(p2, p3)
    m1 = [c - b + d12 * ((b - a) / d01 - (c - a) / (d01 + d12)) for a, b, c in zip(p0, p1, p2)]
    m2 = [c - b + d12 * ((d - c) / d23 - (d - b) / (d12 + d23)) for b, c, d in zip(p1, p2, p3)]
    h00, h10, h01, h11 = 2 * t ** 3 - 3 * t * t + 1, t ** 3 - 2 * t * t + t, -2 * t ** 3 + 3 * t * t, t ** 3 - t * t
    return tuple(h00 * b + h10 * u + h01 * c + h11 * v for b, c, u, v in zip(p1, p2, m1, m2))


def enemy_entry(e, i):
    fields = {"health": e["health"], "tombGrowLayer": TOMB_LAYERS}
    over = [{"component": "EnemyController", "fields": fields},
            {"component": "WalkControl", "fields": {"speed": e["speed"], "stoppingDistance": e["stop"]}}]
    return {"template": "Boss" if e["boss"] else "Enemy", "name": ("Boss" if e["boss"] else f"Enemy {i}"),
            "position": r3(e["pos"]), "rotation": [0, round(e["yaw"], 2), 0], "overrides": over}
