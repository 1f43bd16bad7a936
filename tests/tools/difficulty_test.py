"""The difficulty tool's stroke distribution and the curve it checks the levels against."""

import os
import sys
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "tools", "levels", "difficulty")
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


class CurveTest(unittest.TestCase):
    def falling(self):
        return {n: 0.25 - 0.008 * n for n in range(1, 31)}  # 24.2 % down to 1 %

    def test_a_falling_curve_holds(self):
        self.assertEqual(difficulty.curve_faults(self.falling()), [])

    def test_each_rule_names_the_level_that_breaks_it(self):
        cases = [
            ("first too hard", {1: 0.195}, "level 1 is won by 19.5 %"),
            ("last too easy", {30: 0.03}, "level 30 is won by 3.0 %"),
            ("easier than five before", {12: 0.20}, "level 12 (20.0 %) is easier than level 7"),
        ]
        for name, change, words in cases:
            share = self.falling()
            share.update(change)
            faults = difficulty.curve_faults(share)
            self.assertTrue(any(words in f for f in faults), (name, faults))

    def test_a_level_as_hard_as_the_one_five_before_is_fine(self):
        share = self.falling()
        share[12] = share[7]
        self.assertEqual(difficulty.curve_faults(share), [])

    def test_only_measured_levels_are_compared(self):
        self.assertEqual(difficulty.curve_faults({4: 0.5, 9: 0.1}), [])
        self.assertEqual(len(difficulty.curve_faults({4: 0.1, 9: 0.5})), 1)


if __name__ == "__main__":
    unittest.main()
