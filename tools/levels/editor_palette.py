"""Writes the level editor's palette, assets/resources/EditorPalette.json: one pattern of each
piece the editor places (pourly --edit N), made by the same kit as the levels.

    python3 tools/levels/editor_palette.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelkit as k  # noqa: E402


def palette():
    mover = k.plank("Mover", 0, 0, 1.6, tag="Obstacle", rigidbody=k.body(frozen=True),
                    behaviours=[k.movement([1.0, 0], [1.0, 0])])
    return {"comment": "The pieces the level editor places, one of each; the editor copies them "
                       "to the pointer (written by tools/levels/editor_palette.py).",
            "objects": [k.tap(0, 0), k.lava_tap(0, 0), k.peg("Peg", 0, 0),
                        k.plank("Plank", 0, 0, 2.0), k.post("Wall", 0, 0, 2.0),
                        k.hot_plate("Heat", 0, 0, 1.6), mover]}


def main():
    path = os.path.join(k.REPO, "assets", "resources", "EditorPalette.json")
    with open(path, "w") as out:
        json.dump(palette(), out, indent=1)
        out.write("\n")
    print("palette: %s" % path)


if __name__ == "__main__":
    main()
