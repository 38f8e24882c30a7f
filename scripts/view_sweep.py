#!/usr/bin/env python3
"""Runs headless dismounts over every level, three powers, on foot and on every vehicle, in
one `ragfall --headless --batch`, and prints how much of each flight kept the doll in frame
(the `dollInView` member), lowest first.

usage: scripts/view_sweep.py [path/to/ragfall] [--jobs N] [--show N]
"""
import argparse
import sys

from ragfall_batch import level_ids, run_batch

LEVELS = level_ids()
POWERS = (0.2, 0.6, 1.0)
VEHICLES = [None] + list(range(18))


def request(level, power, vehicle):
    args = ["--level", str(level), "--doll", "0", "--power", str(power), "--seed", "1"]
    return args + (["--vehicle", str(vehicle)] if vehicle is not None else [])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary", nargs="?", default="build/ragfall")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--show", type=int, default=10)
    args = ap.parse_args()
    cases = [(l, p, v) for l in LEVELS for p in POWERS for v in VEHICLES]
    results = []
    for case, (_, line, error) in zip(cases, run_batch(args.binary, [request(*c) for c in cases], jobs=args.jobs)):
        results.append((*case, line["dollInView"] if line else None, line["endedBy"] if line else error))
    failed = [r for r in results if r[3] is None]
    done = sorted((r for r in results if r[3] is not None), key=lambda r: r[3])
    for level, power, vehicle, view, ended in done[:args.show]:
        print(f"level {level} power {power} vehicle {'none' if vehicle is None else vehicle}: "
              f"dollInView {view} ({ended})")
    for r in failed:
        print(f"level {r[0]} power {r[1]} vehicle {r[2]}: failed: {r[4]}")
    if done:
        print(f"{len(done)} runs, lowest dollInView {done[0][3]}, mean {sum(r[3] for r in done) / len(done):.4f}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
