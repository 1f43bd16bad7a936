"""Fourteen of the levels, the first one among them, and ideas combined where the ink gets tight.

    python3 tools/levels/levels_b.py            # writes all of them
    python3 tools/levels/levels_b.py 20 23      # only some
    python3 tools/levels/levels_b.py --assets DIR 20   # into another copy of assets/
    python3 tools/levels/levels_b.py --shake build/pourly 20   # the hand test (below)

Each level function returns (Level, Solution); the solution's first stroke is also the
level's hint drawing, so the hint is a stroke that is known to win when drawn by hand.
`--shake PROGRAM` checks that claim: it runs the written levels with the solution moved a
quarter unit each way and started a second later, as a player's hand would, and prints how
many of those runs win and the fewest drops counted.
"""

import itertools
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelkit as k  # noqa: E402

# ---- pieces these levels share -------------------------------------------------


def pivot_body(mass=None, **extra):
    """An "Obstacle" body pinned at its origin and free to turn: a seesaw or a flap."""
    return k.body(mass=mass, freeze_x=True, freeze_y=True, **extra)


def glow(name, x, y, width, height, color="#FF6B2CA0"):
    """A warm glow drawn behind a lava pool, so the pool reads as hot."""
    return k.obj(name, position=[x, y], components=[
        k.sprite("panel", [width, height], order=0, color=color)])


class Solution:
    """The strokes of a winning replay (world points) and the idle frames before each."""

    def __init__(self, strokes, waits=None, step=0.2):
        self.strokes = [list(s) for s in strokes]
        self.waits = list(waits or [0] * len(self.strokes))
        self.step = step

    def shifted(self, dx=0.0, dy=0.0, delay=0):
        """The same strokes moved by (dx, dy) and started `delay` frames later: a
        player's hand is never exact."""
        s = Solution([[(x + dx, y + dy) for x, y in pts] for pts in self.strokes],
                     self.waits, self.step)
        s.waits[0] += delay
        return s

    def replay(self):
        parts = []
        for wait, pts in zip(self.waits, self.strokes):
            if wait:
                parts.append(k.idle(wait))
            parts.append(k.stroke(pts, self.step))
        return k.replay(*parts)


def write(n, level_obj, rep, assets=None):
    """Writes scene N and its replay, into the repository or into another assets folder."""
    if assets is None:
        return k.write_level(n, level_obj, rep)
    data = level_obj.to_json()
    k.add_lessons(n, data)
    with open(os.path.join(assets, "scenes", "%s.json" % n), "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")
    k.write_replay(os.path.join(assets, "solutions", "%s.json" % n), rep)
    return data


# ---- the levels ----------------------------------------------------------------


def brazier(name, x, y, radius=0.35):
    """A flame on a stand: a round "Hot" collider (a line may rest on it; water that touches it
    fades) over a thin pole drawn down to the ground, scenery only."""
    pole_h = y - k.GROUND_TOP
    return [k.obj(name + " Stand", position=[x, k.GROUND_TOP + pole_h / 2], components=[
                k.sprite("obstacle_block", [0.16, pole_h], order=2, color="#9DB2C6")]),
            k.obj(name, tag="Hot", position=[x, y], components=[
                k.circle(radius, friction=1.0),
                k.sprite("heat", [2.6 * radius, 2.6 * radius], order=3)])]


def first_ramp():
    lv = k.Level("The first ramp: the tap pours onto a flame on a stand; a line from the flame "
                 "down over the peg to the glass's rim rests on them and carries the water in.")
    lv.add(k.tap(-2.3, 0.6))
    # the flame sits a little left of the stream, so a line resting on it passes under the
    # stream; the peg holds the line's lower end up by the rim
    lv.add(brazier("Flame", -2.6, -3.0, radius=0.4))
    lv.add(k.peg("Peg", 2.0, -4.25))
    # the glass stands firm: a heavy line landing on its rim neither tips nor shoves it
    lv.add(k.glass(3.68, freezeRotation=True, freezePositionX=True))
    return lv, Solution([[(-2.75, -2.45), (3.05, -3.95)]])


def level18():
    lv = k.Level("A loose lid lies across the glass and the water runs off it onto the flames; a "
                 "short line dropped on the lid's overhanging end tips it off.")
    gx = 0.6
    lv.add(k.tap(gx - 0.3, 3.8))
    rim = k.glass_y_on(k.GROUND_TOP) + k.GLASS_RIM
    lv.add(k.glass(gx), k.chocks(gx))
    lv.add(k.plank("Lid", gx + 0.55, rim + 0.15, 2.8, tag="Obstacle",
                   rigidbody=k.body(mass=1)))
    lv.add(k.hot_plate("Hot Plate Left", -2.5, -6.85, 3.6),
           k.hot_plate("Hot Plate Right", 3.4, -6.85, 1.8))
    return lv, Solution([[(gx + 1.0, rim + 0.85), (gx + 1.45, rim + 0.85)]])


def carousel(name, x, y, reach, height, bumper=0.32, axle_top=0.6):
    """A merry-go-round seen from the side: a rotor spinning about y (Rotate) with an arm
    and a bumper at each end, on a fixed upright axle. Seen edge-on, the bumpers sweep to
    and fro between x - reach and x + reach, slow at the ends and fast through the middle.
    The axle runs from y - height up to y + axle_top, above the bumpers, so its top can
    carry a line. Returns the axle and the rotor."""
    arm = k.obj("Arm", components=[k.sprite("obstacle_block", [2 * reach, 0.22], order=2)])
    bumpers = [k.obj("Bumper %s" % side, position=[sx * reach, 0, 0], components=[
        k.circle(bumper, friction=0.3), k.sprite("obstacle_round", [2 * bumper] * 2, order=3)])
        for side, sx in (("A", 1), ("B", -1))]
    length = height + axle_top
    axle = k.post(name + " Axle", x, y + (axle_top - height) / 2, length)
    rotor = k.obj(name, position=[x, y], components=[k.rotate()], children=[arm] + bumpers)
    return [axle, rotor]


def level19():
    lv = k.Level("A carousel spins under the tap and bats the stream about; a line from its "
                 "axle to the peg carries the water over the bumpers and into the glass.")
    lv.add(k.tap(-1.5, 3.8))
    lv.add(carousel("Carousel", 0.3, -0.2, 1.8, 3.6, axle_top=0.9))
    lv.add(k.peg("Peg", -3.3, -0.25))
    lv.add(k.hot_plate("Hot Plate", 0.6, -6.85, 4.6))
    lv.add(k.glass(-3.68))
    return lv, Solution([[(0.9, 1.3), (-3.6, 0.35)]])


def level20():
    lv = k.Level("A lava tap fills the pit between the ramp and the ledge; water that falls in "
                 "turns into gas. A bridge from the ramp to the ledge keeps it out of the lava.")
    lv.add(k.tap(-3.3, 3.8))
    lv.add(k.plank("Ramp", -3.0, 1.5, 3.2, rotation=-14))
    # the pit: two walls and a floor, with the lava tap in its right wall
    lv.add(k.post("Pit Left", -1.35, -0.6, 2.4), k.post("Pit Right", 1.55, -0.8, 2.0),
           k.plank("Pit Floor", 0.1, -1.8, 3.2))
    lv.add(k.lava_tap(1.2, -0.9, facing="left", force=(-40, 0)))
    lv.add(glow("Lava Glow", 0.1, -0.95, 2.6, 1.6))
    lv.add(k.plank("Ledge", 2.3, 0.0, 1.8, rotation=-20))
    lv.add(k.glass(3.68))
    return lv, Solution([[(-1.8, 1.75), (2.0, 0.95)]])


def rail(name, x0, x1, y):
    """The track a sliding tap runs on: a thin grey bar, scenery only."""
    return k.obj(name, position=[(x0 + x1) / 2, y], components=[
        k.sprite("obstacle_block", [x1 - x0, 0.16], order=2, color="#9DB2C6")])


def level21():
    lv = k.Level("The tap slides to and fro on its rail, over a flame on a post; a long gutter "
                 "between the tap and the flame catches the whole sweep.")
    tap = k.tap(-0.5, 3.8)
    tap["components"].append(k.movement([1.5, 0], [1.3, 0]))
    lv.add(rail("Rail", -2.9, 1.9, 4.45), tap)
    lv.add(k.post("Flame Post", -0.5, -1.55, 2.4), k.heat(-0.5, 0.1, name="Heat Post"))
    lv.add(k.hot_plate("Hot Plate", -0.6, -6.85, 5.4))
    lv.add(k.peg("Peg Left", -2.55, 1.5), k.peg("Peg Right", 1.75, 0.75))
    lv.add(k.glass(3.68))
    return lv, Solution([[(-3.0, 2.3), (2.2, 1.45)]])


def seesaw(name, x, y, length, mass=10, stop_drop=0.6, stops=True):
    """A plank on a pin at its middle ("Obstacle": it turns freely once the physics starts),
    with a pin drawn on top, and a peg under each end that stops it at a gentle tilt."""
    pin = k.obj("Pin", position=[0, 0, 0], components=[
        k.sprite("obstacle_round", [0.26, 0.26], order=4, color="#8C99A8")])
    board = k.plank(name, x, y, length, tag="Obstacle", rigidbody=pivot_body(mass=mass),
                    children=[pin])
    out = [board, k.obj(name + " Stand", position=[x, y - 0.5], components=[
        k.sprite("obstacle_block", [1.0, 0.2], order=2, color="#9DB2C6")], rotation=90)]
    if stops:
        half = length / 2 - 0.3
        out += [k.peg(name + " Stop Left", x - half, y - stop_drop, radius=0.18),
                k.peg(name + " Stop Right", x + half, y - stop_drop, radius=0.18)]
    return out


def level22():
    lv = k.Level("A seesaw under the tap tips towards the falling water and pours it onto the "
                 "flame; a short line laid on its far arm is heavy enough to tip it the other way.")
    lv.add(k.tap(-1.5, 3.8))
    lv.add(seesaw("Seesaw", -0.6, 0.0, 5.0, stop_drop=1.0))
    lv.add(k.heat(-3.85, -6.55))
    lv.add(k.glass(3.68))
    return lv, Solution([[(0.6, 0.55), (1.7, 0.55)]])


def level23():
    lv = k.Level("A paddle rocks under the tap, mostly tipped away from the glass, and pours "
                 "the water off its right end onto the flames; a line under it brings that water "
                 "back to the glass.")
    lv.add(k.tap(-2.2, 3.8))
    pin = k.obj("Pin", components=[k.sprite("obstacle_round", [0.26, 0.26], order=4,
                                            color="#8C99A8")])
    lv.add(k.plank("Paddle", -2.0, 0.8, 2.8, rotation=-15, behaviours=[k.swing(25, 2.0)],
                   children=[pin]))
    lv.add(k.post("Backboard", 1.0, 0.95, 2.5))
    lv.add(k.hot_plate("Hot Plate", 0.9, -6.85, 5.0))
    lv.add(k.peg("Peg Right", 1.0, -1.75), k.peg("Peg Left", -2.6, -2.75))
    lv.add(k.glass(-3.68))
    return lv, Solution([[(1.45, -0.8), (-3.3, -2.0)]])


def on_slope(top, tilt, downhill, along, above=0.0):
    """The point `along` units down a slope from its upper end `top` (a point on its surface),
    lifted `above` units off the surface. The slope falls by `tilt` degrees towards the left
    (downhill -1) or the right (downhill +1)."""
    a = math.radians(tilt)
    return (top[0] + along * downhill * math.cos(a) + above * downhill * math.sin(a),
            top[1] - along * math.sin(a) + above * math.cos(a))


def ice_slope(top, tilt, downhill, length):
    """A frictionless plank whose surface runs from `top` down the slope; tinted pale blue."""
    cx, cy = on_slope(top, tilt, downhill, length / 2, above=-0.15)
    ice = k.plank("Ice", cx, cy, length, rotation=-downhill * tilt, friction=0.0)
    ice["components"][1]["color"] = "#BFE8FF"
    return ice


def glass_on_slope(top, tilt, downhill, along):
    """The glass standing on an ice slope, tilted with it. It slides once the physics starts;
    a little drag keeps it from racing, and it keeps its tilt so that it cannot topple."""
    gx, gy = on_slope(top, tilt, downhill, along, above=-k.GLASS_BOTTOM)
    return k.glass(gx, gy, rotation=-downhill * tilt, linearDrag=0.5, freezeRotation=True)


def level24():
    lv = k.Level("The glass waits right under the tap on an icy slope, as if the level were "
                 "solved; once the water runs it slides away down to the stop. A line above the "
                 "slope takes the water to where it ends up.")
    top, tilt, length = (4.5, -2.6), 12.0, 6.4
    lv.add(ice_slope(top, tilt, -1, length))
    sx, sy = on_slope(top, tilt, -1, length - 0.15, above=0.3)
    lv.add(k.plank("Stop", sx, sy, 0.6, rotation=tilt + 90))
    lv.add(k.post("Backboard", -1.4, 0.45, 2.1))
    glass = glass_on_slope(top, tilt, -1, 1.0)
    lv.add(glass, k.tap(glass["position"][0] - 0.1, 3.8))
    lv.add(k.peg("Peg Right", 3.45, 0.85), k.peg("Peg Left", -0.2, -0.1))
    return lv, Solution([[(3.8, 1.75), (-0.65, 0.55)]])


def level25():
    lv = k.Level("A flame grows and shrinks between the ramp and the glass, under the second tap; "
                 "one line laid over its largest size carries both streams across.")
    lv.add(k.tap(-3.0, 3.8, name="Tap Left"), k.tap(0.7, 3.8, name="Tap Right"))
    lv.add(k.plank("Ramp", -2.8, 1.55, 3.4, rotation=-16))
    lv.add(k.post("Flame Post", 0.2, -2.3, 3.4))
    lv.add(k.heat(0.2, -0.1, size=1.3, name="Breathing Heat",
                  behaviours=[k.pulse([0.55, 0.55], [2.2, 2.2])]))
    lv.add(k.peg("Peg", 2.2, 0.1))
    lv.add(k.hot_plate("Hot Plate", -1.0, -6.85, 4.6))
    lv.add(k.glass(3.68))
    return lv, Solution([[(-1.7, 1.85), (2.5, 0.75)]])


def level26():
    lv = k.Level("The tap rides round a wheel, so its stream wanders over a wide patch of flames; "
                 "a hooked gutter on the two pegs gathers it and pours it into the glass.")
    tap = k.tap(-0.9, 2.5)
    tap["components"].append(k.movement([1.0, 1.0], [1.6, 1.6], circular=True))
    lv.add(tap)
    lv.add(k.hot_plate("Hot Plate", -1.65, -6.85, 5.3))
    lv.add(k.peg("Peg Left", -2.45, -1.3), k.peg("Peg Right", 0.45, -1.75))
    lv.add(k.post("Backboard", 2.95, -2.45, 2.6))
    lv.add(k.glass(2.2))
    return lv, Solution([[(-2.8, 0.3), (-2.75, -0.4), (0.75, -0.9)]])


def level27():
    lv = k.Level("The water lands right of the seesaw's pin and would tip it towards the glass, "
                 "but lava pours onto the left arm and gathers against its lip, and its weight "
                 "holds the seesaw tipped the other way, so the water runs back onto the hot "
                 "foot of the wall over the pin. The wall, over the pin and under it, keeps the "
                 "lava on its own side, away from the glass: a short line on the pegs sends it "
                 "off past the left end onto the flames, and the water's weight tips the seesaw "
                 "to the glass.")
    lv.add(k.tap(0.45, 3.8), k.lava_tap(-1.6, 2.9, force=(0, -150)))
    saw = seesaw("Seesaw", 0.0, 0.0, 5.0, stop_drop=1.0)
    saw[0].setdefault("children", []).append(k.obj("Lip", position=[-2.4, 0.35], components=[
        k.box([0.2, 0.6]), k.sprite("obstacle_block", [0.2, 0.7])]))
    lv.add(saw)
    # lava only falls, so a wall up past the taps keeps it on its side
    lv.add(divider("Divider", 0.0, 0.0, 0.3, height=4.9))
    lv.add(k.peg("Peg Right", -0.9, 2.0), k.peg("Peg Left", -3.0, 0.95))
    lv.add(k.hot_plate("Hot Plate", -3.1, -6.85, 2.6))
    lv.add(k.glass(3.68))
    return lv, Solution([[(-0.55, 2.85), (-3.4, 1.6)]])


def divider(name, x, y, board, height, gap=0.08, thickness=0.3):
    """A wall over a seesaw's pin at (x, y), up to `height`, and another under it down to
    the ground, a `gap` clear of the board (`board` thick) where it turns: fluid on one arm
    never reaches the other side, above the board or below it. The upper wall's foot is hot,
    so fluid that runs along the board to the pin from either side fades there."""
    top = y + board / 2 + gap
    bottom = y - board / 2 - gap
    foot = 0.5
    upper_h = height - top - foot
    lower_h = bottom - k.GROUND_TOP
    return [k.obj(name + " Hot Foot", tag="Hot", position=[x, top + foot / 2], components=[
                k.box([thickness + 0.02, foot]),
                k.sprite("obstacle_block", [thickness + 0.1, foot], color="#FF7A3C")]),
            k.post(name + " Top", x, top + foot + upper_h / 2, upper_h, thickness=thickness),
            k.post(name + " Foot", x, k.GROUND_TOP + lower_h / 2, lower_h, thickness=thickness)]


def level28():
    lv = k.Level("A ram waits under the tap on its track, creeps away, shoots off to the right and "
                 "comes back from the left wall at speed; a line below the track is knocked away, "
                 "so the water has to be taken across above it.")
    lv.add(k.tap(1.7, 3.8))
    track_y = 0.0
    lv.add(rail("Track", -4.5, 4.5, track_y - 0.3))
    ram = k.obj("Ram", position=[1.7, track_y], components=[
        k.box([0.9, 0.45], friction=0.4),
        k.sprite("obstacle_block", [0.95, 0.5], order=3, color="#FF9F9F"),
        k.tan_movement([0.35, 0], [1.1, 0])])
    lv.add(ram)
    lv.add(k.hot_plate("Hot Plate", 1.6, -6.85, 5.2))
    lv.add(k.peg("Peg Right", 2.2, 1.3), k.peg("Peg Left", -2.0, 0.75))
    lv.add(k.glass(-3.68))
    return lv, Solution([[(2.6, 2.2), (-2.5, 1.35)]])


LAVA_WALL_TOP = 4.9  # above the taps' mouths, below the level UI
PLATE_TOP = -6.7  # the top of a hot plate on the floor (y = -6.85)


def level29():
    lv = k.Level("Three taps over a floor of flames, the left one pouring lava behind a wall. "
                 "You need not catch everything: a short line under the right tap alone fills "
                 "the glass; a line over all the pegs catches both streams of water.")
    lv.add(k.lava_tap(-3.0, 3.8), k.tap(-0.7, 3.8, name="Tap Left"),
           k.tap(1.5, 3.8, name="Tap Right"))
    # lava only falls, so a wall from the flames up past the taps keeps it off every line that
    # could lead it to the glass
    lv.add(k.post("Lava Wall", -2.1, (LAVA_WALL_TOP + PLATE_TOP) / 2, LAVA_WALL_TOP - PLATE_TOP))
    lv.add(k.peg("Peg 2", -1.2, 0.75), k.peg("Peg 3", 1.1, 0.4), k.peg("Peg 4", 2.9, -0.1))
    lv.add(k.hot_plate("Hot Plate", -1.0, -6.85, 7.0))
    lv.add(k.glass(3.68))
    return lv, Solution([[(0.75, 1.15), (3.2, 0.4)]])


def level30():
    lv = k.Level("Everything moves: the tap slides on its rail over a breathing flame, and the "
                 "glass slides down the ice to the wall once the water runs. One gutter above the "
                 "flame takes the whole sweep to where the glass ends up.")
    tap = k.tap(-1.5, 3.8)
    tap["components"].append(k.movement([0.9, 0], [1.5, 0]))
    lv.add(rail("Rail", -2.9, 0.3, 4.45), tap)
    lv.add(k.post("Flame Post", -1.5, -1.9, 2.6),
           k.heat(-1.5, -0.35, size=1.1, name="Breathing Heat",
                  behaviours=[k.pulse([0.5, 0.5], [2.4, 2.4])]))
    lv.add(k.hot_plate("Hot Plate", -2.5, -6.85, 4.0))
    top, tilt = (-0.6, -3.3), 10.0
    lv.add(ice_slope(top, tilt, 1, 5.3), glass_on_slope(top, tilt, 1, 1.0))
    lv.add(k.peg("Peg Left", -2.6, 0.9), k.peg("Peg Right", 1.85, -0.25))
    lv.add(k.post("Backboard", 3.55, 0.6, 2.0))
    return lv, Solution([[(-2.9, 1.7), (2.45, 0.4)]])


# Where each of these levels stands in the play order, easiest first by the measured share of
# aimed strokes that win it (assets/solutions/difficulty.md); the function names are not the
# numbers they are played as.
LEVELS = {1: first_ramp, 3: level27, 4: level25, 5: level29, 7: level24, 12: level22, 24: level18,
          25: level19, 26: level20, 32: level28, 33: level30, 41: level23, 42: level26,
          43: level21}


def shake(program, n, sol, assets=None, reach=0.25, delays=(0, 60)):
    """Runs level n with the solution shifted by -reach, 0, +reach on each axis and started
    after each delay; returns (wins, runs, fewest counted)."""
    wins, runs, fewest = 0, 0, None
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "replay.json")
        for dx, dy, delay in itertools.product((-reach, 0, reach), (-reach, 0, reach), delays):
            k.write_replay(path, sol.shifted(dx, dy, delay).replay())
            cmd = [program, "--headless", "--scene", str(n), "--replay", path,
                   "--data-dir", tmp]
            if assets:
                cmd += ["--assets", assets]
            try:
                done = subprocess.run(cmd, capture_output=True, text=True)
            except OSError as e:
                sys.exit("levels_b.py: cannot run %s: %s" % (program, e.strerror))
            lines = done.stdout.strip().splitlines()
            if done.returncode != 0 or not lines:
                sys.exit("levels_b.py: %s failed on level %d: %s" % (
                    program, n, done.stderr.strip().splitlines()[-1:]))
            summary = json.loads(lines[-1])
            runs += 1
            wins += summary.get("result") == "won"
            counted = summary.get("counted", 0)
            fewest = counted if fewest is None else min(fewest, counted)
    return wins, runs, fewest


def main(argv):
    assets = None
    program = None
    wanted = []
    args = list(argv)
    while args:
        a = args.pop(0)
        if a in ("--assets", "--shake"):
            if not args:
                sys.exit("levels_b.py: %s needs a value" % a)
            if a == "--assets":
                assets = args.pop(0)
            else:
                program = args.pop(0)
        elif a.isdigit() and int(a) in LEVELS:
            wanted.append(int(a))
        else:
            sys.exit("levels_b.py: %r is not one of the levels %s" % (a, sorted(LEVELS)))
    for n in wanted or sorted(LEVELS):
        lvl, sol = LEVELS[n]()
        if lvl.hint_points is None:
            lvl.set_hint(sol.strokes[0])
        rep = sol.replay()
        rep["expect"] = {"stars": 3}
        if program:
            wins, runs, fewest = shake(program, n, sol, assets)
            print("level %d: %d of %d shaken runs won, fewest counted %d" % (
                n, wins, runs, fewest))
            continue
        write(n, lvl, rep, assets)
        print("level %d: %.2f units of travel, %d%% ink, %d stars by the pen" % (
            n, k.travel(rep), math.floor(k.ink_left(rep) * 100), k.stars_for(rep)))


if __name__ == "__main__":
    main(sys.argv[1:])
