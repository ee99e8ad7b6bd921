#!/usr/bin/env python3
"""Writes assets/scenes/TestLevel.json: one level of two stages on a straight dolly track, for the
stage flow tests and for trying the flow by hand. Stage 0: two enemies ahead of the first stop;
stage 1: an enemy and the boss ahead of the second. Edit here and run again."""
import json
import os

SCENES = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "scenes")
EYE = 1.6
STOP0, STOP1 = 0.0, 20.0  # camera stops along +Z; stop k sits at path position 3k


def box(name, center, size, material, layer="Wall"):
    return {"name": name, "layer": layer, "position": center, "scale": size,
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": material}},
                           {"type": "BoxCollider"}]}


def enemy(name, x, z, template="Enemy", speed=1.8):
    return {"template": template, "name": name, "position": [x, 0, z], "rotation": [0, 180, 0],
            "overrides": [{"component": "EnemyController", "fields": {"tombGrowLayer": ["Ground"]}},
                          {"component": "WalkControl", "fields": {"speed": speed, "stoppingDistance": 4.5}}]}


def level():
    track = [[0, EYE, STOP0], [0, EYE, STOP0 + 2], [0, EYE, STOP1 - 2], [0, EYE, STOP1], [0, EYE, STOP1 + 2]]
    objs = [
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
        {"id": "winFX", "name": "WinFX", "active": False, "position": [0, 0.6, STOP1 + 5], "rotation": [-70, 0, 0],
         "components": [{"type": "ParticleSystem", "fields": {
             "playOnAwake": True, "burstCount": 80, "startLifetime": 1.6, "startSpeed": 7, "startSize": 0.14,
             "endSize": 0.05, "startColor": "#FFD34E", "endColor": "#FF7FA800", "gravityModifier": 0.35,
             "spreadAngle": 40, "maxParticles": 120}}]},
        {"id": "stages", "name": "StageController", "components": [{"type": "StageController", "fields": {
            "stageEnemies": [{"ref": "stage0"}, {"ref": "stage1"}],
            "stagePathPositions": [3],
            "vcam": {"ref": "rig"},
            "winFX": {"ref": "winFX"}}}]},
        {"id": "shooter", "name": "Shooter", "components": [{"type": "ProjectileShooter", "fields": {
            "projectile": "Projectile", "shootVelocity": 40,
            "layer": ["Default", "Ground", "Wall", "LegGrabber", "Ragdoll", "Enemy", "Destructible", "Barrel"],
            "vineHolder": {"ref": "vines"}, "pistol": {"ref": "gun"}}}]},
        {"id": "time", "name": "TimeManager", "components": [{"type": "TimeManager"}]},
        {"id": "player", "name": "Player", "position": [0, 0, STOP0], "components": [
            {"type": "Animator"}, {"type": "PlayerController"}]},
        # The set: a long floor between two walls, crates and pillars for the vines to cover.
        box("Floor", [0, -0.25, 25], [14, 0.5, 70], "Sand", layer="Ground"),
        box("Wall.L", [-7.25, 2, 25], [0.5, 4, 70], "Stone"),
        box("Wall.R", [7.25, 2, 25], [0.5, 4, 70], "Terracotta"),
        box("Trim.L", [-6.95, 0.1, 25], [0.12, 0.2, 70], "Trim"),
        box("Trim.R", [6.95, 0.1, 25], [0.12, 0.2, 70], "Trim"),
        box("BackWall", [0, 3, 58], [14, 6, 0.5], "Mint"),
        box("Crate 1", [-4.5, 0.5, 11], [1, 1, 1], "Wood"),
        box("Crate 2", [4.2, 0.6, 15], [1.2, 1.2, 1.2], "Wood"),
        box("Pillar 1", [-5, 1.5, 30], [0.8, 3, 0.8], "Stone"),
        box("Pillar 2", [5, 1.5, 34], [0.8, 3, 0.8], "Stone"),
        box("Crate 3", [3.5, 0.5, 43], [1, 1, 1], "Wood"),
        {"id": "stage0", "name": "Stage 0", "children": [
            enemy("Enemy 0", -1.8, 14), enemy("Enemy 1", 2.0, 17, speed=1.5)]},
        {"id": "stage1", "name": "Stage 1", "children": [
            enemy("Enemy 0", 1.8, STOP1 + 16), enemy("Boss", -1.5, STOP1 + 19, template="Boss", speed=1.3)]},
    ]
    return {"version": 1, "_note": "Two stages for the stage flow tests. Generated by "
                                   "scripts/enemies/make_test_level.py.", "objects": objs}


if __name__ == "__main__":
    with open(os.path.join(SCENES, "TestLevel.json"), "w") as f:
        json.dump(level(), f, indent=1)
        f.write("\n")
