"""What the two levels built for tests share (TestLevel, by make_test_level.py, and ObjectsLevel, by
scripts/worldobjects/make_world_objects.py): the level's fixed objects, the walled sand lane and its
boxes, and enemies that walk at the camera."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "levels"))
from levelkit import EYE_HEIGHT as EYE, SHOOT_LAYERS  # noqa: E402,F401  (EYE is for the level scripts)


def box(name, center, size, material, layer="Wall", r3=list):
    """A lit box with a collider; `r3` rounds the numbers (ObjectsLevel writes them rounded)."""
    return {"name": name, "layer": layer, "position": r3(center), "scale": r3(size),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": material}},
                           {"type": "BoxCollider"}]}


def enemy(name, x, z, template="Enemy", speed=1.8):
    return {"template": template, "name": name, "position": [x, 0, z], "rotation": [0, 180, 0],
            "overrides": [{"component": "EnemyController", "fields": {"tombGrowLayer": ["Ground"]}},
                          {"component": "WalkControl", "fields": {"speed": speed, "stoppingDistance": 4.5}}]}


def rig(track, stages, path_positions, win_z, player_z, player_fields=None):
    """The interface, light, sky, the camera on its dolly track with the seed gun, the vine holder,
    the win burst at `win_z`, the stage controller over `stages` (ids), the shooter, the time manager
    and the player at `player_z`."""
    player = {"type": "PlayerController"}
    if player_fields:
        player["fields"] = player_fields
    return [
        # The interface first: it registers before the stage controller starts.
        {"id": "ui", "template": "LevelUI", "name": "LevelUI"},
        {"name": "Sun", "rotation": [50, 30, 0], "components": [
            {"type": "DirectionalLight", "fields": {"color": "#FFF1D6", "intensity": 0.55}}]},
        {"name": "Environment", "components": [
            {"type": "Environment", "fields": {"skyTop": "#8CC4F2", "skyHorizon": "#FFF6E6",
                                               "fogStart": 25, "fogEnd": 80}}]},
        {"id": "track", "name": "DollyTrack", "components": [{"type": "DollyTrack", "fields": {"waypoints": track}}]},
        {"id": "rig", "name": "CameraRig", "position": track[0], "components": [
            {"type": "DollyCart", "fields": {"track": {"ref": "track", "component": "DollyTrack"},
                                             "alignToPath": True}}],
         "children": [{"id": "camera", "name": "Camera", "tag": "MainCamera", "rotation": [7, 0, 0],
                       "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 150}}],
                       "children": [{"id": "gun", "template": "SeedGun", "name": "SeedGun",
                                     "position": [0.11, -0.2, 0.5]}]}]},
        {"id": "vines", "name": "VineHolder"},
        {"id": "winFX", "name": "WinFX", "active": False, "position": [0, 0.6, win_z], "rotation": [-70, 0, 0],
         "components": [{"type": "ParticleSystem", "fields": {
             "playOnAwake": True, "burstCount": 80, "startLifetime": 1.6, "startSpeed": 7, "startSize": 0.14,
             "endSize": 0.05, "startColor": "#FFD34E", "endColor": "#FF7FA800", "gravityModifier": 0.35,
             "spreadAngle": 40, "maxParticles": 120}}]},
        {"id": "stages", "name": "StageController", "components": [{"type": "StageController", "fields": {
            "stageEnemies": [{"ref": s} for s in stages],
            "stagePathPositions": path_positions,
            "vcam": {"ref": "rig"},
            "winFX": {"ref": "winFX"}}}]},
        {"id": "shooter", "name": "Shooter", "components": [{"type": "ProjectileShooter", "fields": {
            "projectile": "Projectile", "shootVelocity": 40,
            "layer": SHOOT_LAYERS,
            "vineHolder": {"ref": "vines"}, "pistol": {"ref": "gun"}}}]},
        {"id": "time", "name": "TimeManager", "components": [{"type": "TimeManager"}]},
        {"id": "player", "name": "Player", "position": [0, 0, player_z], "components": [
            {"type": "Animator"}, player]},
    ]


def lane(r3=list):
    """A long sand floor between two walls with trims, closed by a back wall."""
    return [
        box("Floor", [0, -0.25, 25], [14, 0.5, 70], "Sand", layer="Ground", r3=r3),
        box("Wall.L", [-7.25, 2, 25], [0.5, 4, 70], "Stone", r3=r3),
        box("Wall.R", [7.25, 2, 25], [0.5, 4, 70], "Terracotta", r3=r3),
        box("Trim.L", [-6.95, 0.1, 25], [0.12, 0.2, 70], "Trim", r3=r3),
        box("Trim.R", [6.95, 0.1, 25], [0.12, 0.2, 70], "Trim", r3=r3),
        box("BackWall", [0, 3, 58], [14, 6, 0.5], "Mint", r3=r3),
    ]
