"""Lays out the level select's grid (assets/scenes/LevelMenu.json) for every level of the build.

    python3 tools/levels/level_select.py

One button per level of assets/build.json, numbered in order, in rows of COLUMNS under the star
total. The first button of the file is the pattern for all of them; the ring on the next level
(assets/resources/LevelSelectMarks.json) is sized to fit around a button.
"""

import copy
import json
import os

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
COLUMNS = 6
STEP_X = 165
STEP_Y = 170
TOP_ROW_Y = 540  # below the star total
BUTTON = 140
STAR = 40
RING = 172


def level_count():
    with open(os.path.join(REPO, "assets", "build.json")) as f:
        return sum(1 for s in json.load(f)["scenes"] if s.isdigit())


def child(o, name):
    return next(c for c in o.get("children", []) if c["name"] == name)


def button(pattern, n):
    """Button n (1 first) made from the pattern: its name, label, place and size."""
    b = copy.deepcopy(pattern)
    name = str(n)
    row, col = divmod(n - 1, COLUMNS)
    b["name"] = name
    b["position"] = [round(STEP_X * (col - (COLUMNS - 1) / 2), 1), TOP_ROW_Y - STEP_Y * row]
    for c in b["components"]:
        if c["type"] in ("Image", "Button"):
            c["size"] = [BUTTON, BUTTON]
        if c["type"] == "Button":
            for call in c.get("onClick", []):
                call["target"] = "/Canvas/Grid/" + name
    child(b, "Label")["components"][0]["text"] = name
    stars = child(b, "Stars")
    stars["position"] = [0, -44]
    for i, star in enumerate(stars["children"]):
        star["position"] = [(i - 1) * STAR, 4 if i == 1 else -4]
        star["components"][0]["size"] = [STAR, STAR]
    child(b, "Lock")["position"] = [0, -42]
    return b


def write_json(path, data):
    with open(path, "w") as out:
        json.dump(data, out, indent=1, ensure_ascii=False)
        out.write("\n")


def main():
    n = level_count()
    menu_path = os.path.join(REPO, "assets", "scenes", "LevelMenu.json")
    with open(menu_path) as f:
        menu = json.load(f)
    canvas = next(o for o in menu["objects"] if o["name"] == "Canvas")
    grid = child(canvas, "Grid")
    pattern = grid["children"][0]
    grid["children"] = [button(pattern, i) for i in range(1, n + 1)]
    menu["comment"] = ("The level select: %d numbered buttons under the Grid, in level order, "
                       "%d to a row." % (n, COLUMNS))
    write_json(menu_path, menu)

    marks_path = os.path.join(REPO, "assets", "resources", "LevelSelectMarks.json")
    with open(marks_path) as f:
        marks = json.load(f)
    ring = child(child(marks["objects"][0], "Grid"), "Next")
    ring["components"][0]["size"] = [RING, RING]
    write_json(marks_path, marks)
    print("level select: %d buttons in rows of %d" % (n, COLUMNS))


if __name__ == "__main__":
    main()
