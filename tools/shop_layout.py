# Writes the shop screen into assets/templates/LevelUI.json: tabs, one named slot per catalogue item (in
# the boot scene's order, tomb trees of bonus plants marked isBonus), the pick buttons, the use control,
# the blocker, the close control and the reward card, plus the ShopManager's references. Rerun after a catalogue change:
#   python3 tools/shop_layout.py            (from the repository root)
# Only the shop's own subtree and the ShopManager entry are rewritten; the rest of the file is kept.
import glob, json, re

UI = "assets/templates/LevelUI.json"
BOOT = "assets/scenes/Boot.json"

# Canvas units, origin bottom-left. The pad holds the slots; the tabs stand on its top edge.
PAD = (60, 600, 1020, 1470)  # left, bottom, right, top
TAB_Y = 1520                 # a closed tab's centre; the open one rises 15 over the pad's edge
TAB_SIZE = (300, 150)
SLOT = 250
COLUMNS = (250, 540, 830)
ROWS = (1300, 1020)
PAD_FRAME = "#E88A2EFF"
PAD_FILL = "#FFF3DDFF"
TAB_FILL = "#FFE2B0FF"
OUTLINE = "#4A2A0A80"


def rect(pos, size, anchor=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "UiRect", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                         "pivot": list(pivot), "size": list(size),
                                         "anchoredPosition": list(pos)}}


def centred(n):
    # On a taller screen the shop keeps its reference layout in the middle of the safe area; only
    # the backdrop and the blocker stretch over the whole screen.
    n["components"][0]["fields"]["screenAnchor"] = "Middle"
    return n


def stretch(inset=0):
    return {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                         "size": [-2 * inset, -2 * inset], "anchoredPosition": [0, 0]}}


def image(picture="rounded", color="#FFFFFFFF", sliced=True, raycast=False, border_scale=1.0, kind="Image",
          **extra):
    f = {"picture": picture, "color": color, "raycastTarget": raycast}
    if sliced:
        f.update({"type": "Sliced", "borderScale": border_scale})
    else:
        f["preserveAspect"] = True
    f.update(extra)
    return {"type": kind, "fields": f}


def sheen(color, raycast=False, border_scale=1.0, **extra):
    # Sliced panels whose light falls the same across them whatever their border widths.
    return image("rounded", color, True, raycast, border_scale, kind="Image2", **extra)


def text(t, size, color="#FFFFFFFF", outline=OUTLINE, bold=True, **extra):
    f = {"text": t, "fontSize": size, "bold": bold, "color": color, "effect": "Outline", "effectColor": outline,
         "effectWidth": 4, "raycastTarget": False}
    f.update(extra)
    return {"type": "TextLabel", "fields": f}


def button(target, action, component="ShopManager", **extra):
    f = {"clickTargets": [{"ref": target, "component": component}], "clickActions": [action]}
    f.update(extra)
    return {"type": "Button", "fields": f}


def node(id_, name, components, children=None, active=True):
    n = {"id": id_, "name": name}
    if not active:
        n["active"] = False
    n["components"] = components
    if children:
        n["children"] = children
    return n


def catalogues():
    boot = json.load(open(BOOT))
    for o in boot["objects"]:
        for c in o.get("components", []):
            if c["type"] == "GameSession":
                f = c["fields"]
                vines = [v["asset"] for v in f["vineSO"]]
                return vines, list(f["flowerGO"]), list(f["tombGO"])
    raise SystemExit("no GameSession in " + BOOT)


def bonus_trees():
    ids = set()
    for path in glob.glob("assets/data/Bonus_*.json"):
        d = json.load(open(path))
        if d["fields"].get("plantType") == "Tree":
            ids.add(d["fields"]["ID"])
    return ids


def item_name(item):
    """What the player calls a catalogue item: Vine_Golden is the "Golden vine", Tomb_Cherry the
    "Cherry tree", Flower_Rose the "Rose"."""
    kind, _, name = item.partition("_")
    return {"Vine": name + " vine", "Tomb": name + " tree"}.get(kind, name)


def slot(tab, i, item, bonus):
    sid = "slot%d_%d" % (tab, i)
    col, row = COLUMNS[i % 3], ROWS[i // 3]
    return node(sid, item, [
        rect((col - PAD[0], row - PAD[1]), (SLOT, SLOT)),
        sheen("#FFFDF6FF", raycast=True, border_scale=0.5),
        button(sid, "SelectItem", component="ShopSlot"),
        {"type": "ShopSlot", "fields": {"border": {"ref": sid + "_border", "component": "Image2"},
                                        "tint": {"ref": sid + "_tint"}, "check": {"ref": sid + "_check"},
                                        "slotID": i, "isBonus": bonus, "cost": 500,
                                        "itemName": item_name(item),
                                        "nameText": {"ref": sid + "_name", "component": "TextLabel"},
                                        "picture": {"ref": sid + "_picture", "component": "Image"}}},
    ], [
        # Above the name's ribbon.
        node(sid + "_picture", "Picture", [{"type": "UiRect", "fields": {
            "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, -64], "anchoredPosition": [0, 14]}},
            image("item_" + item, sliced=False)]),
        # Under the frame, so that the roll's highlight shows on locked items too.
        node(sid + "_tint", "Tint", [stretch(4), image("rounded", "#1A2238B0", border_scale=0.5)],
             [node(sid + "_lock", "Lock", [rect((0, 14), (120, 120), (0.5, 0.5)), text("?", 110)])],
             active=False),
        node(sid + "_border", "Border", [stretch(), sheen(PAD_FRAME, border_scale=0.5, fillCenter=False)]),
        # The name on a ribbon across the frame's foot, readable over a locked item's tint too.
        node(sid + "_ribbon", "Ribbon", [rect((0, 24), (SLOT - 14, 54), (0.5, 0)),
                                         sheen(PAD_FRAME, border_scale=0.35)],
             [node(sid + "_name", "Name", [stretch(), text(item_name(item), 31)])]),
        node(sid + "_check", "Check", [rect((-22, -22), (84, 84), (1, 1)), image("circle", "#34B84AFF",
                                                                                 sliced=False)],
             [node(sid + "_tick", "Tick", [stretch(), text("\u2713", 64, outline="#0D4A1880")])], active=False),
    ])


def tab(i, label):
    tid = "tab%d" % i
    x = PAD[0] + (PAD[2] - PAD[0]) * (i + 0.5) / 3
    return node(tid, "Tab" + label.title(), [
        rect((x, TAB_Y), TAB_SIZE),
        sheen(TAB_FILL, raycast=True),
        button("root", "SelectTab%d" % i, disabledTint="#FFFFFFFF"),
    ], [node(tid + "_label", "Label", [rect((0, 14), (280, 80), (0.5, 0.5)), text(label, 50, "#8A4A12FF",
                                                                                  "#FFFFFF60")])])


def pick_button(id_, label, sub, color, action, icon):
    return node(id_ + "Holder", id_.title() + "Holder", [rect((0, 0), (0, 0))], [
        node(id_, id_[0].upper() + id_[1:], [rect((0, 0), (440, 180)), sheen(color, raycast=True),
                                             button("root", action, disabledTint="#FFFFFFFF")], [
            node(id_ + "_icon", "Icon", [rect((-150, 0), (110, 110), (0.5, 0.5)), image(icon, sliced=False)]),
            node(id_ + "_label", "Label", [rect((40, 30), (320, 70), (0.5, 0.5)), text(label, 52)]),
            node(id_ + "_sub", "Sub", [rect((40, -38), (320, 60), (0.5, 0.5)), text(sub, 44)]),
        ]),
        node(id_ + "Tint", "Tint", [rect((0, 0), (440, 180)), image("rounded", "#2A2A3AA8")], active=False),
    ])


def shop(vines, flowers, trees, bonus):
    tabs = [("vines", vines), ("flowers", flowers), ("trees", trees)]
    groups = []
    for t, (label, items) in enumerate(tabs):
        groups.append(node("tabItems%d" % t, label.title() + "Slots",
                           [rect((PAD[0], PAD[1]), (PAD[2] - PAD[0], PAD[3] - PAD[1]), pivot=(0, 0))],
                           [slot(t, i, it, t == 2 and i in bonus) for i, it in enumerate(items)],
                           active=False))
    cash = pick_button("getRandomCash", "RANDOM", "500", "#2E9BEAFF", "RandomSelectCash", "coin")
    cash["children"][0]["children"][0]["components"][0]["fields"]["anchoredPosition"] = [-150, 0]
    cash["components"][0] = rect((300, 470), (0, 0))
    ad = pick_button("getRandomAD", "RANDOM", "FREE", "#36B85AFF", "RandomSelectAD", "video")
    ad["components"][0] = rect((780, 470), (0, 0))
    items = node("shopItems", "ShopItems", [
        stretch(),
        {"type": "FadeGroup", "fields": {"alpha": 0, "blocksInput": True}},
    ], [
        # Dims the level and swallows taps; the cash counter above stays clear.
        node("shopBackdrop", "Backdrop", [{"type": "UiRect", "fields": {
            "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, -200], "anchoredPosition": [0, -100]}},
            image("white", "#0A1224B8", sliced=False, raycast=True, preserveAspect=False)]),
    ] + [centred(n) for n in [
        tab(0, "VINES"), tab(1, "FLOWERS"), tab(2, "TREES"),
        node("padBorder", "PadBorder", [rect((PAD[0], PAD[1]), (PAD[2] - PAD[0], PAD[3] - PAD[1]),
                                             pivot=(0, 0)), sheen(PAD_FRAME, raycast=True, border_scale=1.2)],
             [node("padFill", "PadFill", [stretch(16), sheen(PAD_FILL, border_scale=1.0)])]),
        groups[0], groups[1], groups[2],
        cash, ad,
        node("pickHint", "PickHint", [rect((540, 470), (900, 120)), text("", 54)], active=False),
        node("closeButton", "CloseButton", [rect((PAD[2] - 50, PAD[3] + 230), (150, 150)),
                                            image("circle", "#E8473CFF", sliced=False, raycast=True),
                                            button("root", "DeactivateShop")],
             [node("closeLabel", "Label", [stretch(), text("\u00D7", 110, outline="#6A100A80")])]),
    ]], active=False)
    actions = node("shopActions", "ShopActions", [
        stretch(), {"type": "FadeGroup", "fields": {"alpha": 0, "blocksInput": True}}], [
        centred(node("useButton", "UseButton", [rect((540, PAD[1] + 110), (420, 160)),
                                                sheen("#36B85AFF", raycast=True), button("root", "Use")],
                     [node("useLabel", "Label", [stretch(), text("USE", 64)])], active=False)),
    ], active=False)
    blocker = node("shopBlocker", "InputBlocker", [stretch(), image("white", "#00000000", sliced=False,
                                                                    raycast=True, preserveAspect=False)],
                   active=False)
    return node("shop", "Shop", [stretch()], [items, actions, blocker, reward_card()])


def reward_card():
    """The card that confirms a pick or a bonus plant: low on the screen, between the pick buttons and
    the banner, so that it hides neither the bought slot nor the level; it catches no taps."""
    card = node("rewardPanel", "RewardPanel", [
        rect((0, 270), (900, 200), (0.5, 0)),
        {"type": "FadeGroup", "fields": {"alpha": 0, "blocksInput": False}},
    ], [
        node("rewardShadow", "Shadow", [{"type": "UiRect", "fields": {
            "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [60, 60], "anchoredPosition": [0, -16]}},
            image("roundedShadow", "#10142A66", border_scale=1.4)]),
        node("rewardBack", "Back", [stretch(), image("rounded", "#2E4C8AF2", border_scale=1.3)]),
        node("rewardDisc", "Disc", [rect((110, 0), (164, 164), (0, 0.5)),
                                    image("circle", "#FFFFFFF2", sliced=False)]),
        node("rewardPicture", "Picture", [rect((110, 0), (140, 140), (0, 0.5)),
                                          image("item_Tomb_Oak", sliced=False)]),
        node("rewardText", "Message", [rect((220, 0), (640, 170), (0, 0.5), (0, 0.5)),
                                       text("", 52, alignment="Left")]),
    ], active=False)
    return node("rewardCard", "RewardCard", [
        stretch(),
        {"type": "RewardCard", "fields": {"panel": {"ref": "rewardPanel", "component": "FadeGroup"},
                                          "picture": {"ref": "rewardPicture", "component": "Image"},
                                          "message": {"ref": "rewardText", "component": "TextLabel"}}},
    ], [card])


def manager(n_vines, n_flowers, n_trees):
    ref = lambda i, c=None: {"ref": i, "component": c} if c else {"ref": i}
    slots = lambda t, n: [ref("slot%d_%d" % (t, i), "ShopSlot") for i in range(n)]
    return {"type": "ShopManager", "fields": {
        "slotsLeaves": slots(0, n_vines), "slotFlowers": slots(1, n_flowers), "slotTrees": slots(2, n_trees),
        "itemCanv": ref("shopItems", "FadeGroup"), "buttonCanv": ref("shopActions", "FadeGroup"),
        "use": ref("useButton"), "inputBlocker": ref("shopBlocker"),
        "tabs": [ref("tab%d" % i, "Button") for i in range(3)],
        "tabItems": [ref("tabItems%d" % i) for i in range(3)],
        "padBorder": ref("padBorder"), "randomCost": 500,
        "getRandomCash": ref("getRandomCash", "Button"), "randomCashTint": ref("getRandomCashTint"),
        "getRandomAD": ref("getRandomAD", "Button"), "randomADTint": ref("getRandomADTint"),
        "rewardCard": ref("rewardCard", "RewardCard"), "pickHint": ref("pickHint", "TextLabel")}}


def dump(obj, indent):
    body = json.dumps(obj, indent=1, ensure_ascii=False)
    # Number pairs on one line, as a person would write them.
    body = re.sub(r"\[\s+(-?[\d.]+),\s+(-?[\d.]+)\s+\]", r"[\1, \2]", body)
    return body.replace("\n", "\n" + " " * indent)


def span_of(src, marker):
    """The text span of the JSON object holding `marker` (its first key), or None."""
    at = src.find(marker)
    if at < 0:
        return None
    start = src.rfind("{", 0, at)
    depth, i, in_str = 0, start, False
    while i < len(src):
        ch = src[i]
        if in_str:
            if ch == "\\":
                i += 1
            elif ch == '"':
                in_str = False
        elif ch == '"':
            in_str = True
        elif ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth == 0:
                return start, i + 1
        i += 1
    raise SystemExit("unbalanced " + UI)


def main():
    vines, flowers, trees = catalogues()
    src = open(UI).read()
    # The manager's entry among the root's components.
    m = span_of(src, '"type": "ShopManager"')
    indent = len(src[:m[0]]) - len(src[:m[0]].rstrip(" "))
    src = src[:m[0]] + dump(manager(len(vines), len(flowers), len(trees)), indent) + src[m[1]:]
    subtree = shop(vines, flowers, trees, bonus_trees())
    s = span_of(src, '"id": "shop"')
    if s:
        indent = len(src[:s[0]]) - len(src[:s[0]].rstrip(" "))
        src = src[:s[0]] + dump(subtree, indent) + src[s[1]:]
    else:
        # Drawn over the start screen, under the level end and the bonus offer.
        c = span_of(src, '"id": "levelCleared"')
        indent = len(src[:c[0]]) - len(src[:c[0]].rstrip(" "))
        src = src[:c[0]] + dump(subtree, indent) + ",\n" + " " * indent + src[c[0]:]
    json.loads(src)  # still a valid file
    open(UI, "w").write(src)
    print("wrote the shop into %s: %d vines, %d flowers, %d tomb trees" % (UI, len(vines), len(flowers),
                                                                           len(trees)))


main()
