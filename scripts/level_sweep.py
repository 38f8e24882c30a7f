#!/usr/bin/env python3
"""Every level on foot and on three vehicles, at half and full power, with three seeds,
each run a separate `ragfall --headless` process on a fresh data folder (at most --jobs at
once). Prints one table row per level and checks that every run ended by the countdown
within 60 s, scored at full power and kept the doll framed at least 97% of its flight.

  scripts/level_sweep.py --binary build/ragfall --jobs 3 --out sweep.jsonl
  scripts/level_sweep.py --levels 5 6 7          only those levels
  scripts/level_sweep.py --quick                 one run a level, on foot at full power
  scripts/level_sweep.py --vehicles -1 $(seq 0 17) --powers 0.6 1 --seeds 1
                                                 on foot (-1) and on every vehicle, one seed
  scripts/level_sweep.py --pacing sweep.jsonl    the pacing table from a finished sweep
  scripts/level_sweep.py --pacing sweep.jsonl --fit   and the prices that pace it

The pacing table follows a player who plays well: every dismount at full power, on foot
or on a vehicle in turn, on the newest level while its unlock mission is open (riding
when the mission asks for it), else on the owned level that pays best, buying the next
level as soon as the coins cover its charged price (half the catalogue price, as the
level list charges without the remote setting). Levels 0 to 2
are granted by the menu; level 40 comes with the 38th level owned.

Exits 1 when a run failed a check.
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
VEHICLES = (None, 0, 11, 8)  # on foot, a bicycle, a car, a motorbike
POWERS = (0.5, 1.0)
SEEDS = (1, 2, 3)
COIN_RATE = 30  # score per coin, the results screen's default rule
FREE_LEVELS = (0, 1, 2)
HIDDEN_LEVEL = 40


def levels():
    """Level id -> the Level component of its template."""
    out = {}
    folder = os.path.join(ROOT, 'content', 'levels')
    for name in sorted(os.listdir(folder)):
        if name.endswith('.json'):
            with open(os.path.join(folder, name)) as f:
                j = json.load(f)
            c = next(c for c in j['components'] if c.get('type') == 'Level')
            out[c['levelID']] = c
    return out


def run(binary, level, vehicle, power, seed):
    with tempfile.TemporaryDirectory(prefix='ragfall-sweep-') as data:
        args = [binary, '--headless', '--level', str(level), '--doll', '0', '--power', repr(power),
                '--seed', str(seed), '--data-dir', data]
        if vehicle is not None:
            args += ['--vehicle', str(vehicle)]
        p = subprocess.run(args, capture_output=True, text=True, timeout=600)
    line = p.stdout.strip().splitlines()[-1] if p.stdout.strip() else ''
    try:
        r = json.loads(line)
    except json.JSONDecodeError:
        r = {'level': level, 'vehicle': -1 if vehicle is None else vehicle, 'power': power, 'seed': seed,
             'error': (p.stderr.strip() or line)[-300:]}
    return r


def problems(r):
    out = []
    if 'error' in r:
        return [r['error']]
    if r['endedBy'] != 'countdown':
        out.append(f"ended by {r['endedBy']}")
    if r['gameSeconds'] > 60:
        out.append(f"took {r['gameSeconds']:.1f} s")
    if r['power'] == 1.0 and r['totalScore'] <= 0:
        out.append('no score at full power')
    if r['dollInView'] < 0.97:
        out.append(f"doll framed {r['dollInView']:.3f}")
    return out


def mean(values, fmt='.0f'):
    values = list(values)
    return format(statistics.mean(values), fmt) if values else '-'


def table(results):
    by_level = {}
    for r in results:
        by_level.setdefault(r['level'], []).append(r)
    print('| level | runs | longest s | score p1 min / mean | score p0.5 mean | framed min | flips p1 | failed |')
    print('|---:|---:|---:|---:|---:|---:|---:|---:|')
    for lid in sorted(by_level):
        rs = [r for r in by_level[lid] if 'error' not in r]
        p1 = [r for r in rs if r['power'] == 1.0]
        p5 = [r for r in rs if r['power'] == 0.5]
        bad = sum(1 for r in by_level[lid] if problems(r))
        if not rs:
            print(f'| {lid} | {len(by_level[lid])} | - | - | - | - | - | {bad} |')
            continue
        low = min((r['totalScore'] for r in p1), default='-')
        print(f"| {lid} | {len(by_level[lid])} | {max(r['gameSeconds'] for r in rs):.1f} | "
              f"{low} / {mean(r['totalScore'] for r in p1)} | {mean(r['totalScore'] for r in p5)} | "
              f"{min(r['dollInView'] for r in rs):.3f} | {mean((r['flips'] for r in p1), '.1f')} | {bad} |")


def mission_counts(m, r):
    """How much one dismount adds to the mission, played the way the mission asks."""
    kind = m['missionType']
    if kind == 1:
        return 1 if r['totalScore'] > m['amount'] else 0
    if kind == 2:
        return 1 if r['vehicle'] >= 0 and r['totalScore'] > m['amount'] else 0
    if kind in (3, 4, 6):
        return 1  # a prop placed, a kit used, or just played
    if kind == 5:
        return 1 if r['vehicle'] >= 0 else 0
    if kind == 7:
        return max(1, r['flips'])
    return 0


def target_gap(level):
    """Dismounts a player who plays well should need for `level` after the one before:
    a few early on, a few sessions of about a dozen dismounts each at the end."""
    return round(4 + 60 * ((level - 5) / 33) ** 1.6) if level >= 5 else 0


def coins_of(r):
    return r['totalScore'] // COIN_RATE


def pacing(results, lv, fit=False):
    """Follows the player described at the top; answers rows of (level, dismounts, coins
    earned so far) at the moment each level became owned. The player works on the newest
    level's mission while it can be done there and is not done yet, and otherwise plays
    the owned level that pays best. With `fit`, the price of every level from 5 up is
    chosen on the way (and written into `lv`): the charged half is what target_gap()
    dismounts on the best-paying owned level earn; a level a mission hands out first
    costs a little more than the one before, which keeps the list in order."""
    p1 = {}
    for r in results:
        if 'error' not in r and r['power'] == 1.0:
            p1.setdefault(r['level'], []).append(r)
    pays = {lid: statistics.mean(coins_of(r) for r in runs) for lid, runs in p1.items()}
    order = sorted(i for i in lv if i != HIDDEN_LEVEL)
    owned = set(FREE_LEVELS)
    progress, best, turns = {}, {}, {}
    state = {'coins': 0, 'earned': 0, 'dismounts': 0, 'since': 0}
    rows = [(i, 0, 0) for i in FREE_LEVELS]

    def key(m):
        return (m['unlockTypeFirst'], m['unlockSIDFirst'])

    def open_mission(level):
        m = lv[level]['specialUnlock']
        doable = any(mission_counts(m, r) for r in p1[level])
        return doable and progress.get(key(m), 0) < m['requireTime']

    def grant(level):
        if level in owned:
            return
        if fit and level >= 5 and level - 1 in lv:
            lv[level]['price'] = max(lv[level]['price'], lv[level - 1]['price'] + 200)
        owned.add(level)
        rows.append((level, state['dismounts'], state['earned']))
        state['since'] = 0
        if len(owned & set(order)) >= 38 and HIDDEN_LEVEL not in owned:
            owned.add(HIDDEN_LEVEL)
            rows.append((HIDDEN_LEVEL, state['dismounts'], state['earned']))

    if fit:
        for level in order:
            if level >= 5:
                lv[level]['price'] = 0
    while len(owned & set(order)) < len(order) and state['dismounts'] < 20000:
        newest = max(owned & set(order))
        level = newest if open_mission(newest) else max(owned & set(order), key=lambda i: pays[i])
        m = lv[level]['specialUnlock']
        runs = p1[level]
        if m['missionType'] in (2, 5) and level == newest:
            runs = [r for r in runs if r['vehicle'] >= 0] or runs
        r = runs[turns.get(level, 0) % len(runs)]
        turns[level] = turns.get(level, 0) + 1
        state['dismounts'] += 1
        state['since'] += 1
        gain = coins_of(r)
        if r['totalScore'] > best.get(level, 0):
            best[level] = r['totalScore']
            gain += max(1, min(int(0.05 * gain), gain))
        before = progress.get(key(m), 0)
        progress[key(m)] = before + mission_counts(m, r)
        granted = []
        if progress[key(m)] >= m['requireTime'] and progress[key(m)] > before:
            for t, sid in ((m['unlockTypeFirst'], m['unlockSIDFirst']), (m['unlockTypeSecond'], m['unlockSIDSecond'])):
                if t == 4:
                    gain += sid
                elif t == 5:
                    granted.append(sid)
        state['coins'] += gain
        state['earned'] += gain
        for g in granted:
            grant(g)
        while True:
            nxt = min((i for i in order if i not in owned), default=None)
            if nxt is None:
                break
            if fit and nxt >= 5 and lv[nxt]['price'] == 0:
                rate = max(pays[i] for i in owned & set(order))
                floor = lv[nxt - 1]['price'] + 200
                lv[nxt]['price'] = max(floor, int(round(2 * rate * target_gap(nxt), -2)))
            if state['coins'] < lv[nxt]['price'] // 2:
                break
            state['coins'] -= lv[nxt]['price'] // 2
            grant(nxt)
    return rows


def print_pacing(rows, lv):
    print('| level | price | charged | dismounts to own | since previous | coins earned by then |')
    print('|---:|---:|---:|---:|---:|---:|')
    last = 0
    for lid, d, c in sorted(rows, key=lambda row: (row[1], row[0])):
        print(f"| {lid} | {lv[lid]['price']} | {lv[lid]['price'] // 2} | {d} | {d - last} | {c} |")
        last = d


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--binary', default=os.path.join(ROOT, 'build', 'ragfall'))
    ap.add_argument('--jobs', type=int, default=3)
    ap.add_argument('--levels', type=int, nargs='*')
    ap.add_argument('--out')
    ap.add_argument('--quick', action='store_true', help='on foot at full power with seed 1 only')
    ap.add_argument('--vehicles', type=int, nargs='+', help='vehicle ids, -1 for on foot (default: -1 0 11 8)')
    ap.add_argument('--powers', type=float, nargs='+', help='launch powers (default: 0.5 1)')
    ap.add_argument('--seeds', type=int, nargs='+', help='seeds (default: 1 2 3)')
    ap.add_argument('--pacing', metavar='RESULTS')
    ap.add_argument('--fit', action='store_true', help='with --pacing: choose the prices of levels 5 and up')
    a = ap.parse_args()
    lv = levels()
    if a.pacing:
        with open(a.pacing) as f:
            results = [json.loads(line) for line in f if line.strip()]
        rows = pacing(results, lv, a.fit)
        if a.fit:
            last = max(lv[i]['price'] for i in lv if i != HIDDEN_LEVEL)
            lv[HIDDEN_LEVEL]['price'] = last + 10000
            print('PRICES = {' + ', '.join(f"{i}: {lv[i]['price']}" for i in sorted(lv) if i >= 5) + '}')
        print_pacing(rows, lv)
        return 0
    ids = a.levels or sorted(lv)
    vehicles, powers, seeds = ((None,), (1.0,), (1,)) if a.quick else (VEHICLES, POWERS, SEEDS)
    if a.vehicles:
        vehicles = tuple(None if v < 0 else v for v in a.vehicles)
    if a.powers:
        powers = tuple(a.powers)
    if a.seeds:
        seeds = tuple(a.seeds)
    jobs = [(lid, v, p, s) for lid in ids for v in vehicles for p in powers for s in seeds]
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for r in pool.map(lambda j: run(a.binary, *j), jobs):
            results.append(r)
    if a.out:
        with open(a.out, 'w') as f:
            for r in results:
                f.write(json.dumps(r) + '\n')
    table(results)
    failed = [(r, problems(r)) for r in results if problems(r)]
    for r, why in failed:
        print(f"level {r['level']} vehicle {r.get('vehicle')} power {r['power']} seed {r['seed']}: {'; '.join(why)}")
    print(f'{len(results)} runs, {len(failed)} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
