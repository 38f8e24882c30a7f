#!/usr/bin/env python3
"""Random headless dismounts over levels, dolls, vehicles, kits, props, powers, button
press times and the lightning bonus, run as one `ragfall --headless --batch` on --jobs
threads. Prints a summary and the runs that ended by the 90-second cap or flew longer than
--max-air seconds; every result line goes to --out when given.

  scripts/dismount_sweep.py --binary build/ragfall --runs 2000 --jobs 4 --seed 1

Exits 1 when a run failed, ended by the cap or flew too long.
"""
import argparse
import json
import os
import random
import shlex
import sys

from ragfall_batch import run_batch

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def content(*path):
    with open(os.path.join(ROOT, 'content', *path)) as f:
        return json.load(f)


def item_ids(folder):
    """The catalogue ids of the item templates in content/<folder>."""
    ids = []
    for name in sorted(os.listdir(os.path.join(ROOT, 'content', folder))):
        if not name.endswith('.json'):
            continue
        for c in content(folder, name).get('components', []):
            if 'id' in c:
                ids.append(c['id'])
                break
    return sorted(ids)


def count_slots(obj):
    n = sum(1 for c in obj.get('components', []) if c.get('type') == 'PropPlacer')
    return n + sum(count_slots(ch) for ch in obj.get('children', []))


def level_slots():
    slots = {}
    for name in sorted(os.listdir(os.path.join(ROOT, 'content', 'levels'))):
        if name.endswith('.json'):
            level = content('levels', name)
            lid = next(c['levelID'] for c in level['components'] if c.get('type') == 'Level')
            slots[lid] = count_slots(level)
    return slots


def draw(rng, slots, dolls, vehicles, kits, props):
    level = rng.choice(sorted(slots))
    args = ['--level', str(level), '--doll', str(rng.choice(dolls)),
            '--power', repr(round(rng.uniform(0, 1), 4)), '--seed', str(rng.randrange(1, 1 << 20))]
    if rng.random() < 0.5:
        args += ['--vehicle', str(rng.choice(vehicles))]
        if rng.random() < 0.3:
            args += ['--eject-at', repr(round(rng.uniform(0, 4), 2))]
    if rng.random() < 0.4:
        args += ['--kit', str(rng.choice(kits))]
        if rng.random() < 0.7:
            args += ['--use-kit-at', repr(round(rng.uniform(0, 5), 2))]
    placed = [f'{s}={rng.choice(props)}' for s in range(slots[level]) if rng.random() < 0.5]
    if placed:
        args += ['--props', ','.join(placed)]
    if rng.random() < 0.7:
        args += ['--power-at', repr(round(rng.uniform(0, 4), 2))]
    args += ['--bonus', rng.choice(['decline', 'take'])]
    return args


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--binary', default=os.path.join(ROOT, 'build', 'ragfall'))
    ap.add_argument('--runs', type=int, default=2000)
    ap.add_argument('--jobs', type=int, default=4)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--max-air', type=float, default=20.0)
    ap.add_argument('--out', help='file for every result line')
    a = ap.parse_args()
    if a.jobs < 1 or a.jobs > 256:
        sys.exit('--jobs must be 1 to 256')

    rng = random.Random(a.seed)
    slots = level_slots()
    requests = [draw(rng, slots, item_ids('dolls'), item_ids('vehicles'), item_ids('kits'), item_ids('props'))
                for _ in range(a.runs)]
    results, failed = [], []
    for args, result, err in run_batch(a.binary, requests, jobs=a.jobs):
        if result is None:
            failed.append((args, err))
        else:
            results.append((args, result))
    if a.out:
        with open(a.out, 'w') as f:
            for _, r in results:
                f.write(json.dumps(r) + '\n')

    def cmdline(args):
        return 'ragfall --headless ' + ' '.join(shlex.quote(x) for x in args)

    ended = {}
    for _, r in results:
        ended[r['endedBy']] = ended.get(r['endedBy'], 0) + 1
    capped = [(args, r) for args, r in results if r['endedBy'] == 'cap']
    long_air = [(args, r) for args, r in results if r['airTime'] > a.max_air]
    secs = sorted(r['gameSeconds'] for _, r in results)
    airs = sorted(r['airTime'] for _, r in results)
    scores = sorted(r['totalScore'] for _, r in results)

    def pct(xs, q):
        return xs[min(len(xs) - 1, int(q * len(xs)))] if xs else 0

    print(f'runs {a.runs}: {len(results)} ended, {len(failed)} failed; ended by {ended}')
    print(f'game seconds: median {pct(secs, 0.5)}, 99% {pct(secs, 0.99)}, max {secs[-1] if secs else 0}')
    print(f'air time: median {pct(airs, 0.5)}, 99% {pct(airs, 0.99)}, max {airs[-1] if airs else 0}')
    print(f'total score: median {pct(scores, 0.5)}, 99% {pct(scores, 0.99)}, max {scores[-1] if scores else 0}')
    print(f'with vehicle: {sum(1 for _, r in results if r["vehicle"] >= 0)}, '
          f'with kit: {sum(1 for _, r in results if r["kit"] >= 0)}, '
          f'with props: {sum(1 for _, r in results if r["props"])}')
    print(f'ended by the cap: {len(capped)}; air time over {a.max_air} s: {len(long_air)}')
    for args, r in (capped + long_air)[:20]:
        print(f'  {cmdline(args)}  -> {r["endedBy"]} {r["gameSeconds"]} s, air {r["airTime"]} s, {r["totalScore"]}')
    for args, err in failed[:20]:
        print(f'  FAILED: {cmdline(args)}: {err}')
    return 1 if failed or capped or long_air else 0


if __name__ == '__main__':
    sys.exit(main())
