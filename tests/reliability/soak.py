#!/usr/bin/env python3
"""Plays hours of game time headless in the city and checks that peak memory stays flat.

The script replays level 0 every quarter of an hour: the opening skipped, the city left to run
past a whole day and night with its traffic, crowds and ad-break loop, then the level won, which
writes the save. The console account streams the game clock, line by line; the process's resident size is read at
each line, and its peak over the whole run may exceed the peak until the warm-up's end by at most
the given fraction.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

# A replay: a day and night last twelve minutes of it.
REPLAY_SECONDS = 900
CLOCK = re.compile(r"^\[\s*([0-9.]+)\]")


def replay(fps):
    # Seven frames and the 14 s of the level's end fill the replay up to its length.
    return [
        "static LevelSelection.levelno 0",
        "load-scene 2",
        "frames 2",
        "move Player0 StartMarkers/Marker0",
        "frames 2",
        "click Canvas/SkipButton",
        "frames 1",
        f"advance {REPLAY_SECONDS - 14 - 7 / fps:.6f}",
        "move Player0 Levels/Level0/Finish0",
        "frames 2",
        "advance 14",
    ]


def resident_kib(pid):
    """The process's resident size counted page by page (the kernel's running counters lag by
    hundreds of KiB), or None once it has exited while its lines are still being read."""
    try:
        with open(f"/proc/{pid}/smaps_rollup", encoding="ascii") as rollup:
            for line in rollup:
                if line.startswith("Rss:"):
                    return int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True, help="the citymission executable")
    parser.add_argument("--hours", type=float, default=1.0)
    parser.add_argument("--warmup", type=float, default=0.25, help="hours before the peak is taken")
    parser.add_argument("--fps", type=int, default=60)
    parser.add_argument("--growth", type=float, default=0.01, help="largest growth of the peak after the warm-up")
    args = parser.parse_args()

    replays = max(1, round(args.hours * 3600 / REPLAY_SECONDS))
    lines = ["store-int Baloon 1", "store-int CarTutorial 1"]
    for _ in range(replays):
        lines += replay(args.fps)
    with tempfile.TemporaryDirectory(prefix="cm-soak-") as work:
        script = os.path.join(work, "soak.scn")
        with open(script, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        # Line-buffered, so the clock and the size are read together.
        command = ["stdbuf", "-oL", args.game, "run", "--script", script, "--save", os.path.join(work, "save.db"),
                   "--fps", str(args.fps)]
        started = time.monotonic()
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        warm = 0
        peak = 0
        hourly = []
        clock = 0.0
        for line in process.stdout:
            match = CLOCK.match(line)
            resident = resident_kib(process.pid)
            if not match or resident is None:
                continue
            clock = float(match.group(1))
            peak = max(peak, resident)
            if clock <= args.warmup * 3600:
                warm = peak
            if clock >= 3600 * (len(hourly) + 1):
                hourly.append(peak)
        errors = process.stderr.read()
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.monotonic() - started
        process.returncode = os.waitstatus_to_exitcode(status)

    print(f"{replays} replays, {clock / 3600:.2f} h of game time at {args.fps} fps in {seconds:.1f} s "
          f"({usage.ru_utime:.1f} s of CPU); peak {warm} KiB until {args.warmup} h, {peak} KiB in all; "
          f"the peak by the hour: {hourly}")
    if process.returncode != 0:
        print(f"the run failed ({process.returncode}):\n{errors}")
        return 1
    # The clock shows on the lines the game says; the last may come a little before the end.
    if not warm or clock < 0.98 * replays * REPLAY_SECONDS:
        print(f"the game clock stopped at {clock:.0f} s")
        return 1
    if peak > warm * (1 + args.growth):
        print(f"the peak grew by {100 * (peak - warm) / warm:.2f} % after the warm-up, more than {100 * args.growth} %")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
