"""The program's accessibility tree read from outside, as Orca reads it: names, roles, states,
values and relations, and the slider's words after it moves by keyboard (XTest, xdotool).

    check_accessibility.py PROGRAM_PID
"""
import sys
import unittest

import pyatspi

from atspi_reader import descendants, focused, key, program_and_options, states, wait_for

PROGRAM_PID = int(sys.argv.pop(1)) if len(sys.argv) > 1 else 0


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def targets(node, relation):
    return [r.getTarget(i) for r in node.getRelationSet() if r.getRelationType() == relation
            for i in range(r.getNTargets())]


class AccessibilityTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.app, cls.options = program_and_options(PROGRAM_PID)

    def find(self, role, name=None):
        return next(n for n in descendants(self.options)
                    if n.getRoleName() == role and (name is None or n.name == name))

    def slider(self):
        return self.find("slider")

    def test_the_strip_is_one_named_unfocusable_picture(self):
        strips = [w for w in self.app if w.getRoleName() == "image"]
        self.assertEqual([w.name for w in strips], ["Light string"])
        strip = strips[0]
        self.assertEqual(strip.childCount, 0)
        self.assertNotIn("focusable", states(strip))
        self.assertIn("showing", states(strip))
        self.assertEqual(extents(strip), (0, 0, 1000, 50))

    def test_the_options_window_is_a_window_named_options(self):
        self.assertEqual(self.options.getRoleName(), "frame")
        roles = sorted(w.getRoleName() for w in self.app)
        self.assertEqual(roles, ["frame", "image"], "the program's windows")

    def test_every_focusable_part_has_a_name(self):
        focusable = [n for n in descendants(self.options) if "focusable" in states(n)]
        named = {(n.getRoleName(), n.name) for n in focusable}
        self.assertEqual(named, {("push button", "Apply"), ("panel", "Lights Speed"),
                                 ("slider", "Lights Speed"),
                                 ("text", "Blink interval in milliseconds")})

    def test_nothing_outside_the_window_says_it_shows(self):
        window = extents(self.options)
        for node in descendants(self.options):
            with self.subTest(role=node.getRoleName(), name=node.name):
                self.assertEqual("showing" in states(node), overlaps(extents(node), window),
                                 f"{extents(node)} in a window at {window}")
        text = self.find("text")
        self.assertIn("focusable", states(text), "the interval box stays in the tab order")
        self.assertNotIn("showing", states(text))

    def test_the_slider_is_named_by_its_label_and_tied_to_the_speed_label(self):
        slider = self.slider()
        self.assertEqual(slider.name, "Lights Speed")
        value = slider.queryValue()
        self.assertEqual((value.minimumValue, value.maximumValue), (1.0, 5.0))
        self.assertEqual([t.name for t in targets(slider, pyatspi.RELATION_LABELLED_BY)],
                         ["Lights Speed"])
        title = self.find("label", "Lights Speed")
        self.assertEqual([t.getRoleName() for t in targets(title, pyatspi.RELATION_LABEL_FOR)],
                         ["slider"])
        speed = targets(slider, pyatspi.RELATION_CONTROLLER_FOR)
        self.assertEqual([t.getRoleName() for t in speed], ["label"])
        self.assertEqual([t.getRoleName() for t in targets(speed[0],
                                                           pyatspi.RELATION_CONTROLLED_BY)],
                         ["slider"])

    def test_the_keyboard_moves_the_slider_and_its_words_follow(self):
        # The order of the tab stops: Apply, the slider's box, the slider, the interval box.
        stops = [("push button", "Apply"), ("panel", "Lights Speed"), ("slider", "Lights Speed"),
                 ("text", "Blink interval in milliseconds"), ("push button", "Apply")]
        seen = []
        for index, stop in enumerate(stops):
            if index:
                key("Tab")
            node = wait_for(lambda: (f := focused(self.options))
                            and (f.getRoleName(), f.name) == stop and f, timeout=5)
            seen.append((node.getRoleName(), node.name) if node else None)
            if stop[0] == "slider" and node:
                interval_box = self.find("text")
                self.assertEqual(node.queryValue().currentValue, 1.0)
                self.assertEqual(node.description, "Very Slow")
                for moves, words, interval in ((1, "Slow", "400"), (2, "Fast", "200"),
                                               (1, "Very Fast", "100"), (1, "Very Fast", "100")):
                    key(*["Right"] * moves)
                    self.assertTrue(wait_for(lambda: node.description == words, timeout=5),
                                    f"the slider says {node.description!r}, not {words!r}")
                    speed = targets(node, pyatspi.RELATION_CONTROLLER_FOR)[0]
                    self.assertEqual(speed.name, words)
                    self.assertEqual(interval_box.queryText().getText(0, -1), interval,
                                     f"the interval box at {words!r}")
                key("Left")
                self.assertTrue(wait_for(lambda: node.queryValue().currentValue == 4.0, 5))
                self.assertTrue(wait_for(lambda: node.description == "Fast", timeout=5))
            if stop[0] == "text" and node:
                self.assertEqual(node.queryText().getText(0, -1), "200")
        self.assertEqual(seen, stops)


if __name__ == "__main__":
    unittest.main(verbosity=2)
