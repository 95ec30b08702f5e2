#!/usr/bin/env python3
"""Kills the game at seeded random moments while it plays levels, buys and changes settings.

Each round copies the save, plays a script on the copy to its end (the reference: every write the
script makes, in order), then plays it again on the save itself and SIGKILLs it at a random
moment. The killed save must open without a word from the game (the next round's reference, or a
last short run, opens it), pass PRAGMA integrity_check, and hold the state after some
prefix of the reference writes at least as long as the prefix its own trace reported: every write
reported before the kill is there, and no value went back or came from elsewhere. The save carries
on to the next round, so each round starts where the last kill left it.
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

# Levels won by walking to their finish right after the opening.
LEVELS = [0, 1, 2, 4, 5, 7]


def round_script(rng):
    """One loop of play: the settings sliders, a purchase in the garage, a level won."""
    level = rng.choice(LEVELS)
    car = rng.randrange(1, 4)
    character = rng.randrange(1, 3)
    lines = [
        "store-string player_name P",
        "store-int Baloon 1",
        "store-int CarTutorial 1",
        "load-scene 1",
        "frames 2",
        "click Canvas/MainPanel/SettingsButton",
    ]
    for slider in ("MusicSlider", "SoundSlider", "SensitivitySlider"):
        lines.append(f"slide Canvas/SettingsPanel/{slider} {rng.randrange(0, 101)}")
    lines += [
        "click Canvas/SettingsPanel/BackButton",
        "click Canvas/MainPanel/PlayButton",
        f"click Canvas/GaragePanel/CarsPage/CarButton{car}",
        "click Canvas/GaragePanel/CarsPage/BuyCarButton",
        "click Canvas/GaragePanel/CarPanel/CashButton",
        "advance 2.1",
        "click Canvas/GaragePanel/CharactersTab",
        f"click Canvas/GaragePanel/CharactersPage/CharacterButton{character}",
        "click Canvas/GaragePanel/CharactersPage/BuyCharacterButton",
        "click Canvas/GaragePanel/CharacterPanel/CashButton",
        "advance 2.1",
        # The level's player and car are the first ones whatever the garage chose.
        "static Garage._characterindex 0",
        "static Garage._carindex 0",
        f"static LevelSelection.levelno {level}",
        "load-scene 2",
        "frames 2",
        f"move Player0 StartMarkers/Marker{level}",
        "frames 2",
        "click Canvas/SkipButton",
        "frames 1",
        f"move Player0 Levels/Level{level}/Finish{level}",
        "frames 2",
        "advance 14",
    ]
    return lines


def store_writes(trace_path):
    """The store events of a trace, in order, as (key, value text); a torn last line is dropped."""
    writes = []
    if not os.path.exists(trace_path):
        return writes
    with open(trace_path, encoding="utf-8", errors="replace") as trace:
        for line in trace:
            if not line.endswith("\n"):
                break
            event = json.loads(line)
            if event["ev"] == "store":
                writes.append((event["key"], value_text(event["type"], event["value"])))
    return writes


def store_complaints(trace_path):
    """What the game said about its save as it opened it and played: damaged, not saved, delayed."""
    said = []
    with open(trace_path, encoding="utf-8", errors="replace") as trace:
        for line in trace:
            event = json.loads(line)
            if event["ev"] == "log" and event["level"] != "normal" and (
                    event["text"].startswith(("saved state:", "saving delayed", "not saved"))):
                said.append(event["text"])
    return said


def value_text(kind, value):
    if kind == "float":
        return repr(float(value))
    if kind == "int":
        return str(int(value))
    return str(value)


def saved_state(save):
    """The integrity verdict and every row of the save, as the trace writes values."""
    db = sqlite3.connect(save)
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        rows = {}
        # A kill before the store's first commit leaves a file without its table: nothing saved yet.
        if not db.execute("SELECT 1 FROM sqlite_schema WHERE name = 'kv'").fetchone():
            return verdict, rows
        for key, kind, value in db.execute("SELECT key, type, value FROM kv"):
            rows[key] = value_text(("int", "float", "string")[kind], value)
        return verdict, rows
    finally:
        db.close()


def floats_match(a, b):
    """Values compare as the trace gives them; a float round-trips through its shortest text."""
    if a == b:
        return True
    try:
        return abs(float(a) - float(b)) <= 1e-6 * max(1.0, abs(float(a)))
    except ValueError:
        return False


def same_state(a, b):
    return a.keys() == b.keys() and all(floats_match(a[k], b[k]) for k in a)


def play(game, script, save, trace, kill_after=None):
    """Runs the script on the save; with kill_after, SIGKILLs it that many seconds in."""
    if os.path.exists(trace):
        os.remove(trace)
    command = [game, "run", "--script", script, "--save", save, "--trace", trace]
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if kill_after is None:
        process.wait()
        return False
    try:
        process.wait(timeout=kill_after)
        return False
    except subprocess.TimeoutExpired:
        process.send_signal(signal.SIGKILL)
        process.wait()
        return True


def copy_save(source, dest):
    for suffix in ("", "-wal", "-shm", "-journal"):
        if os.path.exists(dest + suffix):
            os.remove(dest + suffix)
        if os.path.exists(source + suffix):
            shutil.copyfile(source + suffix, dest + suffix)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True, help="the citymission executable")
    parser.add_argument("--kills", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--rounds", type=int, default=2, help="rounds of play in each script")
    parser.add_argument("--keep", help="a folder to work in, kept afterwards")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    work = args.keep or tempfile.mkdtemp(prefix="cm-kill-")
    os.makedirs(work, exist_ok=True)
    save = os.path.join(work, "save.db")
    reference_save = os.path.join(work, "reference.db")
    script = os.path.join(work, "play.scn")
    trace = os.path.join(work, "trace.jsonl")
    reference_trace = os.path.join(work, "reference.jsonl")
    state = {}
    failures = []
    killed = 0
    reference_seconds = 0.0
    for kill in range(args.kills):
        lines = []
        for _ in range(args.rounds):
            lines += round_script(rng)
        with open(script, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")

        copy_save(save, reference_save)
        started = time.monotonic()
        play(args.game, script, reference_save, reference_trace)
        reference_seconds = time.monotonic() - started
        reference = store_writes(reference_trace)
        # The reference opened what the last kill left: the game must have taken it as it was.
        complaints = store_complaints(reference_trace)
        # Every prefix of the reference, from the state the round starts in.
        prefixes = [dict(state)]
        for key, value in reference:
            prefixes.append({**prefixes[-1], key: value})

        moment = rng.uniform(0.0, reference_seconds)
        killed += play(args.game, script, save, trace, kill_after=moment)
        reported = store_writes(trace)
        verdict, found = saved_state(save)

        problem = None
        if complaints:
            problem = f"the save the last kill left did not open cleanly: {complaints}"
        elif verdict != "ok":
            problem = f"integrity_check: {verdict}"
        elif reported != reference[: len(reported)]:
            problem = "the killed run wrote otherwise than the reference"
        else:
            matches = [n for n in range(len(reported), len(prefixes)) if same_state(prefixes[n], found)]
            if not matches:
                lost = {k: v for k, v in prefixes[len(reported)].items() if not floats_match(found.get(k, "-"), v)}
                problem = f"after {len(reported)} reported writes the save lacks or went back on {lost}"
        if problem:
            failures.append(f"kill {kill} at {moment:.3f}s: {problem}")
        state = found
        print(f"kill {kill}: at {moment:.3f}s of {reference_seconds:.3f}s, {len(reported)} of {len(reference)} "
              f"writes reported, {'FAILED: ' + problem if problem else 'ok'}", flush=True)

    with open(script, "w", encoding="utf-8") as out:
        out.write("frames 1\n")
    play(args.game, script, save, trace)
    if store_complaints(trace):
        failures.append(f"the last kill's save did not open cleanly: {store_complaints(trace)}")

    print(f"{args.kills} runs, {killed} killed before their end, {len(failures)} failed")
    for failure in failures:
        print(failure)
    if not args.keep:
        shutil.rmtree(work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
