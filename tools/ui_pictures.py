# Draws the interface pictures in assets/ui (straight-alpha PNGs) from signed distances; pure Python.
# python3 tools/ui_pictures.py assets/ui
import math, struct, zlib, sys

def png(path, w, h, px):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            r, g, b, a = px[y * w + x]
            raw += bytes((int(round(r * 255)), int(round(g * 255)), int(round(b * 255)), int(round(a * 255))))
    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) \
        + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(data)

def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r

def box(cx, cy, hw, hh, rad=0):
    def f(x, y):
        qx, qy = abs(x - cx) - hw + rad, abs(y - cy) - hh + rad
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - rad
    return f

def polygon(pts):
    def f(x, y):
        d = float("inf"); inside = False
        n = len(pts)
        for i in range(n):
            ax, ay = pts[i]; bx, by = pts[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            t = max(0, min(1, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(x - ax - ex * t, y - ay - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9): inside = not inside
        return -d if inside else d
    return f

def union(*fs): return lambda x, y: min(f(x, y) for f in fs)
def inter(*fs): return lambda x, y: max(f(x, y) for f in fs)
def sub(a, b): return lambda x, y: max(a(x, y), -b(x, y))
def grow(f, r): return lambda x, y: f(x, y) - r

def render(path, size, layers):
    w = h = size
    px = []
    for j in range(h):
        y = (j + 0.5)  # top-down image rows; shapes use y down
        for i in range(w):
            x = i + 0.5
            r = g = b = a = 0.0
            for f, c in layers:
                d = f(x, y)
                cov = max(0.0, min(1.0, 0.5 - d))
                if cov <= 0: continue
                ca = c[3] * cov
                na = ca + a * (1 - ca)
                if na > 0:
                    r = (c[0] * ca + r * a * (1 - ca)) / na
                    g = (c[1] * ca + g * a * (1 - ca)) / na
                    b = (c[2] * ca + b * a * (1 - ca)) / na
                a = na
            px.append((r, g, b, a))
    png(path, w, h, px)

def star_pts(cx, cy, ro, ri, n=5, rot=-math.pi / 2):
    pts = []
    for k in range(2 * n):
        r = ro if k % 2 == 0 else ri
        t = rot + k * math.pi / n
        pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return pts

def lens(cx, cy, length, width, angle):
    # a leaf: the intersection of two circles
    R = (length * length / 4 + width * width / 4) / width
    off = R - width / 2
    nx, ny = -math.sin(angle), math.cos(angle)
    return inter(circle(cx + nx * off, cy + ny * off, R), circle(cx - nx * off, cy - ny * off, R))

out = sys.argv[1]
S = 128
render(out + "/coin.png", S, [
    (circle(64, 66, 60), hexc("#B86E08", 0.35)),
    (circle(64, 64, 60), hexc("#E8960F")),
    (circle(64, 64, 47), hexc("#FFC93C")),
    (sub(circle(64, 64, 47), circle(70, 70, 47)), hexc("#FFE48A")),
    (lens(64, 64, 56, 26, math.pi / 4), hexc("#E8960F")),
    (box(64, 64, 1.6, 22), hexc("#FFC93C")),
])
render(out + "/star.png", 256, [
    (grow(polygon(star_pts(128, 136, 118, 52)), 6), hexc("#B8650A", 0.45)),
    (grow(polygon(star_pts(128, 130, 118, 52)), 6), hexc("#E58A0C")),
    (polygon(star_pts(128, 132, 100, 44)), hexc("#FFCF3A")),
    (inter(polygon(star_pts(128, 132, 100, 44)), box(128, 60, 130, 70)), hexc("#FFE68A")),
])
bag = union(polygon([(24, 44), (104, 44), (112, 116), (16, 116)]))
render(out + "/bag.png", S, [
    (sub(circle(64, 44, 26), circle(64, 44, 16)), hexc("#FFFFFF")),
    (grow(polygon([(28, 48), (100, 48), (106, 112), (22, 112)]), 6), hexc("#FFFFFF")),
    (circle(46, 62, 6), hexc("#FF9A2E")),
    (circle(82, 62, 6), hexc("#FF9A2E")),
])
render(out + "/plant_bloom.png", 256, [
    (polygon([(116, 250), (140, 250), (134, 150), (122, 150)]), hexc("#8A5A34")),
    (polygon([(128, 190), (134, 178), (176, 140), (170, 134)]), hexc("#8A5A34")),
    (polygon([(126, 196), (120, 184), (84, 150), (90, 144)]), hexc("#8A5A34")),
    (circle(128, 96, 70), hexc("#E0508A")),
    (circle(76, 126, 48), hexc("#E0508A")),
    (circle(182, 124, 50), hexc("#E0508A")),
    (circle(120, 84, 52), hexc("#FF7EB0")),
    (circle(72, 118, 32), hexc("#FF7EB0")),
    (circle(176, 114, 34), hexc("#FF7EB0")),
    (circle(104, 66, 16), hexc("#FFD0E2")),
    (circle(160, 98, 10), hexc("#FFD0E2")),
    (circle(150, 60, 8), hexc("#FFFFFF")),
    (circle(86, 104, 7), hexc("#FFFFFF")),
    (circle(198, 140, 7), hexc("#FFFFFF")),
])
# A rewarded video: a screen with a play mark.
render(out + "/video.png", S, [
    (box(64, 68, 54, 42, 14), hexc("#0E5A28", 0.35)),
    (box(64, 64, 54, 42, 14), hexc("#FFFFFF")),
    (grow(polygon([(50, 40), (50, 88), (90, 64)]), 3), hexc("#2E9E4C")),
])
# The red glow at the screen's edges when the player is killed: stretched over the whole screen.
E = 128
edge = []
for j in range(E):
    for i in range(E):
        d = min(i + 0.5, j + 0.5, E - i - 0.5, E - j - 0.5)
        t = max(0.0, 1.0 - d / 22.0)
        edge.append((0.9, 0.08, 0.06, 0.9 * t * t))
png(out + "/edge_glow.png", E, E, edge)
# The HUD's enemies-left mark: an enemy's head and shoulders in its hat, outlined to read on a dark panel.
enemy = union(box(64, 104, 34, 26, 24), circle(64, 62, 25), polygon([(38, 46), (90, 46), (64, 6)]))
render(out + "/enemy.png", S, [
    (grow(enemy, 6), hexc("#0A1230", 0.55)),
    (box(64, 104, 34, 26, 24), hexc("#7388B8")),
    (circle(64, 62, 25), hexc("#93A6D2")),
    (circle(56, 56, 8), hexc("#B4C3E6")),
    (polygon([(38, 46), (90, 46), (64, 6)]), hexc("#F0524A")),
    (box(64, 46, 30, 5, 4), hexc("#C23A34")),
])
