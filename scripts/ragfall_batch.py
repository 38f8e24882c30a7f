"""Runs many headless dismounts through one `ragfall --headless --batch -` process.

    from ragfall_batch import run_batch
    for args, result, error in run_batch('build/ragfall', [['--level', '0', '--doll', '0', '--power', '1']]):
        ...

Each request is a list of the options of a single run (without --headless). The answers
come back in request order: the run's JSON object, or None with the batch's error message.
No data folder is written: the runs read `data_dir` (empty or absent is a fresh player)
and keep their own throw-away copies.
"""
import glob
import json
import os
import shlex
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def level_ids():
    """Every shipped level, by the number in its file name (content/levels/levelN.json)."""
    out = []
    for f in glob.glob(os.path.join(ROOT, 'content', 'levels', 'level*.json')):
        stem = os.path.basename(f)[len('level'):-len('.json')]
        if stem.isdigit():
            out.append(int(stem))
    return sorted(out)


def run_batch(binary, requests, jobs=None, data_dir=None, timeout=None):
    """Yields (args, result, error) for each request, in order."""
    with tempfile.TemporaryDirectory() as scratch:
        folder = data_dir or f'{scratch}/data'
        cmd = [binary, '--headless', '--batch', '-', '--data-dir', folder]
        if jobs:
            cmd += ['--jobs', str(jobs)]
        text = ''.join(' '.join(shlex.quote(a) for a in args) + '\n' for args in requests)
        p = subprocess.run(cmd, input=text, capture_output=True, text=True, timeout=timeout)
        answers = p.stdout.splitlines()
        if p.returncode not in (0, 1) or len(answers) != len(requests):
            raise RuntimeError(f'ragfall --batch exited {p.returncode} with {len(answers)} of '
                               f'{len(requests)} answers: {p.stderr.strip()[-500:]}')
        for args, line in zip(requests, answers):
            answer = json.loads(line)
            if 'error' in answer and 'line' in answer and len(answer) == 2:
                yield args, None, answer['error']
            else:
                yield args, answer, ''
