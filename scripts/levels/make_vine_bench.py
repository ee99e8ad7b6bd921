#!/usr/bin/env python3
"""Writes assets/scenes/VineBench.json: the vine test bench, a floor with a few blocks and steps
to grow vines over, a fixed camera and the count of vine points alive at the top of the screen."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "scenes", "VineBench.json")


def block(name, pos, scale, material, layer="Ground"):
    return {"name": name, "layer": layer, "position": pos, "scale": scale,
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": material}},
                           {"type": "BoxCollider"}]}


objects = [
    {"name": "Sun", "rotation": [52.0, 35.0, 0.0],
     "components": [{"type": "DirectionalLight", "fields": {
         "color": "#FFF1D6", "intensity": 0.55, "shadowStrength": 0.55, "shadowDistance": 32}}]},
    {"name": "Environment", "components": [{"type": "Environment", "fields": {
        "skyTop": "#8CC4F2", "skyHorizon": "#FFF6E6", "fogStart": 25, "fogEnd": 80, "fogDensity": 0.6}}]},
    {"id": "camera", "name": "Camera", "tag": "MainCamera", "position": [0.0, 6.0, -4.0],
     "rotation": [32, 0, 0],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 150}}]},
    {"id": "vines", "name": "VineHolder"},
    {"name": "Ground", "children": [
        block("Floor", [0.0, -0.2, 8.0], [14.0, 0.4, 24.0], "Level1_Floor"),
        block("Block L", [-3.0, 0.5, 6.0], [2.0, 1.0, 2.0], "Level1_Stone", "Wall"),
        block("Block R", [3.2, 0.75, 9.0], [2.4, 1.5, 2.4], "Level1_Crate", "Wall"),
        block("Step 1", [0.0, 0.2, 12.0], [6.0, 0.4, 1.5], "Level1_Stone"),
        block("Step 2", [0.0, 0.6, 13.5], [6.0, 0.4, 1.5], "Level1_Stone"),
        block("Terrace", [0.0, 0.5, 17.0], [10.0, 1.0, 5.5], "Level1_Floor"),
        block("Back Wall", [0.0, 2.5, 19.9], [14.0, 4.0, 0.4], "Level1_Wall", "Wall"),
    ]},
    {"id": "ui", "name": "BenchUI", "components": [{"type": "Canvas", "fields": {"sortOrder": 10}}],
     "children": [
         {"id": "count", "name": "PointCount", "components": [
             {"type": "UiRect", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                           "size": [700, 150], "anchoredPosition": [0, -90]}},
             {"type": "TextLabel", "fields": {"text": "0", "fontSize": 110, "bold": True,
                                              "effect": "Outline", "effectColor": "#0A123080",
                                              "effectWidth": 5, "raycastTarget": False}}]}]},
    {"id": "bench", "name": "SpawnManyObjects", "components": [{"type": "SpawnManyObjects", "fields": {
        "pointObj": "VinePoint_Green", "leavesObj": "Leaf_Green", "vineHolder": {"ref": "vines"},
        "layer": ["Default", "Ground", "Wall", "Ragdoll"],
        "numberOfPoints": {"ref": "count", "component": "TextLabel"}}}]},
]

scene = {"version": 1,
         "_note": "The vine test bench (not a level): taps grow vines at once. Written by "
                  "scripts/levels/make_vine_bench.py.",
         "objects": objects}
with open(OUT, "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
