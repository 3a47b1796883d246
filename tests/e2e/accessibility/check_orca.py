"""What Orca itself says while a user goes round the options window with Tab and moves the
slider by keyboard and mouse: the utterances of Orca's debug file after each step, compared with
the phrases a screen reader user should hear.

    check_orca.py PROGRAM_PID      (Orca's debug file named by LIGHTSTRING_ORCA_DEBUG_FILE)
"""
import os
import re
import subprocess
import sys
import unittest

from atspi_reader import focused, key, program_and_options, wait_for

PROGRAM_PID = int(sys.argv.pop(1)) if len(sys.argv) > 1 else 0
DEBUG_FILE = os.environ.get("LIGHTSTRING_ORCA_DEBUG_FILE", "")
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\{.*\})?$")
STEP_TIMEOUT = 10.0


def utterances_from(offset):
    """What Orca has said since `offset` of its debug file, and the offset after it."""
    with open(DEBUG_FILE, "rb") as debug:
        debug.seek(offset)
        text = debug.read()
    said = [m.group(1) for line in text.decode(errors="replace").splitlines()
            if (m := UTTERANCE.search(line))]
    return said, offset + len(text)


def end_of_debug_file():
    return os.path.getsize(DEBUG_FILE)


def click_right_of_handle(slider):
    """A click in the slider's channel near its right end: a page step towards the highest
    position."""
    e = slider.queryComponent().getExtents(0)  # screen coordinates
    x, y = e.x + e.width - 6, e.y + e.height // 3
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True, timeout=10)


# Each step, and what Orca says after it: Tab round the window, each of the five speeds by
# keyboard, one by a click, back to Apply. Orca echoes the Tab key itself ("tab"), which is no
# part of what the window says.
STEPS = [
    ("Tab", ["Lights Speed panel."]),
    ("Tab", ["Lights Speed slider 1.", "Very Slow."]),
    ("Right", ["Slow"]),
    ("Right", ["Medium"]),
    ("Right", ["Fast"]),
    ("Right", ["Very Fast"]),
    ("Home", ["Very Slow"]),
    ("click", ["Very Fast"]),
    ("Left", ["Fast"]),
    ("Tab", ["200", "selected", "Blink interval in milliseconds text.", "200 selected."]),
    ("Tab", ["Text unselected.", "Apply push button."]),
]


class OrcaTest(unittest.TestCase):
    maxDiff = None

    def test_orca_says_each_stop_and_each_speed_by_its_name(self):
        start = 0
        app, options = program_and_options(PROGRAM_PID)
        opening = ["Options frame.", "Apply push button."]
        said = wait_for(lambda: (s := utterances_from(start)[0])
                        and s[-len(opening):] == opening and s, timeout=STEP_TIMEOUT)
        self.assertTrue(said, f"Orca said {utterances_from(start)[0]} when the window opened")
        offset = end_of_debug_file()
        heard = []
        for step, expected in STEPS:
            if step == "click":
                click_right_of_handle(focused(options))
            else:
                key(step)
            echo = step.lower()
            words = lambda: [s for s in utterances_from(offset)[0] if s.strip() != echo]
            wait_for(lambda: len(words()) >= len(expected), timeout=STEP_TIMEOUT)
            said, offset = utterances_from(offset)
            heard.append((step, [s for s in said if s.strip() != echo]))
        for step, said in heard:
            print(f"{step:>6}: {said}", file=sys.stderr)
        self.assertEqual(heard, [(step, expected) for step, expected in STEPS])


if __name__ == "__main__":
    unittest.main(verbosity=2)
