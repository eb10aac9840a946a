"""Runs clang-tidy on every unit of a compile database, JOBS at a time, each into a log of its
own (OUT/tidy/UNIT.log) so that parallel output never interleaves; headers are checked as the
units include them. Lists the units clang-tidy failed on in OUT/tidy.failed.

A unit's log is kept in CACHE under a hash of its preprocessed source (every header it
includes, with their paths and lines), .clang-tidy, the header filter and clang-tidy's
version: a unit whose hash is there is not checked again.

    lint-tidy.py BUILD OUT CACHE HEADER_FILTER JOBS ROOT
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys

build, out, cache, header_filter, jobs, root = sys.argv[1:7]
os.makedirs(cache, exist_ok=True)
units = {}
for entry in json.load(open(os.path.join(out, "commands", "compile_commands.json"))):
    units.setdefault(entry["file"], entry)
version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout
with open(os.path.join(root, ".clang-tidy"), "rb") as config:
    settings = version + config.read() + header_filter.encode()


def preprocessed(entry):
    """The unit as its compiler sees it, or None when it does not preprocess."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    args, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word != "-c":
            args.append(word)
    run = subprocess.run(args + ["-E"], cwd=entry["directory"], capture_output=True)
    return run.stdout if run.returncode == 0 else None


def check(unit):
    """Checks one unit, or takes its kept result; returns whether clang-tidy passed it."""
    log = os.path.join(out, "tidy", unit[len(root) + 1:].replace("/", "_") + ".log")
    source = preprocessed(units[unit])
    kept = None
    if source is not None:
        kept = os.path.join(cache, hashlib.sha256(settings + unit.encode() + b"\0" + source).hexdigest())
    if kept and os.path.exists(kept + ".status"):
        with open(kept + ".log", "rb") as saved, open(log, "wb") as target:
            target.write(saved.read())
        with open(kept + ".status") as saved:
            return int(saved.read()) == 0
    with open(log, "wb") as target:
        status = subprocess.run(["clang-tidy", "-p", build, "--quiet", header_filter, unit],
                                stdout=target, stderr=subprocess.STDOUT).returncode
    if kept:
        with open(log, "rb") as fresh, open(kept + ".log", "wb") as saved:
            saved.write(fresh.read())
        # Written last: a run stopped half-way leaves no status, so the unit is checked again.
        with open(kept + ".status", "w") as saved:
            saved.write(str(status))
    return status == 0


with concurrent.futures.ThreadPoolExecutor(max_workers=int(jobs)) as pool:
    passed = dict(zip(sorted(units), pool.map(check, sorted(units))))
failed = [unit for unit, ok in passed.items() if not ok]
if failed:
    with open(os.path.join(out, "tidy.failed"), "w") as listing:
        listing.write("".join(unit + "\n" for unit in failed))
