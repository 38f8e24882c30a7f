#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments and checks what it left behind.

  scripts/crash_inject.py [--kills N] [--seed S] [--binary build/ragfall] [--window-every K]

Each round starts the real binary on one data folder that lives through all rounds: a
headless dismount (random level, doll, power, seed), or every K-th round a scripted
window session (under a virtual X server) that plays dismounts one after another. The
game is killed after a random delay. Then:
  - the store passes PRAGMA integrity_check;
  - no stored counter went back (every int key is at least what it was before, except
    the rate prompt's count, which starts over by design, the last chosen items, and the
    daily missions' counters on a run that processed a new day);
  - the counters of one dismount moved together: the launch counters all by the same
    step, and the play counters all by the same step;
  - every JSON file of the folder parses, or was moved aside as .corrupt-<time>.
Prints one line per failed check and a summary; exits 1 when a check failed."""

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

from ragfall_batch import level_ids

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Written in one transaction at the launch, and in one at the end of the dismount.
LAUNCH = ["ZORDismount", "ZORDismount0", "ZORzDismount2"]
PLAYED = ["ZORzPlay%d" % i for i in (3, 6, 7, 8, 9, 10, 11, 15)]
# Not counters: the rate prompt's count starts again from 0 once the prompt is shown, and
# the last doll, vehicle and kit are choices.
NOT_COUNTERS = {"PlayCountForRate", "ZOR_LastDoll", "ZOR_LastVehicle", "ZOR_LastKit"}
# The daily missions' progress and states start again from 0 when the menu processes a new
# day (the processed day is stored as "ZOR_DailyProcessed").
_MISSIONS = ("EarnCoin", "Online", "Dismount", "UseKit", "DoFlip", "BreakBone")
DAILY = {"ZOR" + n for n in _MISSIONS} | {n + "Done" for n in _MISSIONS}

# The window opens on the menu; the script goes to level 0 and plays dismounts there.
WINDOW_SCRIPT = "wait-scene menu 20\ntap @playButton\nwait-visible @level0 3\ntap @level0\nwait-scene gameplay 5\n" + "".join(
    "wait-state PREGAME_READY 10\nhold @dismount 0.4\nwait-visible @noThanksButton 80\n"
    "tap @noThanksButton\nwait-state POSTGAME 20\nwait-visible @replayButton 5\nwait 0.5\n"
    # A mission finished by earlier rounds is announced over the results until collected.
    "tap-if-visible @closeMissionButton\nwait 0.5\ntap @replayButton\n"
    for _ in range(3)) + "quit\n"


def snapshot(db):
    """Every row of the store, or None when there is no store yet."""
    if not os.path.exists(db):
        return None, "ok"
    con = sqlite3.connect(db, timeout=10)
    try:
        check = con.execute("PRAGMA integrity_check").fetchone()[0]
        rows = {k: (t, v) for k, t, v in con.execute("SELECT key, type, value FROM kv")}
    finally:
        con.close()
    return rows, check


def ints(rows):
    return {k: v for k, (t, v) in (rows or {}).items() if t == "int" and isinstance(v, int)}


def check_json(folder):
    bad = []
    for dirpath, _, files in os.walk(folder):
        for f in files:
            if not f.endswith(".json"):
                continue
            path = os.path.join(dirpath, f)
            try:
                with open(path, "rb") as fh:
                    json.loads(fh.read().decode("utf-8"))
            except (ValueError, UnicodeDecodeError) as e:
                bad.append("%s does not parse (%s)" % (path, e))
    return bad


def start_xvfb():
    if not shutil.which("Xvfb"):
        return None, None
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "720x1280x24", "-nolisten", "tcp", "-noreset"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip():
        proc.kill()
        return None, None
    return proc, ":" + number.decode().strip()


# The window sessions live on this day, with its login reward already taken and no
# start-up ad, so nothing covers the menu the script taps.
CLOCK = "2024-06-10T09:30:00"


def quiet_menu(data):
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "settings.json"), "w") as f:
        json.dump({"ads": {"appOpenFill": False}}, f)
    con = sqlite3.connect(os.path.join(data, "prefs.db"))
    con.execute("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, "
                "type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), value) WITHOUT ROWID")
    con.executemany("INSERT OR REPLACE INTO kv VALUES (?, 'string', ?)",
                    [("DailyReward", "2024:6:10:0"), ("ZOR_DailyProcessed", "2024:6:10:0:2")])
    # No interstitial over the results either: the script would not expect it.
    con.execute("INSERT OR REPLACE INTO kv VALUES ('CanShowAd', 'int', 0)")
    con.commit()
    con.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "ragfall"))
    ap.add_argument("--window-every", type=int, default=10, help="every K-th round is a window session (0: none)")
    ap.add_argument("--keep", action="store_true", help="keep the data folder")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    levels = level_ids()
    work = tempfile.mkdtemp(prefix="ragfall-crash-")
    data = os.path.join(work, "data")
    db = os.path.join(data, "prefs.db")
    script = os.path.join(work, "session.script")
    with open(script, "w") as f:
        f.write(WINDOW_SCRIPT)
    quiet_menu(data)
    xvfb, display = (None, None)
    if args.window_every:
        xvfb, display = start_xvfb()
        if not xvfb:
            print("crash_inject: no Xvfb; headless rounds only")
    env = dict(os.environ, ALSOFT_DRIVERS="null")
    if display:
        env["DISPLAY"] = display
        env.pop("SDL_VIDEODRIVER", None)

    failures = []
    counts = {"headless": 0, "window": 0, "finished": 0, "stopped": 0, "torn": 0, "aside": 0}
    before, _ = snapshot(db)
    try:
        for i in range(args.kills):
            window = bool(display) and args.window_every and i % args.window_every == args.window_every - 1
            if window:
                cmd = [args.binary, "--window", "360x640", "--clock", CLOCK, "--data-dir", data, "--script", script]
                delay = rng.uniform(0.0, 20.0)
            else:
                cmd = [args.binary, "--headless", "--level", str(rng.choice(levels)), "--doll", str(rng.randrange(7)),
                       "--power", "%.3f" % rng.random(), "--seed", str(rng.randrange(1 << 30)), "--data-dir", data]
                delay = rng.uniform(0.0, 0.2)
            counts["window" if window else "headless"] += 1
            proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
            time.sleep(delay)
            if proc.poll() is None:
                proc.send_signal(signal.SIGKILL)
            else:
                counts["finished"] += 1
            _, err = proc.communicate()
            if window and proc.returncode == 1:
                # The script met a screen it did not expect (a prompt over the results):
                # the session ended early, which is no fault of the data.
                counts["stopped"] += 1
            elif proc.returncode not in (0, -signal.SIGKILL):
                failures.append("round %d: %s ended with status %d: %s" %
                                (i, " ".join(cmd[1:]), proc.returncode, err.decode(errors="replace")[-400:]))
            after, check = snapshot(db)
            where = "round %d (%s, killed after %.3f s)" % (i, "window" if window else "headless", delay)
            if check != "ok":
                failures.append("%s: integrity_check says %s" % (where, check))
            old, new = ints(before), ints(after)
            new_day = (before or {}).get("ZOR_DailyProcessed") != (after or {}).get("ZOR_DailyProcessed")
            for k, v in old.items():
                if k in NOT_COUNTERS or (new_day and k in DAILY):
                    continue
                if k not in new or new[k] < v:
                    failures.append("%s: %s went back from %d to %s" % (where, k, v, new.get(k)))
            for group in (LAUNCH, PLAYED):
                if new_day:
                    group = [k for k in group if k not in DAILY]
                steps = {new.get(k, 0) - old.get(k, 0) for k in group}
                if len(steps) > 1:
                    counts["torn"] += 1
                    failures.append("%s: torn counters %s" % (where, {k: (old.get(k), new.get(k)) for k in group}))
            for bad in check_json(data):
                failures.append("%s: %s" % (where, bad))
            before = after
        counts["aside"] = sum(".corrupt-" in f for f in os.listdir(data)) if os.path.isdir(data) else 0
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()
    final = ints(before)
    for line in failures:
        print("crash_inject: " + line)
    print("crash_inject: seed %d, %d rounds (%d headless, %d window), %d ran to the end before the kill "
          "(%d window scripts stopped early), %d failed checks, %d torn counter sets, %d files moved aside; "
          "after all rounds %s launches, %s plays"
          % (args.seed, args.kills, counts["headless"], counts["window"], counts["finished"], counts["stopped"],
             len(failures),
             counts["torn"], counts["aside"], final.get(LAUNCH[0], 0), final.get(PLAYED[0], 0)))
    if args.keep:
        print("crash_inject: data folder kept in " + data)
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
