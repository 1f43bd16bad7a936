#!/usr/bin/env python3
"""Fourteen of the levels: their scenes and winning replays.

python3 tools/levels/levels_a.py          writes all of them
python3 tools/levels/levels_a.py 6 9      writes only levels 6 and 9

Each level is one function returning (Level, list of strokes). A stroke is a list of world
points; the replay draws the strokes in order with a pause between them, and the first stroke
is also the hint drawing.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelkit as lk  # noqa: E402

LEVELS = {}

# Strokes are drawn this far above the pegs they settle on, and start this far from the post
# at their upper end: room for a hand that does not trace the hint exactly.
PEG_GAP = 0.25
POST_GAP = 0.3


def level(n):
    def register(fn):
        LEVELS[n] = fn
        return fn
    return register


def post_behind(name, start, height, side):
    """An upright plank just beyond a stroke's upper end (side -1: to its left, +1: to its
    right), so the stroke settles against it."""
    x, y = start
    return lk.post(name, x + side * (POST_GAP + 0.15), y, height)


def build_replay(strokes, pause=20, step=0.2):
    """One stroke after the other, `pause` idle frames between them. A stroke may be a
    (points, frames_before) pair to wait longer before it."""
    parts = []
    for i, s in enumerate(strokes):
        wait = pause
        if isinstance(s, tuple):
            s, wait = s
        if i > 0 or isinstance(strokes[0], tuple):
            parts.append(lk.idle(wait))
        parts.append(lk.stroke(s, step=step))
    return lk.replay(*parts)


# ---- 30: a wall -----------------------------------------------------------------


@level(30)
def wall():
    L = lk.Level("A wall: the tap shoots its stream across the glass; a line hung over the peg "
                 "stops it, and the water drops into the glass.")
    L.add(lk.glass(0.75), lk.chocks(0.75),
          lk.tap(-3.4, 3.2, force=(330, 0)),
          lk.peg("Peg Top", 1.3, 0.8),
          lk.peg("Peg Low", 1.08, -1.2))
    hook = [(1.85, 0.95), (1.65, 1.35), (1.3, 1.42), (0.85, 1.1), (0.55, -2.3)]
    return L, [hook]


# ---- 2: a cup ------------------------------------------------------------------


@level(2)
def cup():
    L = lk.Level("A cup: the tap pours onto a flat shelf and half the water runs off the wrong "
                 "end; a cup drawn under the tap catches it all and spills it towards the glass.")
    L.add(lk.plank("Shelf", -1.5, -1.5, 3.4, friction=0.1),
          lk.glass(3.68),
          lk.tap(-2.5, 3.6))
    cup = [(-3.0, 0.1), (-2.95, -1.2), (-1.5, -1.2)]
    return L, [cup]


# ---- 13: a moving bumper --------------------------------------------------------


@level(13)
def circling_bumper():
    L = lk.Level("A moving bumper: a spinning bumper circles over the middle; the ramp to the glass has "
                 "to pass below its round path.")
    frozen = lk.body(frozen=True, mass=50)
    ramp = [(-3.05, -0.4), (2.05, -2.9)]
    L.add(lk.glass(3.68),
          lk.tap(-2.4, 3.7),
          post_behind("Post", ramp[0], 1.6, -1),
          lk.peg("Peg Left", *lk.under(*ramp, -2.3, gap=PEG_GAP)),
          lk.peg("Peg Right", *lk.under(*ramp, 1.35, gap=PEG_GAP)),
          lk.peg("Bumper", 0.2, 0.3, radius=0.45, tag="Obstacle", rigidbody=frozen,
                 behaviours=[lk.movement([1.3, 1.3], [1.6, 1.6], circular=True), lk.rotate()]))
    return L, [ramp]


# ---- 17: heat -------------------------------------------------------------------


@level(17)
def flame_on_shelf():
    L = lk.Level("Heat: the tap pours straight onto a flame; a line laid over the flame takes the "
                 "water past the end of the shelf and down into the glass.")
    L.add(lk.plank("Shelf", -1.2, -0.3, 3.4),
          lk.heat(-1.6, 0.25),
          lk.glass(3.68),
          lk.tap(-1.6, 3.6))
    ramp = [(-2.5, 1.25), (0.75, -0.05)]
    return L, [ramp]


# ---- 18: a swinging paddle ----------------------------------------------------


@level(18)
def paddle():
    L = lk.Level("A paddle: the tap pours onto a paddle that rocks from side to side and throws "
                 "the water both ways; a ramp under it catches both sides for the glass.")
    ramp = [(-2.75, 0.0), (2.2, -2.75)]
    L.add(lk.plank("Paddle", -0.8, 1.5, 2.2, tag="Obstacle", rigidbody=lk.body(frozen=True),
                   behaviours=[lk.swing(16, 1.3)]),
          lk.glass(3.68),
          lk.tap(-0.8, 3.8),
          lk.post("Backstop", -2.4, 1.2, 2.0),
          # what the paddle flings right lands on this and slides off short of the glass
          lk.plank("Awning", 3.0, -1.8, 1.6, rotation=25),
          lk.peg("Peg Left", *lk.under(*ramp, -2.1, gap=PEG_GAP)),
          lk.peg("Peg Right", *lk.under(*ramp, 1.4, gap=PEG_GAP)))
    return L, [ramp]


# ---- 23: two taps ---------------------------------------------------------------


@level(23)
def two_taps():
    L = lk.Level("Two taps: both pour beside each other, far from the glass; one ramp laid "
                 "under both streams carries them together.")
    ramp = [(-2.75, -0.3), (2.1, -3.0)]
    L.add(lk.glass(3.68),
          lk.tap(-2.4, 3.7, name="Tap Left"),
          lk.tap(-0.5, 3.7, name="Tap Right"),
          post_behind("Post", ramp[0], 1.6, -1),
          lk.peg("Peg Left", *lk.under(*ramp, -2.0, gap=PEG_GAP)),
          lk.peg("Peg Right", *lk.under(*ramp, 1.3, gap=PEG_GAP)))
    return L, [ramp]


# ---- 27: lava -------------------------------------------------------------------


@level(27)
def over_the_lava():
    L = lk.Level("Lava: a lava tap pours between the water and the glass, and water that meets "
                 "lava turns to gas; the ramp has to carry the water over the lava tap. Lava "
                 "only falls, so a wall from the floor to just over the lava tap keeps it from "
                 "the glass.")
    ramp = [(-3.55, 3.4), (1.7, 2.05)]
    wall_top = 1.45
    L.add(lk.glass(3.68),
          lk.tap(-3.3, 4.4),
          lk.lava_tap(0.0, 0.9),
          lk.post("Lava Wall", 1.3, (wall_top + lk.GROUND_TOP) / 2, wall_top - lk.GROUND_TOP),
          post_behind("Post", ramp[0], 1.4, -1),
          lk.peg("Peg Left", *lk.under(*ramp, -2.6, gap=PEG_GAP)),
          lk.peg("Peg Right", *lk.under(*ramp, 1.0, gap=PEG_GAP)))
    return L, [ramp]


# ---- 44: a moving flame ---------------------------------------------------------


@level(44)
def moving_flame():
    L = lk.Level("A moving flame: a flame rides to and fro on a rail under the tap; a ramp above "
                 "its path keeps the water out of its reach.")
    ramp = [(-3.0, 0.95), (2.1, -0.95)]
    L.add(lk.glass(3.68),
          lk.tap(-2.7, 3.8),
          # The flame clears its rail by 0.15 and Peg Right by 0.4: a line that falls between
          # them lies there or slips through instead of being pinched into the moving flame.
          lk.plank("Rail", -1.0, -2.55, 4.8, thickness=0.2),
          lk.heat(-1.0, -1.85, name="Flame", behaviours=[lk.movement([1.9, 0], [1.3, 0])]),
          post_behind("Post", ramp[0], 1.4, -1),
          lk.peg("Peg Left", *lk.under(*ramp, -2.3, gap=PEG_GAP)),
          lk.peg("Peg Right", *lk.under(*ramp, 1.3, gap=PEG_GAP)))
    return L, [ramp]


# ---- 19: a flaring flame --------------------------------------------------------


@level(19)
def flaring_flame():
    L = lk.Level("A flaring flame: beside the glass a flame keeps flaring up; the ramp must "
                 "reach past it so the water drops straight into the glass.")
    ramp = [(-2.3, 0.6), (2.55, -2.0)]
    L.add(lk.glass(3.68),
          lk.tap(-1.9, 3.8),
          lk.flare(2.1, lk.GROUND_TOP, limit=(0.3, 1.0), frequency=(2.4, 2.4), base=(1.1, 1.6)),
          post_behind("Post", ramp[0], 1.4, -1),
          lk.peg("Peg Left", *lk.under(*ramp, -1.6, gap=PEG_GAP)),
          lk.peg("Peg Right", *lk.under(*ramp, 1.9, gap=PEG_GAP)))
    return L, [ramp]


# ---- 45: a sliding glass --------------------------------------------------------


@level(45)
def sliding_glass():
    L = lk.Level("A sliding glass: the glass stands on a slippery slope and slides to the corner "
                 "as soon as the level starts; aim the water at where it will be, away from "
                 "the flame under the tap.")
    ramp = [(-3.15, 1.15), (1.75, -1.45)]
    slope = dict(px=2.3, py=-6.45, length=4.6, rotation=-11)
    gx, gy, grot = lk.glass_on_plank(slope["px"], slope["py"], slope["length"], slope["rotation"],
                                     -1.0)
    L.add(lk.plank("Slope", slope["px"], slope["py"], slope["length"], rotation=slope["rotation"],
                   friction=0.0),
          lk.post("Slope Leg", 0.35, -6.55, 0.9),
          lk.glass(gx, gy, rotation=grot),
          lk.tap(-2.7, 3.8),
          lk.plank("Shelf", -2.7, -0.25, 2.2),
          lk.heat(-2.7, 0.3),
          post_behind("Post", ramp[0], 1.4, -1),
          lk.peg("Peg Left", *lk.under(*ramp, -1.7, gap=PEG_GAP)),
          lk.peg("Peg Right", *lk.under(*ramp, 1.5, gap=PEG_GAP)))
    return L, [ramp]


# ---- 16: a sweeper -------------------------------------------------------------


@level(16)
def sweeper():
    L = lk.Level("A sweeper: a plank under the tap creeps to and fro and now and then shoots off "
                 "one side and comes back from the other; a ramp above it takes the water "
                 "past its reach to the glass in the corner.")
    ramp = [(1.3, 1.55), (-2.45, 0.05)]
    L.add(lk.glass(-3.68),
          lk.tap(0.7, 3.8),
          lk.plank("Sweeper", 0.6, -1.0, 1.8, tag="Obstacle", rigidbody=lk.body(frozen=True),
                   behaviours=[lk.tan_movement([0.6, 0], [1.1, 0])]),
          post_behind("Post", ramp[0], 1.4, 1),
          lk.peg("Peg Right", *lk.under(*ramp, 0.6, gap=PEG_GAP)),
          lk.peg("Peg Left", *lk.under(*ramp, -1.8, gap=PEG_GAP)))
    return L, [ramp]


# ---- 10: a hot paddle ------------------------------------------------------------


@level(10)
def hot_paddle():
    L = lk.Level("A hot paddle: a bar of flames swings to and fro under the tap; a short ramp "
                 "above its reach carries the water past it to the glass.")
    ramp = [(-0.75, 2.75), (2.35, 1.55)]
    L.add(lk.glass(3.68),
          lk.tap(-0.3, 4.0),
          lk.hot_plate("Hot Paddle", -0.3, 0.2, 2.6, flames=3, behaviours=[lk.swing(30, 1.7)]),
          post_behind("Post", ramp[0], 1.2, -1),
          lk.peg("Peg Left", *lk.under(*ramp, -0.3, gap=PEG_GAP)),
          lk.peg("Peg Right", *lk.under(*ramp, 1.9, gap=PEG_GAP)))
    return L, [ramp]


# ---- 31: a lava jet --------------------------------------------------------------


@level(31)
def lava_jet():
    L = lk.Level("A lava jet: the glass stands right under the tap, but a lava tap shoots "
                 "across the stream and turns it to gas; a wall hung from the peg shields it. "
                 "Lava never fills the glass: a hot wall beyond the stream burns what gets past "
                 "it, and a roof over the glass's mouth turns away what a line leads down.")
    wall = [(0.85, 3.7), (0.5, 4.05), (0.0, 3.75), (-0.1, 1.2)]
    L.add(lk.glass(-1.6), lk.chocks(-1.6),
          lk.tap(-1.6, 4.0),
          lk.lava_tap(2.1, 2.9, force=(-180, 0), facing="left"),
          lk.peg("Peg Top", 0.45, 3.5),
          lk.peg("Peg Low", 0.4, 1.5),
          # lava that gets past the stream meets a hot wall, and lava led down right of the
          # stream runs off a roof over the glass's mouth: no line fills the glass with lava
          lk.hot_plate("Hot Wall", -2.25, 0.15, 7.5, rotation=90, flames=7),
          lk.plank("Roof", -0.85, -1.0, 1.1, rotation=-12, thickness=0.2))
    return L, [wall]


# ---- 34: everything at once -------------------------------------------------------


@level(34)
def finale():
    L = lk.Level("All together: a sweeper under the tap, a flame that flares up, and a glass "
                 "that slides down into the far corner once the level starts; one ramp above "
                 "the sweeper has to land the water where the glass will be.")
    ramp = [(3.25, 1.95), (-1.3, 0.75)]
    slope = dict(px=-2.2, py=-6.45, length=4.6, rotation=11)
    gx, gy, grot = lk.glass_on_plank(slope["px"], slope["py"], slope["length"], slope["rotation"],
                                     1.0)
    L.add(lk.plank("Slope", slope["px"], slope["py"], slope["length"], rotation=slope["rotation"],
                   friction=0.0),
          lk.post("Slope Leg", -0.25, -6.55, 0.9),
          lk.glass(gx, gy, rotation=grot),
          lk.flare(0.6, lk.GROUND_TOP, limit=(0.3, 1.0), frequency=(2.2, 2.2), base=(1.1, 1.6)),
          lk.tap(2.7, 3.9),
          lk.plank("Sweeper", 2.5, 0.1, 1.6, tag="Obstacle", rigidbody=lk.body(frozen=True),
                   behaviours=[lk.tan_movement([0.5, 0], [1.2, 0])]),
          post_behind("Post", ramp[0], 1.4, 1),
          lk.peg("Peg Right", *lk.under(*ramp, 2.6, gap=PEG_GAP)),
          lk.peg("Peg Left", *lk.under(*ramp, -0.6, gap=PEG_GAP)))
    return L, [ramp]


def main(argv):
    wanted = [int(a) for a in argv] or sorted(LEVELS)
    for n in wanted:
        L, strokes = LEVELS[n]()
        rep = build_replay(strokes)
        rep["expect"] = {"stars": 3}
        L.set_hint(strokes[0] if not isinstance(strokes[0], tuple) else strokes[0][0])
        lk.write_level(n, L, rep)
        print("level %d: %.2f units of ink travel, %d stars by ink" % (
            n, lk.travel(rep), lk.stars_for(rep)))


if __name__ == "__main__":
    main(sys.argv[1:])
