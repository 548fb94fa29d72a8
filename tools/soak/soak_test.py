#!/usr/bin/env python3
"""Checks of the soak's own making: its random play stays within the fastest loss, and its odd
entries and their checks see a redirected save."""

import math
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402


def play_frames(lines, step):
    """Game frames the lines between the start of play and the wait for a result take at most."""
    start = lines.index("wait-event state state=Playing") + 1
    frames = 0
    for index in range(start, len(lines)):
        line = lines[index]
        if line.startswith("wait-seen result"):
            break
        word, *rest = line.split()
        if word in ("tap", "tap-tile"):
            frames += 2
        elif word in ("down", "up"):
            frames += 1
        elif word == "wait-seconds":
            frames += math.ceil(float(rest[0]) / step - 1e-4)
        elif word == "wait-frames" and lines[index - 1] != "pause":  # paused: no game time
            frames += int(rest[0])
    return frames


class SoakScriptTest(unittest.TestCase):
    def test_random_play_ends_before_the_fastest_loss_at_every_step(self):
        for seed in range(1, 600):
            case = soak.Case(seed)
            if case.kill_on_clear:
                continue
            step = min(case.dt, 1 / 3)
            # 6.5 s of play: at 1/3 s a match may be lost after 19 frames.
            budget = int(6.5 / step)
            self.assertLessEqual(play_frames(case.lines, step), budget, seed)

    def test_some_runs_win_and_are_killed_and_some_have_a_second_copy(self):
        cases = [soak.Case(seed) for seed in range(1, 400)]
        kills = [c for c in cases if c.kill_on_clear]
        self.assertGreater(len(kills), 10)
        self.assertFalse(any(c.kill_on_clear and c.second_copy for c in cases))
        self.assertGreater(sum(c.second_copy for c in cases), 10)
        for case in kills:
            self.assertIn("tap-tile 14 3", case.lines)
        self.assertEqual({c.odd for c in cases}, set(soak.ODD_ENTRIES))

    def test_a_save_sent_outside_the_folder_is_seen(self):
        for odd in ("tmp-link", "save-link"):
            with tempfile.TemporaryDirectory() as folder:
                case = soak.Case(1)
                case.odd = odd
                os.makedirs(os.path.join(folder, "data"))
                with open(os.path.join(folder, "data", soak.SAVE_NAME), "wb") as out:
                    out.write(b"a save")
                soak.place_odd_entry(case, folder)
                self.assertEqual(soak.check_odd_entry(case, folder), [], odd)
                # What a save through the old fixed name, or a save that replaced the link, did.
                save = os.path.join(folder, "data", soak.SAVE_NAME)
                if odd == "tmp-link":
                    with open(save + ".tmp", "wb") as out:
                        out.write(b"written through the link")
                else:
                    os.remove(save)
                    with open(save, "wb") as out:
                        out.write(b"a second copy")
                self.assertTrue(soak.check_odd_entry(case, folder)[0].startswith(
                    "a save redirected"), odd)


if __name__ == "__main__":
    unittest.main()
