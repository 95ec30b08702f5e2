#!/usr/bin/env python3
"""Checks every header each translation unit of a layer reads against what that layer may read.

The compiler lists the headers (-M with the unit's own flags from compile_commands.json), so a
relative include or one through another include root is seen as the real file it opens."""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

# Folders of src/ (or single headers there) a layer may read, besides the standard library;
# "system": True lets it read any header outside the source tree (third-party libraries).
RULES = {
    "game": {"src": ["game/", "platform/"], "system": False},
    "platform": {"src": ["platform/"], "system": False},
    "packages": {"src": ["packages/", "platform/"], "system": True},
    "runtime": {"src": ["runtime/", "platform/"], "system": True},
    "view": {"src": ["view/", "platform/", "packages/"], "system": True},
    "input": {"src": ["input/", "view/", "platform/", "runtime/host.h"], "system": True},
    "render": {"src": ["render/", "view/", "platform/engine/math.h"], "system": True},
    "app": {"src": ["app/", "game/", "platform/", "runtime/", "packages/", "view/", "input/"], "system": True},
    "audio": {"src": ["audio/", "platform/", "runtime/"], "system": True},
    "soundgen": {"src": ["soundgen/", "audio/wav_file.h"], "system": False},
    "video": {"src": ["video/", "desktop/video_output.h"], "system": True},
}

# What game code sees stays short enough to read: a platform header holds one family of classes.
PLATFORM_HEADER_LINES = 200

# Flags that name outputs or dependency files; -M replaces them.
DROP_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROP = {"-c", "-MD", "-MMD"}


def unit_args(entry, source=None, header=False):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in DROP_WITH_VALUE:
            skip = True
        elif a not in DROP and a != entry["file"]:
            out.append(a)
    return out + ["-M"] + (["-x", "c++"] if header else []) + [source or entry["file"]]


def platform_headers(src):
    root = os.path.join(src, "platform")
    for folder, _, files in os.walk(root):
        for f in sorted(files):
            if f.endswith(".h"):
                yield os.path.join(folder, f)


def long_headers(src):
    for h in platform_headers(src):
        with open(h) as f:
            n = sum(1 for _ in f)
        if n > PLATFORM_HEADER_LINES:
            yield f"{h}: {n} lines, more than the {PLATFORM_HEADER_LINES} a platform header may have"


def listed_headers(args, directory):
    run = subprocess.run(args, cwd=directory, capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(run.stderr.strip())
    text = run.stdout.replace("\\\n", " ")
    deps = shlex.split(text.split(":", 1)[1]) if ":" in text else []
    return [os.path.realpath(os.path.join(directory, d)) for d in deps[1:]]


def standard_library(entry):
    """The headers the standard library's own umbrella reads with the unit's compiler and flags."""
    args, flags, skip = unit_args(entry)[:-2], [], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in ("-I", "-isystem", "-iquote", "-idirafter"):
            skip = True
        elif not a.startswith(("-I", "-isystem", "-iquote", "-idirafter")):
            flags.append(a)
    run = subprocess.run([args[0], *flags, "-M", "-x", "c++", "-"], input="#include <bits/stdc++.h>\n",
                         capture_output=True, text=True, check=True)
    deps = shlex.split(run.stdout.replace("\\\n", " ").split(":", 1)[1])
    return {os.path.realpath(d) for d in deps}


def layer_of(path, src):
    rel = os.path.relpath(path, src)
    if rel.startswith(".."):
        return None
    top = rel.split(os.sep, 1)[0]
    return top if top in RULES else None


def refusals(source, layer, headers, src, stdlib):
    rule = RULES[layer]
    for h in headers:
        rel = os.path.relpath(h, src)
        if not rel.startswith(".."):
            if not any(rel == p or (p.endswith("/") and rel.startswith(p)) for p in rule["src"]):
                yield f"{source}: {layer} code reads {h}"
        elif not rule["system"] and h not in stdlib:
            yield f"{source}: {layer} code reads {h}, which is not the standard library"


def check(entry, layer, src, stdlib, source=None):
    source = source or entry["file"]
    header = source.endswith(".h")
    try:
        headers = listed_headers(unit_args(entry, source, header), entry["directory"])
    except RuntimeError as e:
        return [f"{source}: the compiler could not list its headers: {e}"]
    return list(refusals(source, layer, headers, src, stdlib))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--compile-commands", required=True)
    ap.add_argument("--source-root", required=True, help="the src folder")
    ap.add_argument("--probe", help="check this one file alone, with the flags of a unit of --as")
    ap.add_argument("--as", dest="as_layer", choices=sorted(RULES))
    ap.add_argument("-j", type=int, default=4)
    opts = ap.parse_args()

    src = os.path.realpath(opts.source_root)
    with open(opts.compile_commands) as f:
        entries = json.load(f)
    if opts.probe and not opts.as_layer:
        ap.error("--probe needs --as")
    units = [(e, layer_of(os.path.realpath(e["file"]), src)) for e in entries]
    units = [(e, l) for e, l in units if l]
    # A layer missing from the build would pass unchecked.
    first = {l: e for e, l in reversed(units)}
    missing = sorted(set(RULES) - set(first) - {"platform"})
    if missing:
        print(f"no translation unit of {', '.join(missing)} in {opts.compile_commands}")
        return 2
    # Platform headers are read with the game's flags; the standard library is what they see.
    first["platform"] = first["game"]
    stdlib = standard_library(first["game"])

    if opts.probe:
        jobs = [(first[opts.as_layer], opts.as_layer, os.path.realpath(opts.probe))]
    else:
        jobs = [(e, l, None) for e, l in units]
        jobs += [(first["platform"], "platform", h) for h in platform_headers(src)]

    with concurrent.futures.ThreadPoolExecutor(max_workers=opts.j) as pool:
        found = [r for rs in pool.map(lambda j: check(j[0], j[1], src, stdlib, j[2]), jobs) for r in rs]
    if not opts.probe:
        found += list(long_headers(src))
    for line in found:
        print(line)
    counted = {l for _, l, _ in jobs}
    print(f"{len(jobs)} translation units of {', '.join(sorted(counted))}: {len(found)} refused")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
