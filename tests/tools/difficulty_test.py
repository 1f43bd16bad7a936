"""The difficulty tool's strokes (random and aimed), its pick of the simplest win and the curve it
checks the levels against."""

import json
import os
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.environ.get("DIFFICULTY_TOOL") or os.path.join(HERE, "..", "..", "tools", "levels", "difficulty")
# The tool is a script without a .py name, so it is read as a module by hand.
difficulty = types.ModuleType("difficulty")
difficulty.__file__ = TOOL
with open(TOOL) as source:
    exec(compile(source.read(), TOOL, "exec"), difficulty.__dict__)


class StrokesTest(unittest.TestCase):
    def test_strokes_lie_in_the_field_and_repeat_for_a_seed(self):
        for i in range(300):
            (x0, y0), (x1, y1) = difficulty.random_stroke(13, i)
            self.assertTrue(difficulty.inside(x0, y0) and difficulty.inside(x1, y1), i)
            length = ((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5
            self.assertGreaterEqual(length, difficulty.LENGTH[0] - 1e-9, i)
            self.assertLessEqual(length, difficulty.LENGTH[1] + 1e-9, i)
        self.assertEqual(difficulty.random_stroke(13, 7), difficulty.random_stroke(13, 7))
        self.assertNotEqual(difficulty.random_stroke(13, 7), difficulty.random_stroke(14, 7))
        self.assertNotEqual(difficulty.random_stroke(13, 7), difficulty.random_stroke(13, 8))

    def test_the_field_stays_inside_the_walls_above_the_ground_and_below_the_ui(self):
        self.assertTrue(difficulty.inside(0, 0))
        for x, y in [(-4.45, 0), (4.45, 0), (0, -7.0), (0, 5.3)]:
            self.assertFalse(difficulty.inside(x, y), (x, y))


class AimedTest(unittest.TestCase):
    SCENE = {"objects": [
        {"name": "Glass", "tag": "GlassParent", "position": [2, -5], "components": [],
         "children": [{"name": "Walls", "components": [{"type": "PolygonCollider2D"}]}]},
        {"name": "Tap", "tag": "Interactive", "position": [-2, 3]},
        {"name": "Peg", "position": [1, 0], "components": [
            {"type": "CircleCollider2D", "radius": 0.25}]},
        {"name": "Plank", "position": [-1, -2], "rotation": 90, "components": [
            {"type": "BoxCollider2D", "size": [2, 0.3]}]},
        {"name": "Ground", "position": [0, -7.5], "components": [
            {"type": "BoxCollider2D", "size": [9, 1]}]},
        {"name": "Fill", "position": [0, 0], "components": [
            {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": True}]},
        {"name": "Rig", "position": [3, 1], "rotation": 90, "children": [
            {"name": "Bumper", "position": [1, 0], "components": [
                {"type": "CircleCollider2D", "radius": 0.3}]}]},
    ]}

    def test_players_aim_at_rims_tap_mouths_peg_tops_and_plank_ends(self):
        got = sorted((round(x, 2), round(y, 2)) for x, y in difficulty.aim_points(self.SCENE))
        rim = round(-5 + difficulty.lk.GLASS_RIM + 0.15, 2)
        want = sorted([(1.26, rim), (2.74, rim),  # the glass's two rims
                       (-2.0, 2.5),  # under the tap's mouth
                       (1.0, 0.4),  # the peg's top
                       (-1.3, -3.0), (-1.3, -1.0),  # the upright plank's ends, on its up side
                       (3.0, 2.45)])  # a child placed through its turned parent
        self.assertEqual(got, want)

    def test_aimed_strokes_end_near_two_different_spots_and_repeat_for_a_seed(self):
        points = difficulty.aim_points(self.SCENE)
        for i in range(200):
            s, e = difficulty.aimed_stroke(points, 13, i)
            near = [min(max(abs(p[0] - q[0]), abs(p[1] - q[1])) for q in points) for p in (s, e)]
            self.assertTrue(all(d <= difficulty.SLIP + 1e-9 for d in near), (i, s, e))
            self.assertTrue(difficulty.inside(*s) and difficulty.inside(*e), i)
        self.assertEqual(difficulty.aimed_stroke(points, 13, 4), difficulty.aimed_stroke(points, 13, 4))
        self.assertNotEqual(difficulty.aimed_stroke(points, 13, 4), difficulty.aimed_stroke(points, 13, 5))
        self.assertIsNone(difficulty.aimed_stroke(points[:1], 13, 0))

    def test_a_plan_has_two_strokes_and_waits_between_them(self):
        points = difficulty.aim_points(self.SCENE)
        plan = difficulty.tries("two", points, 13, 0)
        self.assertEqual(len(plan), 2)
        frames = difficulty.try_replay(plan)["frames"]
        self.assertEqual(sum(1 for f in frames if f.get("pressed")), 2)
        self.assertIn({}, frames)

    def test_the_simplest_win_has_fewer_strokes_then_more_ink(self):
        one_thirsty, one_thrifty, two_thrifty = (1, 0.5, "a"), (1, 0.8, "b"), (2, 0.9, "c")
        cases = [(None, one_thirsty, one_thirsty), (one_thirsty, one_thrifty, one_thrifty),
                 (one_thrifty, one_thirsty, one_thrifty), (one_thirsty, two_thrifty, one_thirsty),
                 (two_thrifty, one_thirsty, one_thirsty)]
        for best, found, want in cases:
            self.assertEqual(difficulty.simpler(best, found), want, (best, found))


class CurveTest(unittest.TestCase):
    TRIES = 1000  # many tries, so a small difference is no longer noise

    def falling(self):
        """{level: (wins, tries)} falling from 39 % on level 1 to 0 % from level 41 on."""
        return {n: (round(self.TRIES * max(0.0, 0.40 - 0.0098 * n)), self.TRIES)
                for n in range(1, 51)}

    def test_a_falling_curve_holds(self):
        self.assertEqual(difficulty.curve_faults(self.falling()), [])

    def test_each_rule_names_the_level_that_breaks_it(self):
        cases = [
            ("first too hard", {1: (295, 1000)}, "level 1 is won by 29.5 %"),
            ("hard level too easy", {40: (20, 1000)}, "level 40 is won by 2.0 %"),
            ("easier than five before", {12: (420, 1000)},
             "level 12 (42.0 %) is easier than level 7"),
        ]
        for name, change, words in cases:
            share = self.falling()
            share.update(change)
            faults = difficulty.curve_faults(share)
            self.assertTrue(any(words in f for f in faults), (name, faults))

    def test_the_hard_rule_starts_at_level_forty(self):
        share = self.falling()
        share[39] = share[34]  # far above 2 %, but level 39 is not held to it
        self.assertEqual(difficulty.curve_faults(share), [])

    def test_a_level_as_hard_as_the_one_five_before_is_fine(self):
        share = self.falling()
        share[12] = share[7]
        self.assertEqual(difficulty.curve_faults(share), [])

    def test_a_few_wins_more_in_a_few_tries_are_noise_not_an_easier_level(self):
        cases = [((5, 60), (4, 60), False), ((2, 24), (0, 24), False),
                 ((12, 60), (2, 60), True), ((20, 40), (6, 40), True)]
        for later, before, easier in cases:
            faults = difficulty.curve_faults({4: before, 9: later})
            self.assertEqual(bool(faults), easier, (later, before, faults))
            noted = difficulty.within_noise({4: before, 9: later})
            self.assertEqual(bool(noted), not easier, (later, before, noted))

    def test_the_exact_test_adds_up(self):
        # 3 wins of 3 tries against 0 of 3: one way in C(6, 3) = 20
        self.assertAlmostEqual(difficulty.more_wins_p(3, 3, 0, 3), 1 / 20)
        self.assertAlmostEqual(difficulty.more_wins_p(0, 5, 0, 5), 1.0)
        self.assertAlmostEqual(difficulty.more_wins_p(2, 4, 2, 4), 1 - 1 / 70 - 16 / 70)

    def test_only_measured_levels_are_compared(self):
        self.assertEqual(difficulty.curve_faults({4: (50, 100), 9: (10, 100)}), [])
        self.assertEqual(len(difficulty.curve_faults({4: (10, 100), 9: (50, 100)})), 1)


class LavaOnlyTest(unittest.TestCase):
    def tap(self, state, x):
        return {"name": state + " Tap", "tag": "Interactive", "position": [x, 3], "components": [
            {"type": "ParticleGenerator", "particlesState": state}]}

    def scene(self):
        # a water tap and a lava tap at the top, and one of each inside a turned rig
        return {"objects": [self.tap("WATER", -2), self.tap("LAVA", 0),
                            {"name": "Rig", "position": [2, 0], "rotation": 90,
                             "children": [self.tap("WATER", 1), self.tap("LAVA", -1)]}]}

    def states(self, scene):
        found = []

        def visit(o):
            found.extend(c["particlesState"] for c in o.get("components", []))
            for child in o.get("children", []):
                visit(child)
        for o in scene["objects"]:
            visit(o)
        return found

    def test_only_the_water_taps_are_turned_off_also_in_children(self):
        self.assertEqual(self.states(difficulty.without_water(self.scene())),
                         ["NONE", "LAVA", "NONE", "LAVA"])

    def test_lava_taps_are_found_where_they_stand_and_strokes_start_under_them(self):
        scene = self.scene()
        taps = sorted((round(x, 2), round(y, 2)) for x, y in difficulty.lava_taps(scene))
        self.assertEqual(taps, [(-1.0, -1.0), (0.0, 3.0)])  # (-1, 3) turned 90 degrees
        self.assertEqual(difficulty.lava_taps({"objects": [self.tap("WATER", 0)]}), [])
        starts = difficulty.lava_mouths(scene)
        points = starts + [(3.0, -4.0), (-3.0, -2.0), (1.0, -5.0)]
        for i in range(50):
            for plan in (difficulty.tries("aimed", points, 13, i, starts),
                         difficulty.tries("two", points, 13, i, starts)):
                (x, y), _ = plan[0]
                self.assertTrue(any(abs(x - a) <= difficulty.SLIP + 1e-9 and
                                    abs(y - b) <= difficulty.SLIP + 1e-9 for a, b in starts),
                                (i, plan))
        self.assertIsNone(difficulty.aimed_stroke(points, 13, 0, starts=[]))

    def test_the_copy_rewrites_the_levels_and_links_the_rest(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "src")
            os.makedirs(os.path.join(src, "scenes"))
            with open(os.path.join(src, "build.json"), "w") as f:
                f.write("{}")
            for name in ("3.json", "MainMenu.json"):
                with open(os.path.join(src, "scenes", name), "w") as f:
                    json.dump(self.scene(), f)
            out = difficulty.lava_only_assets(src, os.path.join(tmp, "work"))
            self.assertTrue(os.path.islink(os.path.join(out, "build.json")))
            self.assertTrue(os.path.islink(os.path.join(out, "scenes", "MainMenu.json")))
            with open(os.path.join(out, "scenes", "3.json")) as f:
                self.assertEqual(self.states(json.load(f)), ["NONE", "LAVA", "NONE", "LAVA"])
            with open(os.path.join(src, "scenes", "3.json")) as f:
                self.assertEqual(self.states(json.load(f)), ["WATER", "LAVA", "WATER", "LAVA"])


if __name__ == "__main__":
    unittest.main()
