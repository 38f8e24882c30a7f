#!/usr/bin/env python3
"""Screenshots of levels in the real window: for each level, the menu's level list is
scrolled to its entry (mouse wheel through the X test extension), the level is started,
and pictures are taken when the doll stands ready and twice during the flight.

  xvfb-run -a -s "-screen 0 720x1280x24 -noreset" scripts/level_shots.py --out shots 5 6 7

Every level is owned in a throw-away data folder first. Writes <out>/levelN-start.png,
levelN-flight1.png and levelN-flight2.png.
"""
import argparse
import ctypes
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
ROW_HEIGHT, WHEEL_STEP = 310, 80  # the level grid's cell height and the scroll view's wheel step


def list_order():
    """Level ids in the order the level list shows them: by price."""
    entries = []
    folder = os.path.join(ROOT, 'content', 'levels')
    for name in sorted(os.listdir(folder)):
        if name.endswith('.json'):
            with open(os.path.join(folder, name)) as f:
                c = next(c for c in json.load(f)['components'] if c.get('type') == 'Level')
            entries.append((c['price'], c['levelID']))
    return [lid for _, lid in sorted(entries)]


def wheel_down(clicks):
    x11 = ctypes.CDLL('libX11.so.6')
    xtst = ctypes.CDLL('libXtst.so.6')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    d = x11.XOpenDisplay(None)
    if not d:
        raise SystemExit('no X display')
    d = ctypes.c_void_p(d)
    xtst.XTestFakeMotionEvent(d, -1, 360, 640, 0)
    x11.XFlush(d)
    for _ in range(clicks):
        xtst.XTestFakeButtonEvent(d, 5, 1, 0)
        xtst.XTestFakeButtonEvent(d, 5, 0, 0)
        x11.XFlush(d)
        time.sleep(0.03)
    x11.XCloseDisplay(d)


# The day the runs live on; with today's login reward taken and no start-up ad, nothing
# covers the menu.
CLOCK = '2024-06-10T09:30:00'


def own_everything(binary, data, vehicle=None):
    """Starts the game once so the store exists, then owns every level in it (and the vehicle,
    chosen as the last ridden, when one is given)."""
    with open(os.path.join(data, 'settings.json'), 'w') as f:
        json.dump({'ads': {'appOpenFill': False}}, f)
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as s:
        s.write('wait-scene menu 20\nquit\n')
    subprocess.run([binary, '--script', s.name, '--data-dir', data, '--clock', CLOCK], capture_output=True,
                   timeout=120)
    os.unlink(s.name)
    vehicles = ['VEHICLE0'] + ([f'VEHICLE{vehicle}'] if vehicle else [])
    owned = '-'.join([f'LEVEL{i}' for i in list_order()] + vehicles)
    db = sqlite3.connect(os.path.join(data, 'prefs.db'))
    db.execute("insert or replace into kv values ('ShopItemOwned', 'string', ?)", (owned,))
    db.execute("insert or replace into kv values ('DailyReward', 'string', '2024:6:10:0')")
    db.execute("insert or replace into kv values ('ZOR_DailyProcessed', 'string', '2024:6:10:0:2')")
    if vehicle is not None:
        db.execute("insert or replace into kv values ('ZOR_LastVehicle', 'int', ?)", (vehicle,))
    db.commit()
    db.close()


def shoot(binary, data, out, level, index, hold):
    ready = os.path.join(out, f'.list{level}.png')
    base = os.path.join(out, f'level{level}')
    script = '\n'.join([
        'wait-scene menu 20', 'tap @playButton', 'wait-visible @level0 3', f'screenshot {ready}', 'wait 2.5',
        f'tap @level{level}', 'wait-scene gameplay 5', 'wait-state PREGAME_READY 15', 'wait 0.5',
        f'screenshot {base}-start.png', f'hold @dismount {hold}', 'wait 1.0', f'screenshot {base}-flight1.png',
        'wait 1.5', f'screenshot {base}-flight2.png', 'quit', ''])
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as s:
        s.write(script)
    env = dict(os.environ, ALSOFT_DRIVERS='null')
    p = subprocess.Popen([binary, '--script', s.name, '--data-dir', data, '--clock', CLOCK], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    deadline = time.time() + 60
    while not os.path.exists(ready) and p.poll() is None and time.time() < deadline:
        time.sleep(0.1)
    time.sleep(0.3)
    wheel_down(round((index // 2) * ROW_HEIGHT / WHEEL_STEP))
    log, _ = p.communicate(timeout=120)
    os.unlink(s.name)
    if os.path.exists(ready):
        os.unlink(ready)
    return p.returncode, log.strip().splitlines()[-1:] if log else []


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--binary', default=os.path.join(ROOT, 'build', 'ragfall'))
    ap.add_argument('--out', default='shots')
    ap.add_argument('--hold', default='0.6', help='seconds the dismount button is held')
    ap.add_argument('--vehicle', type=int, help='ride this vehicle (owned for the runs)')
    ap.add_argument('levels', type=int, nargs='*')
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    order = list_order()
    failed = 0
    with tempfile.TemporaryDirectory(prefix='ragfall-shots-') as data:
        own_everything(a.binary, data, a.vehicle)
        for level in a.levels or order:
            rc, tail = shoot(a.binary, data, a.out, level, order.index(level), a.hold)
            print(f'level {level}: {"ok" if rc == 0 else "failed"} {" ".join(tail) if rc else ""}')
            failed += rc != 0
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
