"""Nineteen of the later levels: the earlier ideas twisted, where a level needs two strokes, a
stroke finished at the right moment, or a thrifty line for its third star (their numbers are in
its LEVELS table).

    python3 tools/levels/levels_c.py            # writes all of them
    python3 tools/levels/levels_c.py 33 40      # only some
    python3 tools/levels/levels_c.py --assets DIR 33   # into another copy of assets/

Each level function returns (Level, Solution, stars): the strokes of its winning replay, which
are also its hint drawing (one line per stroke), and the stars that replay promises. A solution
promising 2 stars is a level where the plain line costs a star and a thriftier one is left for
the player to find.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelkit as k  # noqa: E402
import levels_b as b  # noqa: E402

PEG_GAP = 0.25
RIM = k.glass_y_on(k.GROUND_TOP) + k.GLASS_RIM  # the rim of a glass standing on the ground


def post_behind(name, start, height, side, gap=0.3):
    """An upright plank just beyond a stroke's upper end (side -1: to its left, +1: to its
    right), so the stroke settles against it."""
    x, y = start
    return k.post(name, x + side * (gap + 0.15), y, height)


def pegs_under(name, line, xs):
    return [k.peg("%s %d" % (name, i + 1), *k.under(*line, x, gap=PEG_GAP))
            for i, x in enumerate(xs)]


def lid_on(gx, overhang, name="Lid", length=2.8, mass=1):
    """A loose lid across a glass at gx, sticking out `overhang` units to one side (- left)."""
    return k.plank(name, gx + overhang, RIM + 0.15, length, tag="Obstacle",
                   rigidbody=k.body(mass=mass))


# ---- the levels ---------------------------------------------------------------------


def lid_and_ramp():
    lv = k.Level("A lid on a glass far from the tap: a ramp carries the water over, and a short "
                 "line dropped on the lid's overhanging end tips it off. Two strokes.")
    gx = 3.68
    lv.add(k.glass(gx), k.chocks(gx), lid_on(gx, -0.55))
    lv.add(k.tap(-2.9, 3.8), k.hot_plate("Hot Plate", -1.6, -6.85, 4.2))
    ramp = [(-3.5, 1.4), (2.55, -1.9)]
    lv.add(post_behind("Post", ramp[0], 1.4, -1),
           pegs_under("Peg", ramp, [-2.6, 1.6]))
    tip = [(gx - 1.75, RIM + 0.9), (gx - 1.3, RIM + 0.9)]
    return lv, b.Solution([ramp, tip], waits=[0, 20]), 2


def two_lids():
    lv = k.Level("Two taps: a lid lies on the glass under the left one, and a tilted cover "
                 "throws the right one's water onto the flames. A short line dropped on the "
                 "lid's end tips it off; the left tap alone fills the glass.")
    lv.add(k.tap(-2.3, 3.8, name="Tap Left"), k.tap(2.3, 3.8, name="Tap Right"))
    lv.add(k.glass(-2.0, name="Glass"), k.chocks(-2.0), lid_on(-2.0, -0.55, name="Lid Left"))
    lv.add(k.hot_plate("Hot Plate", 0.8, -6.85, 1.2))
    lv.add(k.plank("Cover", 2.3, -1.0, 2.0, rotation=-20))
    lv.add(k.hot_plate("Hot Plate Right", 3.4, -6.85, 1.8))
    tip = [(-2.0 - 1.45, RIM + 0.85), (-2.0 - 1.0, RIM + 0.85)]
    return lv, b.Solution([tip]), 3


def seesaw_and_gutter():
    lv = k.Level("The seesaw tips the water towards the flames; a heavy line on its far arm turns "
                 "it, and a second line carries what runs off its end past the post to the glass.")
    lv.add(k.tap(-1.9, 3.8))
    lv.add(b.seesaw("Seesaw", -1.2, 1.2, 4.0, stop_drop=0.9))
    lv.add(k.heat(-3.85, -6.55), k.heat(1.4, -6.55, name="Heat Right"))
    lv.add(k.post("Post", 2.4, -5.2, 3.6))
    lv.add(k.glass(3.68))
    weight = [(-0.3, 1.75), (0.5, 1.75)]
    gutter = [(0.7, -0.3), (3.2, -2.0)]
    lv.add(pegs_under("Peg", gutter, [1.1, 2.7]))
    return lv, b.Solution([weight, gutter], waits=[0, 15]), 3


def zigzag():
    lv = k.Level("A zigzag: a shelf under the tap sends the water right, over flames, and the "
                 "glass stands back under the tap's side; a line under the shelf's end turns the "
                 "water back.")
    lv.add(k.tap(-2.6, 3.8))
    lv.add(k.plank("Shelf", -1.0, 1.4, 4.4, rotation=-12))
    lv.add(k.plank("Roof", -2.4, -1.2, 3.0, rotation=0))
    lv.add(k.hot_plate("Hot Plate", 1.8, -6.85, 5.0))
    lv.add(k.glass(-3.68))
    back = [(3.9, -0.2), (-0.9, -2.5)]
    lv.add(pegs_under("Peg", back, [3.2, 0.0]))
    return lv, b.Solution([back]), 3


def far_glass_thrift():
    lv = k.Level("Thrift: the glass is far from the tap, over a floor of flames. One long ramp "
                 "on the pegs wins with two stars; the third needs a shorter line that lets the "
                 "stream fly the rest of the way.")
    lv.add(k.tap(-3.2, 3.8))
    lv.add(k.hot_plate("Hot Plate", -0.8, -6.85, 6.0))
    lv.add(k.glass(3.68))
    ramp = [(-3.6, 1.6), (2.6, -2.4)]
    lv.add(post_behind("Post", ramp[0], 1.4, -1), pegs_under("Peg", ramp, [-0.5, 1.8]))
    return lv, b.Solution([ramp]), 2


def bumpers_pair():
    lv = k.Level("Two bumpers circle opposite ways over the ramp's path; the ramp has to pass "
                 "below both.")
    frozen = k.body(frozen=True, mass=50)
    ramp = [(3.05, -0.6), (-2.05, -3.1)]
    lv.add(k.glass(-3.68), k.tap(2.4, 3.7, facing="left"))
    lv.add(post_behind("Post", ramp[0], 1.6, 1))
    lv.add(pegs_under("Peg", ramp, [2.3, -1.35]))
    lv.add(k.peg("Bumper A", -0.4, 0.9, radius=0.4, tag="Obstacle", rigidbody=frozen,
                 behaviours=[k.movement([1.1, 1.1], [1.6, 1.6], circular=True), k.rotate()]),
           k.peg("Bumper B", 1.4, 1.9, radius=0.35, tag="Obstacle",
                 rigidbody=k.body(frozen=True, mass=50),
                 behaviours=[k.movement([-0.9, 0.9], [2.0, 2.0], circular=True)]))
    return lv, b.Solution([ramp]), 3


def lava_below():
    lv = k.Level("Lava runs along the floor from a tap in the wall; the glass stands on a shelf "
                 "above it. A ramp over the lava stream takes the water to the shelf.")
    lv.add(k.tap(-3.2, 3.8))
    lv.add(k.lava_tap(-3.9, -5.5, force=(60, 0)))
    lv.add(k.plank("Shelf", 3.1, -3.6, 2.6))
    lv.add(k.glass(3.3, k.glass_y_on(-3.45)), k.chocks(3.3, surface_y=-3.45))
    lv.add(b.glow("Lava Glow", 0.0, -6.6, 8.6, 0.8))
    ramp = [(-3.6, 1.2), (2.45, -0.3)]
    lv.add(post_behind("Post", ramp[0], 1.4, -1), pegs_under("Peg", ramp, [-2.8, 1.6]))
    return lv, b.Solution([ramp]), 2


def three_taps_one_glass():
    lv = k.Level("Three taps over a floor of flames, the glass in the far corner: one long line "
                 "under the three streams brings them all, two stars; the tap nearest the glass "
                 "alone fills it with a short line and three.")
    lv.add(k.tap(-3.0, 3.8, name="Tap 1"), k.tap(-1.0, 3.8, name="Tap 2"),
           k.tap(1.0, 3.8, name="Tap 3"))
    lv.add(k.hot_plate("Hot Plate", -0.6, -6.85, 7.4))
    lv.add(k.glass(3.68))
    line = [(-3.6, 1.6), (2.8, -0.7)]
    lv.add(pegs_under("Peg", line, [-3.2, 2.5]))
    return lv, b.Solution([line]), 2


def sliding_tap_lava():
    lv = k.Level("A tap slides to and fro over a lava pool; one gutter under its whole sweep "
                 "takes the water round the pool to the glass.")
    tap = k.tap(-0.8, 3.8)
    tap["components"].append(k.movement([1.4, 0], [1.2, 0]))
    lv.add(b.rail("Rail", -3.0, 1.4, 4.45), tap)
    # the lava tap pours from inside the pool's walls, so no line can lead lava to the glass
    lv.add(k.post("Pool Left", -3.0, -5.9, 2.2), k.post("Pool Right", 1.6, -5.9, 2.2))
    lv.add(k.lava_tap(-0.7, -5.3, force=(0, -30)))
    lv.add(b.glow("Lava Glow", -0.7, -6.0, 4.4, 1.8))
    lv.add(k.glass(3.2))
    gutter = [(-3.2, 2.4), (-3.1, 1.6), (0.5, 0.75)]
    lv.add(pegs_under("Peg", gutter[1:], [-2.5, 0.0]))
    return lv, b.Solution([gutter]), 3


def ram_and_shield():
    lv = k.Level("A ram runs along its track under the tap; draw the ramp above the track, "
                 "then the ram cannot knock it away.")
    lv.add(k.tap(-1.7, 3.8))
    lv.add(b.rail("Track", -4.5, 4.5, -0.8))
    lv.add(k.obj("Ram", position=[-1.7, -0.5], components=[
        k.box([0.9, 0.45], friction=0.4),
        k.sprite("obstacle_block", [0.95, 0.5], order=3, color="#FF9F9F"),
        k.tan_movement([-0.35, 0], [1.0, 0])]))
    lv.add(k.hot_plate("Hot Plate", -1.6, -6.85, 5.2))
    ramp = [(-2.6, 1.7), (2.5, 0.85)]
    lv.add(pegs_under("Peg", ramp, [-2.2, 2.0]))
    lv.add(k.glass(3.68))
    return lv, b.Solution([ramp]), 3


def paddle_and_flare():
    lv = k.Level("A paddle rocks under the tap and a flame flares beside the glass; one line "
                 "under the paddle, long enough to reach past the flame.")
    lv.add(k.tap(-0.8, 3.8))
    lv.add(k.plank("Paddle", -0.8, 1.5, 2.0, tag="Obstacle", rigidbody=k.body(frozen=True),
                   behaviours=[k.swing(18, 1.4)]))
    lv.add(k.post("Backstop", -2.4, 1.2, 2.0))
    # what the paddle flings right lands on this and slides off short of the glass
    lv.add(k.plank("Awning", 3.0, -1.8, 1.6, rotation=25))
    lv.add(k.flare(2.2, k.GROUND_TOP, limit=(0.3, 0.9), frequency=(2.2, 2.2), base=(1.1, 1.5)))
    ramp = [(-2.75, 0.0), (2.6, -2.6)]
    lv.add(pegs_under("Peg", ramp, [-2.1, 1.7]))
    lv.add(k.glass(3.68))
    return lv, b.Solution([ramp]), 3


def double_seesaw():
    lv = k.Level("A seesaw high under the tap tips the water left, onto the flames; a heavy "
                 "line on its right arm turns it, and a fixed chute carries the stream on.")
    lv.add(k.tap(-2.0, 3.8))
    lv.add(b.seesaw("Seesaw A", -1.7, 1.6, 3.2, stop_drop=0.8))
    lv.add(k.plank("Chute", 1.9, -0.6, 2.6, rotation=-18))
    lv.add(k.hot_plate("Hot Plate", -2.2, -6.85, 3.8))
    lv.add(k.glass(3.68))
    weight = [(-0.9, 2.15), (-0.3, 2.15)]
    return lv, b.Solution([weight]), 3


def tilted_glass_gutter():
    lv = k.Level("The glass waits under the tap on an icy slope and slides away to the stop once "
                 "the water runs; a flame rides to and fro above it. The ramp takes the water "
                 "over the flame's path to where the glass ends up.")
    top, tilt, length = (-4.3, -2.6), 12.0, 6.2
    lv.add(b.ice_slope(top, tilt, 1, length))
    sx, sy = b.on_slope(top, tilt, 1, length - 0.15, above=0.3)
    lv.add(k.plank("Stop", sx, sy, 0.6, rotation=-(tilt + 90)))
    lv.add(k.post("Backboard", 1.4, 0.45, 2.1))
    glass = b.glass_on_slope(top, tilt, 1, 1.2)
    lv.add(glass, k.tap(glass["position"][0] + 0.1, 3.8, facing="left"))
    lv.add(k.plank("Rail", -2.4, 0.15, 2.6, thickness=0.2),
           k.heat(-2.4, 0.75, name="Flame", behaviours=[k.movement([0.9, 0], [1.3, 0])]))
    lv.add(k.peg("Peg Left", -3.45, 0.85), k.peg("Peg Right", 0.2, -0.1))
    return lv, b.Solution([[(-3.8, 1.75), (0.65, 0.55)]]), 3


def wandering_tap():
    lv = k.Level("Timing: the tap wanders to and fro over a hot grill and only its right end is "
                 "clear of it; the ramp there catches the stream, so the line has to be finished "
                 "(which opens the tap) as the tap comes back to the right.")
    tap = k.tap(-0.6, 3.8)
    # starts heading left, over the grill: a line finished at once pours onto the flames
    tap["components"].append(k.movement([-2.4, 0], [0.55, 0]))
    lv.add(b.rail("Rail", -3.3, 2.1, 4.45), tap)
    # the grill leans down to the left, so a line dropped on it sends the water off its low end
    lv.add(k.hot_plate("Grill", -1.5, 3.0, 4.2, rotation=6))
    lv.add(k.plank("Shelf", 3.4, -1.0, 2.2))
    lv.add(k.glass(3.6, k.glass_y_on(-0.85)), k.chocks(3.6, surface_y=-0.85))
    lv.add(k.hot_plate("Hot Plate", -0.6, -6.85, 7.4))
    ramp = [(0.3, 2.5), (3.0, 1.95)]
    lv.add(pegs_under("Peg", ramp, [0.6, 2.3]))
    # the tap is over the ramp from 6.7 s to 10.5 s after the start: the pour of three seconds
    # is caught when the line is finished at about 6.5 s
    return lv, b.Solution([ramp], waits=[380]), 3


def carousel_lid():
    lv = k.Level("A carousel bats the stream about over a lidded glass; a line over the "
                 "bumpers carries the water to the glass, and one on the lid's end tips it off.")
    lv.add(k.tap(1.5, 3.8))
    lv.add(b.carousel("Carousel", -0.3, -0.2, 1.8, 3.6, axle_top=0.9))
    lv.add(k.peg("Peg", 3.3, -0.25))
    lv.add(k.hot_plate("Hot Plate", -0.6, -6.85, 4.6))
    gx = 3.68
    lv.add(k.glass(gx), lid_on(gx, -0.55))
    ramp = [(-0.9, 1.3), (3.6, 0.35)]
    tip = [(gx - 1.75, RIM + 0.9), (gx - 1.3, RIM + 0.9)]
    return lv, b.Solution([ramp, tip], waits=[0, 20]), 3


def flying_stream():
    lv = k.Level("A short ramp and a long jump: the water flies from the ramp's end over a "
                 "flame that flares up in the gap, into the glass.")
    lv.add(k.tap(-3.0, 3.8))
    lv.add(k.hot_plate("Hot Plate Left", -3.6, -6.85, 1.4))
    lv.add(k.flare(0.0, k.GROUND_TOP, limit=(0.3, 0.9), frequency=(2.0, 2.0), base=(1.1, 1.5)))
    lv.add(k.glass(2.9), k.chocks(2.9))
    lv.add(k.hot_plate("Hot Plate Right", 3.9, -6.85, 0.8))
    ramp = [(-3.5, 1.0), (-0.5, -1.0)]
    lv.add(post_behind("Post", ramp[0], 1.4, -1), pegs_under("Peg", ramp, [-2.9, -1.0]))
    return lv, b.Solution([ramp]), 3


def breathing_bridge():
    lv = k.Level("Two flames breathe side by side between the tap and the glass; one bridge "
                 "over both, at their largest.")
    lv.add(k.tap(-3.0, 3.8))
    lv.add(k.plank("Ramp", -2.8, 1.55, 3.4, rotation=-16))
    lv.add(k.post("Flame Post A", -0.4, -2.6, 3.0), k.post("Flame Post B", 1.6, -2.9, 3.0))
    lv.add(k.heat(-0.4, -0.6, size=1.2, name="Breathing Heat A",
                  behaviours=[k.pulse([0.5, 0.5], [2.0, 2.0])]),
           k.heat(1.6, -0.9, size=1.2, name="Breathing Heat B",
                  behaviours=[k.pulse([0.5, 0.5], [2.6, 2.6])]))
    lv.add(k.peg("Peg", 2.9, -0.2))
    lv.add(k.hot_plate("Hot Plate", -0.4, -6.85, 5.4))
    lv.add(k.glass(3.68))
    bridge = [(-1.6, 1.6), (3.2, 0.45)]
    return lv, b.Solution([bridge]), 3


def everything_two():
    lv = k.Level("All of it at once: a sliding tap, a sweeper under it and a lid on the glass. "
                 "A gutter above the sweeper, then a short line to tip the lid.")
    tap = k.tap(-1.8, 3.8)
    tap["components"].append(k.movement([0.8, 0], [1.4, 0]))
    lv.add(b.rail("Rail", -3.0, -0.6, 4.45), tap)
    lv.add(k.plank("Sweeper", -1.8, -1.0, 1.8, tag="Obstacle", rigidbody=k.body(frozen=True),
                   behaviours=[k.tan_movement([0.6, 0], [1.1, 0])]))
    lv.add(k.hot_plate("Hot Plate", -1.6, -6.85, 5.0))
    gx = 3.68
    lv.add(k.glass(gx), k.chocks(gx), lid_on(gx, -0.55))
    gutter = [(-3.3, 2.4), (-3.2, 1.6), (2.4, -0.6)]
    lv.add(pegs_under("Peg", gutter[1:], [-2.7, 1.9]))
    tip = [(gx - 1.75, RIM + 0.9), (gx - 1.3, RIM + 0.9)]
    return lv, b.Solution([gutter, tip], waits=[0, 20]), 2


def last_drop():
    lv = k.Level("A lava pit, flames, ice and a paddle: the tap pours over the pit and flames, "
                 "the glass slides down the ice and a paddle rocks in the way. One gutter, drawn "
                 "well, is all it takes.")
    lv.add(k.tap(-3.0, 3.8))
    # the lava pours from inside the pit's walls, so no line can lead lava to the glass
    lv.add(k.post("Pit Left", -1.5, -5.9, 2.2), k.post("Pit Right", 0.7, -5.9, 2.2))
    lv.add(k.lava_tap(-0.4, -5.4, force=(0, -30)), b.glow("Lava Glow", -0.4, -6.0, 2.0, 1.8))
    lv.add(k.plank("Paddle", 1.2, -0.9, 1.8, behaviours=[k.swing(25, 1.8)]))
    lv.add(k.hot_plate("Hot Plate", -3.1, -6.85, 2.6))
    top, tilt = (0.5, -3.6), 10.0
    lv.add(b.ice_slope(top, tilt, 1, 4.6), b.glass_on_slope(top, tilt, 1, 1.0))
    gutter = [(-3.5, 3.3), (-3.4, 2.6), (2.6, 2.0)]
    lv.add(k.peg("Peg Left", -2.8, 2.15), k.peg("Peg Right", 2.2, 1.55))
    lv.add(k.post("Backboard", 3.6, 2.2, 2.0))
    return lv, b.Solution([gutter]), 2


# Where each of these levels stands in the play order, easiest first by the share of aimed
# strokes that win it (assets/solutions/difficulty.md).
LEVELS = {6: double_seesaw, 11: bumpers_pair, 14: paddle_and_flare, 20: three_taps_one_glass,
          21: breathing_bridge, 22: tilted_glass_gutter, 28: far_glass_thrift, 29: ram_and_shield,
          35: two_lids, 36: flying_stream, 37: seesaw_and_gutter, 38: lava_below,
          39: sliding_tap_lava, 40: last_drop, 46: zigzag, 47: lid_and_ramp, 48: carousel_lid,
          49: everything_two, 50: wandering_tap}


def main(argv):
    assets = None
    wanted = []
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--assets":
            if not args:
                sys.exit("levels_c.py: --assets needs a folder")
            assets = args.pop(0)
        elif a.isdigit() and int(a) in LEVELS:
            wanted.append(int(a))
        else:
            sys.exit("levels_c.py: %r is not one of the levels %s" % (a, sorted(LEVELS)))
    for n in wanted or sorted(LEVELS):
        lvl, sol, stars = LEVELS[n]()
        lvl.set_hint(sol.strokes[0])
        for i, later in enumerate(sol.strokes[1:]):  # a plan of two strokes shows both
            lvl.add(k.hint(later, name="Hint %d" % (i + 2)))
        rep = sol.replay()
        rep["expect"] = {"stars": stars}
        b.write(n, lvl, rep, assets)
        print("level %d: %.2f units of travel, %d%% ink, %d stars by the pen, %d promised" % (
            n, k.travel(rep), math.floor(k.ink_left(rep) * 100), k.stars_for(rep), stars))


if __name__ == "__main__":
    main(sys.argv[1:])
