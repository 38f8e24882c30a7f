#!/usr/bin/env python3
"""Every combination of the given option values, each over a range of seeds, run as one
`ragfall --headless --batch`; prints one CSV row per combination with the mean, minimum
and maximum over the seeds of the chosen result members. For tuning: how a change moves
the scores across levels, vehicles and powers.

  scripts/grid_sweep.py --set level=0,1,2 --set power=0.25:1:4 --set vehicle=-1,0,3 \\
      --seeds 1-20 --show totalScore,airTime --jobs 4 > grid.csv

A value list is comma-separated; A:B:N is N evenly spaced numbers from A to B. Options not
set take the binary's defaults (--doll defaults to 0 here, --power to 1). Exits 1 when a
run failed (its error goes to stderr).
"""
import argparse
import csv
import itertools
import os
import sys

from ragfall_batch import run_batch

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def values(arg):
    if arg.count(':') == 2:
        a, b, n = arg.split(':')
        a, b, n = float(a), float(b), int(n)
        if n < 1:
            raise ValueError(f'{arg}: needs at least one value')
        return [repr(round(a + (b - a) * i / (n - 1), 6)) if n > 1 else repr(a) for i in range(n)]
    return [v for v in arg.split(',') if v]


def seeds(arg):
    if '-' in arg:
        a, b = arg.split('-')
        return list(range(int(a), int(b) + 1))
    return [int(s) for s in arg.split(',')]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--binary', default=os.path.join(ROOT, 'build', 'ragfall'))
    ap.add_argument('--set', action='append', default=[], metavar='OPTION=VALUES',
                    help='an option of a single run without its dashes, and its values')
    ap.add_argument('--seeds', default='1-10')
    ap.add_argument('--show', default='totalScore,airTime,gameSeconds')
    ap.add_argument('--jobs', type=int)
    ap.add_argument('--data-dir', help='the player record the runs read (default: a fresh player)')
    a = ap.parse_args()

    grid = {'doll': ['0'], 'power': ['1']}
    for s in a.set:
        name, _, arg = s.partition('=')
        if not name or not arg:
            sys.exit(f'--set {s}: needs OPTION=VALUES')
        try:
            grid[name] = values(arg)
        except ValueError as e:
            sys.exit(f'--set {s}: {e}')
    if 'level' not in grid:
        sys.exit('--set level=... is needed')
    names = list(grid)
    shown = a.show.split(',')
    combos = list(itertools.product(*(grid[n] for n in names)))
    runs = [(c, s) for c in combos for s in seeds(a.seeds)]
    requests = [[w for n, v in zip(names, c) for w in (f'--{n}', v)] + ['--seed', str(s)] for c, s in runs]

    per_combo = {c: [] for c in combos}
    failed = 0
    for (combo, _), (args, result, error) in zip(runs, run_batch(a.binary, requests, jobs=a.jobs,
                                                                 data_dir=a.data_dir)):
        if result is None:
            failed += 1
            print(f'failed: {" ".join(args)}: {error}', file=sys.stderr)
            continue
        per_combo[combo].append(result)

    out = csv.writer(sys.stdout)
    out.writerow(names + ['runs'] + [f'{m}_{k}' for m in shown for k in ('mean', 'min', 'max')])
    for combo in combos:
        results = per_combo[combo]
        row = list(combo) + [len(results)]
        for m in shown:
            xs = [r[m] for r in results if isinstance(r.get(m), (int, float))]
            row += [round(sum(xs) / len(xs), 4), min(xs), max(xs)] if xs else ['', '', '']
        out.writerow(row)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
