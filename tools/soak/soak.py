#!/usr/bin/env python3
"""Random headless matches, many at once, looking for what a player must never meet.

Each run is made from its seed alone: a step between 1/60 and 1/3 s, a screen (odd ones too), a
save file (none, a stage from 1 to 12, or a damaged one), odd entries in the data folder (folders,
links and pipes where temporary files go, a save file that is a link), and a script of random taps
on tiles, the UI, water and off the board, a second finger, pauses during fades, shots and result
glides. The random play lasts no longer than the fastest loss, so it plays the match and not the
views after it. Some runs have a second copy of the game started on the same data folder while
the first plays; some win and are killed (SIGKILL) on the clear view.

A run fails when the program crashes, a sanitizer reports, it hangs, a match stays in play far
longer than enemies need, an error is logged, a save the game wrote does not decode, an odd entry
redirected a save (a file outside the folder changed, a linked save left two copies), a second
copy saved over the first one's progress, or a kill on the clear view lost the won stage. Each
failure is kept as a folder with its script and the command that replays it.

    soak.py --binary build-sanitize/glassfall --savetool build-sanitize/glassfall_savetool
            --runs 3000 --out build-soak
"""

import argparse
import concurrent.futures
import json
import math
import os
import random
import shlex
import shutil
import subprocess
import sys
import time

SAVE_NAME = "BaseSystemPlayerPrefs.dat"
SCREENS = [(720, 1280), (1080, 2400), (600, 800), (1280, 720), (780, 500), (390, 844),
           (16, 16), (333, 777), (16384, 16), (16, 4096)]
STEPS = [1 / 60, 1 / 30, 0.05, 0.1, 0.15, 0.2, 0.25, 1 / 3]
# Game seconds in play without a result after which a match counts as stalled: the enemies of
# every board reach a goal or stop well within a minute.
STALL_SECONDS = 150.0
# A run may use this much game time in all; the frame limit follows from its step.
RUN_SECONDS = STALL_SECONDS + 110.0
# Game seconds from the tap on the result view to the next match's home view, at the most.
AFTER_CONTINUE_SECONDS = 5
# Wall-clock seconds before a run counts as hung (sanitizer builds are slow).
HANG_SECONDS = 900
# Game seconds from the start of play to the fastest loss: with no shot the enemies of stage 2
# reach a goal 6.55 s into play, at every step (shots only lengthen their way). The random play
# is held within it, so that its taps land in the match.
FASTEST_LOSS_SECONDS = 6.5
# What the data folder may hold besides the save; "none" most often.
ODD_ENTRIES = ["none", "none", "none", "tmp-folder", "tmp-link", "tmp-pipe", "fresh-tmp-link",
               "save-link", "engine-tmp-folder"]
# The text a file outside the data folder holds, which no save may touch.
SENTINEL = b"not the game's to write\n"
# Errors that the run's own setup asks for: a damaged save is reported as such at load.
EXPECTED_WITH_DAMAGED_SAVE = ("PlayerPrefs Load Error.",)
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "ERROR: UndefinedBehaviorSanitizer")


class Case:
    """Everything about one run, drawn from its seed."""

    def __init__(self, seed):
        rng = random.Random(seed)
        self.seed = seed
        self.dt = rng.choice(STEPS) if rng.random() < 0.7 else rng.uniform(1 / 60, 1 / 3)
        self.width, self.height = rng.choice(SCREENS)
        self.save = rng.choice(["fresh", "stage", "stage", "damaged"])
        self.stage = rng.randint(1, 12)
        self.damage = rng.choice(["truncate", "flip", "garbage", "empty", "zeros"])
        self.damage_seed = rng.randrange(1 << 30)
        step = min(self.dt, 1 / 3)
        # Drawn before the script, which depends on them.
        self.odd = rng.choice(ODD_ENTRIES)
        self.second_copy = rng.random() < 0.1
        # Started with the first or just after it, so that the two run at once (a headless match
        # takes a fraction of a second): whichever comes second must say so and never save.
        self.second_delay = rng.uniform(0.0, 0.03)
        self.kill_on_clear = not self.second_copy and rng.random() < 0.1
        self.kill_delay = rng.uniform(0.0, 0.3)
        self.play_frames = int(FASTEST_LOSS_SECONDS / step)
        self.lines, self.paused_frames = self._script(rng, step)
        self.frames = int(RUN_SECONDS / step) + self.paused_frames + 600

    def _area(self):
        # The 1080x1920 layout area fitted inside the screen: its scale, left and top.
        scale = min(self.width / 1080, self.height / 1920)
        return scale, (self.width - 1080 * scale) / 2, (self.height - 1920 * scale) / 2

    def _on_pause_button(self, x, y):
        # The playing display's pause button (160 units, centred at 980, 100 of the area), with
        # a little room: a random tap there would leave the match waiting under its menu.
        scale, left, top = self._area()
        return (abs(x - (left + 980 * scale)) < 90 * scale and
                abs(y - (top + 100 * scale)) < 90 * scale)

    def _point(self, rng, margin=0.1):
        # Anywhere on the screen, and a little off it, but the pause button.
        while True:
            x = rng.uniform(-margin, 1 + margin) * self.width
            y = rng.uniform(-margin, 1 + margin) * self.height
            if not self._on_pause_button(x, y):
                return f"{x:.1f} {y:.1f}"

    def _resume_point(self):
        # The pause menu's Resume: 640 units down the layout area.
        scale, _, top = self._area()
        return f"{self.width / 2:.1f} {top + 640 * scale:.1f}"

    def _pause(self, rng, lines):
        frames = rng.randint(1, 40)
        # A match in play comes back under the pause menu: a tap on its Resume goes on (on the
        # home or a result view it is one more tap).
        lines += ["pause", f"wait-frames {frames}", "resume", f"tap {self._resume_point()}"]
        return frames

    def _script(self, rng, step):
        lines = ["wait-event state state=Home"]
        paused = 0
        if rng.random() < 0.3:  # while the loading screen fades away
            paused += self._pause(rng, lines)
        lines.append("wait-event fade direction=hide phase=end")
        lines.append(f"tap {self.width // 2} {int(self.height * 0.7)}")
        lines.append("wait-event state state=Playing")
        if self.kill_on_clear:
            # The legs of either board, a cool time apart: a win, then the clear view waits.
            for i, (x, y) in enumerate([(9, 3), (10, 3), (13, 3), (14, 3)]):
                lines += ([] if i == 0 else ["wait-seconds 0.3"]) + [f"tap-tile {x} {y}"]
            # Long enough for the trace to reach the soak (it comes in blocks) while the view waits.
            lines += ["wait-seen result", "wait-seconds 200"]
            return lines, paused
        # Game frames the random play has used: it ends by the fastest loss, no action overruns.
        used = 0
        for _ in range(rng.randint(0, 24)):
            left = self.play_frames - used
            if left < 2:
                break
            roll = rng.random()
            if roll < 0.45:
                lines.append(f"tap-tile {rng.randint(-1, 24)} {rng.randint(-1, 21)}")
                used += 2
                if rng.random() < 0.15 and left >= 4:  # right in the shot
                    paused += self._pause(rng, lines)
                    used += 2  # the tap on Resume
            elif roll < 0.6:
                lines.append(f"tap {self._point(rng)}")
                used += 2
            elif roll < 0.7 and left >= 5:
                second = self._point(rng, 0.0)
                held = rng.randint(1, min(20, left - 4))
                lines += [f"down {second} 1", f"tap-tile {rng.randint(0, 23)} {rng.randint(0, 20)}",
                          f"wait-frames {held}", f"up {second} 1"]
                used += held + 4
            elif roll < 0.78:
                paused += self._pause(rng, lines)  # no game time passes while away
                used += 2  # but the tap on Resume takes its frames
            else:
                frames = min(math.ceil(rng.uniform(0.05, 1.5) / step), left)
                lines.append(f"wait-seconds {frames * step:.9f}")
                used += frames
        # The result may have come while the taps went on.
        lines.append("wait-seen result")
        if rng.random() < 0.4:  # during the result camera's glide
            lines.append(f"wait-seconds {rng.uniform(0.0, 0.8):.3f}")
            paused += self._pause(rng, lines)
        # A random tap may already have gone on to the next match; this one surely does.
        lines += ["wait-seconds 2.5", f"tap {self.width // 2} {int(self.height * 0.7)}",
                  f"wait-seconds {AFTER_CONTINUE_SECONDS}"]
        return lines, paused

    def second_command(self, binary, folder):
        """A second copy of the game on the same data folder: it flips the sound switch."""
        return [binary, "--headless", "--trace", "--seed", str(self.seed + 1), "--frames", "2000",
                "--data-dir", os.path.join(folder, "data"), "--script",
                os.path.join(folder, "second.txt")]

    def command(self, binary, folder):
        return [binary, "--headless", "--trace", "--seed", str(self.seed), "--dt", repr(self.dt),
                "--screen", f"{self.width}x{self.height}", "--frames", str(self.frames),
                "--data-dir", os.path.join(folder, "data"), "--script",
                os.path.join(folder, "script.txt")]


def damage_save(path, case):
    rng = random.Random(case.damage_seed)
    data = bytearray(open(path, "rb").read()) if os.path.exists(path) else bytearray()
    if case.damage == "truncate" and data:
        data = data[:rng.randrange(len(data))]
    elif case.damage == "flip" and data:
        for _ in range(rng.randint(1, 8)):
            data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
    elif case.damage == "garbage":
        data = bytearray(rng.randrange(256) for _ in range(rng.randint(1, 400)))
    elif case.damage == "empty":
        data = bytearray()
    else:
        data = bytearray(len(data) or 64)
    with open(path, "wb") as out:
        out.write(data)


def prepare(case, folder, savetool):
    data = os.path.join(folder, "data")
    os.makedirs(data, exist_ok=True)
    if case.save != "fresh":
        subprocess.run([savetool, data, f"stageId={case.stage}", "isSoundOn=1",
                        "isVibrationOn=0"], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    if case.save == "damaged":
        damage_save(os.path.join(data, SAVE_NAME), case)
    place_odd_entry(case, folder)
    with open(os.path.join(folder, "script.txt"), "w") as out:
        out.write("\n".join(case.lines) + "\n")
    with open(os.path.join(folder, "second.txt"), "w") as out:
        out.write("wait-event state state=Home\nwait-event fade direction=hide phase=end\n"
                  "tap-button sound\nwait-frames 5\n")
    path = os.path.join(data, SAVE_NAME)
    return open(path, "rb").read() if os.path.exists(path) else None


def place_odd_entry(case, folder):
    """Puts the case's odd entry into the data folder, beside a file outside it no save may touch."""
    # Links hold absolute paths: a relative one would be read from the data folder.
    data = os.path.abspath(os.path.join(folder, "data"))
    outside = os.path.abspath(os.path.join(folder, "outside"))
    os.makedirs(outside, exist_ok=True)
    sentinel = os.path.join(outside, "sentinel.txt")
    with open(sentinel, "wb") as out:
        out.write(SENTINEL)
    tmp = os.path.join(data, SAVE_NAME + ".tmp")
    if case.odd == "tmp-folder":
        os.makedirs(os.path.join(tmp, "in-the-way"))
    elif case.odd == "tmp-link":
        os.symlink(sentinel, tmp)
    elif case.odd == "tmp-pipe":
        os.mkfifo(tmp)
    elif case.odd == "fresh-tmp-link":
        os.symlink(os.path.join(outside, "made-by-a-save"), tmp + "-AAAAAA")
    elif case.odd == "engine-tmp-folder":
        os.makedirs(os.path.join(data, "EnginePrefs.json.tmp", "in-the-way"))
    elif case.odd == "save-link":
        # The save lives outside and the data folder holds a link to it.
        save = os.path.join(data, SAVE_NAME)
        target = os.path.join(outside, SAVE_NAME)
        if os.path.exists(save):
            os.rename(save, target)
        os.symlink(target, save)


def check_odd_entry(case, folder):
    """What an odd entry must not have made a save do: write outside, or split the save in two."""
    faults = []
    outside = os.path.join(folder, "outside")
    sentinel = os.path.join(outside, "sentinel.txt")
    with open(sentinel, "rb") as kept:
        written_outside = kept.read() != SENTINEL
    if written_outside:
        faults.append("a save redirected: a file outside the data folder was overwritten")
    if os.path.exists(os.path.join(outside, "made-by-a-save")):
        faults.append("a save redirected: a link left in the data folder was followed")
    # A link to a save that exists is saved through; one to nothing is replaced by the file.
    if case.odd == "save-link" and os.path.exists(os.path.join(outside, SAVE_NAME)) and \
            not os.path.islink(os.path.join(folder, "data", SAVE_NAME)):
        faults.append("a save redirected: the linked save file became a second copy")
    return faults


def parse_trace(text):
    events = []
    for line in text.splitlines():
        try:
            events.append(json.loads(line))
        except ValueError:
            events.append({"event": "unparsed", "text": line})
    return events


def allowed_error(text, case):
    if text.startswith("Script line "):  # a tap-tile while no match was loaded: the script's doing
        return True
    return case.save == "damaged" and text in EXPECTED_WITH_DAMAGED_SAVE


def judge(case, status, stdout, stderr):
    """The faults of one finished run, as short texts; empty when it is sound."""
    faults = []
    if status is None:
        return ["hang"]
    if status < 0:
        faults.append(f"crash (signal {-status})")
    if any(mark in stderr for mark in SANITIZER_MARKS):
        faults.append("sanitizer report")
    events = parse_trace(stdout)
    if any(e.get("event") == "unparsed" for e in events):
        faults.append("a trace line that is not JSON")
    for e in events:
        if e.get("event") == "log" and e.get("level") == "error" and \
                not allowed_error(e.get("text", ""), case):
            faults.append(f"error logged: {e.get('text')}")
    playing_since = None
    state = None
    last_time = 0.0
    for e in events:
        last_time = e.get("time", last_time)
        if e.get("event") == "state":
            state = e.get("state")
            playing_since = last_time if state == "Playing" else None
    results = [i for i, e in enumerate(events) if e.get("event") == "result"]
    if results and status == 0 and not any(
            e.get("event") == "state" and e.get("state") == "Home" for e in events[results[0]:]):
        faults.append("stuck after the result: the next match never came")
    # The frames ran out: game time went on to about the limit, with nothing more to say.
    end_time = max(last_time, (case.frames - case.paused_frames) * min(case.dt, 1 / 3))
    if status == 3 and state == "Playing" and playing_since is not None and \
            end_time - playing_since > STALL_SECONDS:
        faults.append(f"stalled: in play for {end_time - playing_since:.0f} s without a result")
    elif status == 3:
        faults.append(f"the script did not finish (last state {state})")
    elif status not in (0, 1) and status >= 0:
        faults.append(f"exit status {status}")
    elif status == 1 and not any(e.get("event") == "log" and
                                 e.get("text", "").startswith("Script line ") for e in events):
        faults.append("exit status 1")
    return faults


def check_second_copy(binary, folder, first_stdout, second):
    """Two copies on one folder: the one that found the other says so and never saves, and the
    progress the first saved last is what the folder keeps."""
    faults = []
    for name, stdout in (("second copy", second.stdout), ("first copy", first_stdout)):
        events = parse_trace(stdout)
        said = any(e.get("event") == "log" and "Another copy of the game" in e.get("text", "")
                   for e in events)
        if said and any(e.get("event") == "save" for e in events):
            faults.append(f"second copy: the {name} saved although it said it would not")
    if second.returncode not in (0, 3) or any(mark in second.stderr for mark in SANITIZER_MARKS):
        faults.append(f"second copy: exit status {second.returncode}")
    first = last_saved(parse_trace(first_stdout))
    if first is not None:
        stage = saved_stage(binary, folder)
        if stage != first:
            faults.append(f"second copy overwrote the progress: saved {first}, folder holds {stage}")
    return faults


def check_save(binary, folder, before):
    """A save the run wrote must open again; a file it never touched is not its fault."""
    path = os.path.join(folder, "data", SAVE_NAME)
    if not os.path.exists(path) or open(path, "rb").read() == before:
        return []
    result = subprocess.run([binary, "--headless", "--trace", "--frames", "3", "--data-dir",
                             os.path.join(folder, "data")], capture_output=True, text=True,
                            errors="replace", timeout=HANG_SECONDS)
    events = parse_trace(result.stdout)
    errors = [e.get("text") for e in events if e.get("event") == "log" and
              e.get("level") == "error"]
    if result.returncode != 0 or errors or not any(e.get("event") == "bootstrap" for e in events):
        return [f"the save written does not decode: {errors or result.returncode}"]
    return []


def saved_stage(binary, folder):
    """The stage the save file in the run's data folder holds, as a new run of the game reads it."""
    result = subprocess.run([binary, "--headless", "--trace", "--frames", "3", "--data-dir",
                             os.path.join(folder, "data")], capture_output=True, text=True,
                            errors="replace", timeout=HANG_SECONDS)
    for e in parse_trace(result.stdout):
        if e.get("event") == "bootstrap":
            return e.get("stageId")
    return None


def last_saved(events):
    saves = [e for e in events if e.get("event") == "save"]
    return saves[-1].get("stageId") if saves else None


def run_killed_on_clear(case, command, env):
    """Plays to the win and kills the game (SIGKILL) while its clear view waits."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                               text=True, errors="replace")
    lines = []
    won = False
    for line in process.stdout:
        lines.append(line)
        if '"event":"save"' in line and any('"outcome":"win"' in seen for seen in lines):
            won = True
            break
        if '"event":"result"' in line and '"outcome":"lose"' in line:
            break
    if won:
        time.sleep(case.kill_delay)
    process.kill()
    rest, stderr = process.communicate(timeout=HANG_SECONDS)
    return won, "".join(lines) + (rest or ""), stderr


def run_one(seed, args):
    case = Case(seed)
    folder = os.path.join(args.out, "runs", str(seed))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    before = prepare(case, folder, args.savetool)
    env = dict(os.environ, GLASSFALL_QUIET_LOG="1",
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    command = case.command(args.binary, folder)
    faults = []
    second = None
    if case.kill_on_clear:
        won, stdout, stderr = run_killed_on_clear(case, command, env)
        status = 0
        if won:
            seen = last_saved(parse_trace(stdout))
            stage = saved_stage(args.binary, folder)
            # A later save (a pause) may have gone out unseen; it never goes back.
            if stage is None or seen is None or stage < seen:
                faults.append(f"the won stage was lost by a kill on the clear view "
                              f"(saved {seen}, read back {stage})")
        faults += [f for f in judge(case, 0, stdout, "") if f.startswith("error logged")]
        if any(mark in stderr for mark in SANITIZER_MARKS):
            faults.append("sanitizer report")
        faults += check_odd_entry(case, folder)
    else:
        try:
            process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       text=True, errors="replace", env=env)
            if case.second_copy:
                time.sleep(case.second_delay)
                second = subprocess.run(case.second_command(args.binary, folder),
                                        capture_output=True, text=True, errors="replace",
                                        timeout=HANG_SECONDS, env=env)
            stdout, stderr = process.communicate(timeout=HANG_SECONDS)
            status = process.returncode
        except subprocess.TimeoutExpired:
            process.kill()
            status = None
            stdout, stderr = process.communicate()
        faults = judge(case, status, stdout, stderr)
        if not faults:
            faults = check_save(args.binary, folder, before)
        faults += check_odd_entry(case, folder)
        if second is not None and not faults:
            faults += check_second_copy(args.binary, folder, stdout, second)
    if faults:
        keep = os.path.join(args.out, "failures", str(seed))
        shutil.rmtree(keep, ignore_errors=True)
        shutil.copytree(folder, keep)
        with open(os.path.join(keep, "trace.jsonl"), "w") as out:
            out.write(stdout)
        with open(os.path.join(keep, "stderr.txt"), "w") as out:
            out.write(stderr)
        with open(os.path.join(keep, "faults.txt"), "w") as out:
            out.write("\n".join(faults) + "\n")
        replay = case.command(os.path.abspath(args.binary), keep)
        with open(os.path.join(keep, "command.sh"), "w") as out:
            out.write("#!/bin/sh\n# Replays soak run %d; the data folder is as the run left it:\n"
                      "# restore data/%s from save-before.dat (when present) for the start.\n"
                      % (seed, SAVE_NAME))
            out.write(shlex.join(replay) + "\n")
        if before is not None:
            with open(os.path.join(keep, "save-before.dat"), "wb") as out:
                out.write(before)
    shutil.rmtree(folder, ignore_errors=True)
    return seed, faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--savetool", required=True)
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--out", default="build-soak")
    args = parser.parse_args()
    shutil.rmtree(os.path.join(args.out, "failures"), ignore_errors=True)
    os.makedirs(os.path.join(args.out, "runs"), exist_ok=True)

    counts = {"crash": 0, "sanitizer report": 0, "hang": 0, "stalled": 0,
              "stuck after the result": 0, "error logged": 0,
              "the save written does not decode": 0, "a save redirected": 0,
              "second copy": 0, "the won stage was lost": 0}
    failed = []
    seeds = range(args.first_seed, args.first_seed + args.runs)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for seed, faults in pool.map(lambda s: run_one(s, args), seeds):
            if not faults:
                continue
            failed.append(seed)
            for fault in faults:
                for name in counts:
                    if fault.startswith(name):
                        counts[name] += 1
            print(f"soak: run {seed}: " + "; ".join(faults), file=sys.stderr)
    summary = ", ".join(f"{count} {name}" for name, count in counts.items())
    print(f"soak: {args.runs} runs, {len(failed)} with faults ({summary})")
    if failed:
        print(f"soak: each failure is kept in {os.path.join(args.out, 'failures')}/SEED "
              "(script.txt, command.sh, trace.jsonl, stderr.txt)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
