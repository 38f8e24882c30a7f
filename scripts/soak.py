#!/usr/bin/env python3
"""Thousands of random seeded dismounts under AddressSanitizer and UndefinedBehaviorSanitizer.

  scripts/soak.py [--runs N] [--minutes M] [--jobs J] [--seed S] [--levels N ...] [--binary build-san/ragfall]

Every run is one headless dismount with a random level, doll, vehicle, kit, props in
random slots, power, seed and eject / use-kit / hero-power press times, in its own data
folder. A run passes when the binary exits 0, prints nothing a sanitizer would, prints
one JSON line without NaN or infinity, and its dismount ended within the 90 s cap. The
ranges come from the content folder; the prop slots of each level from the binary. Prints
each failure with the command that reproduces it and a summary; exits 1 on a failure."""

import argparse
import concurrent.futures
import glob
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

from ragfall_batch import level_ids

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CAP_SECONDS = 90.0
# One physics step past the cap is where the cap is noticed.
CAP_SLACK = 1.0 / 30
SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer")


def ids(kind):
    out = set()
    for f in glob.glob(os.path.join(ROOT, "content", kind, "*.json")):
        with open(f) as fh:
            j = json.load(fh)
        for c in j.get("components", []):
            if isinstance(c, dict) and isinstance(c.get("id"), int):
                out.add(c["id"])
    return sorted(out)


def slots_of(binary, level, work):
    """The prop slots of a level, as the binary reports them for a slot it does not have."""
    r = subprocess.run([binary, "--headless", "--level", str(level), "--doll", "0", "--power", "0", "--props",
                        "9999=0", "--no-save", "--data-dir", work], capture_output=True, text=True)
    m = re.search(r"slots: 0 to (\d+)", r.stderr)
    return int(m.group(1)) + 1 if m else 0


def reject_constant(name):
    raise ValueError("non-finite number " + name)


def one(binary, args, work):
    folder = tempfile.mkdtemp(dir=work)
    cmd = [binary] + args + ["--data-dir", folder]
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    try:
        r = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=600)
    except subprocess.TimeoutExpired:
        return "timed out", cmd, None
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if r.returncode != 0:
        return "status %d: %s" % (r.returncode, r.stderr[-1500:]), cmd, None
    if SANITIZER.search(r.stderr):
        return "sanitizer: " + r.stderr[-1500:], cmd, None
    lines = [l for l in r.stdout.splitlines() if l.strip()]
    if len(lines) != 1:
        return "expected one line on stdout, got %d" % len(lines), cmd, None
    try:
        result = json.loads(lines[0], parse_constant=reject_constant)
    except ValueError as e:
        return "bad JSON (%s): %s" % (e, lines[0][:300]), cmd, None
    if re.search(r"nan|inf", lines[0], re.IGNORECASE) and not re.search(r'"[^"]*(nan|inf)[^"]*"', lines[0], re.I):
        return "NaN or infinity in " + lines[0][:300], cmd, None
    seconds = result.get("gameSeconds")
    if not isinstance(seconds, (int, float)) or seconds > CAP_SECONDS + CAP_SLACK:
        return "the dismount ran %s s, past the %g s cap" % (seconds, CAP_SECONDS), cmd, None
    return None, cmd, result


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=10000)
    ap.add_argument("--minutes", type=float, default=0, help="start no run after this long (0: no limit)")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--levels", type=int, nargs="*", help="only these levels (default: every shipped level)")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build-san", "ragfall"))
    args = ap.parse_args()
    rng = random.Random(args.seed)
    dolls, vehicles, kits, props = ids("dolls"), ids("vehicles"), ids("kits"), ids("props")
    work = tempfile.mkdtemp(prefix="ragfall-soak-")
    levels = args.levels or level_ids()
    slots = {lv: slots_of(args.binary, lv, work) for lv in levels}

    def request():
        level = rng.choice(levels)
        a = ["--headless", "--level", str(level), "--doll", str(rng.choice(dolls)), "--power",
             "%.4f" % rng.choice([0.0, 1.0, rng.random(), rng.random()]), "--seed", str(rng.randrange(1 << 40)),
             "--vehicle", str(rng.choice([-1] + vehicles)), "--kit", str(rng.choice([-1] + kits))]
        if slots[level] and rng.random() < 0.6:
            chosen = rng.sample(range(slots[level]), rng.randint(1, slots[level]))
            a += ["--props", ",".join("%d=%d" % (s, rng.choice(props)) for s in chosen)]
        for opt in ("--eject-at", "--use-kit-at", "--power-at"):
            if rng.random() < 0.5:
                a += [opt, "%.3f" % rng.uniform(0, 12)]
        if rng.random() < 0.3:
            a += ["--bonus", "take"]
        return a

    failures, ended, longest, started, done = [], {}, 0.0, time.time(), 0
    deadline = started + args.minutes * 60 if args.minutes > 0 else None
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            pending = set()
            submitted = 0
            while True:
                while (submitted < args.runs and len(pending) < 2 * args.jobs and
                       (deadline is None or time.time() < deadline)):
                    pending.add(pool.submit(one, args.binary, request(), work))
                    submitted += 1
                if not pending:
                    break
                finished, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for f in finished:
                    why, cmd, result = f.result()
                    done += 1
                    if why:
                        failures.append((why, cmd))
                        print("soak: FAIL %s\n  %s" % (why, " ".join(cmd[:-2])), flush=True)
                    else:
                        ended[result["endedBy"]] = ended.get(result["endedBy"], 0) + 1
                        longest = max(longest, result["gameSeconds"])
                    if done % 500 == 0:
                        print("soak: %d of %d done, %d failed, %.0f s" % (done, args.runs, len(failures),
                                                                          time.time() - started), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("soak: seed %d, %d dismounts in %.0f s with %d jobs, %d failed; ended by %s; longest %.2f game seconds; "
          "prop slots per level %s" % (args.seed, done, time.time() - started, args.jobs, len(failures),
                                        ended, longest, slots))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
