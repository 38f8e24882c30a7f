#!/usr/bin/env bash
# libFuzzer targets of the game's readers.
#   scripts/fuzz.sh                  lists the targets, one a line
#   scripts/fuzz.sh TARGET SECONDS   builds build-san (clang, ASan, UBSan) and fuzzes TARGET
#   scripts/fuzz.sh --all SECONDS    every target for SECONDS, FUZZ_JOBS at once (make test runs this)
# Seeds are fuzz/corpus/TARGET; inputs that once crashed are fuzz/regressions/TARGET and
#   scripts/fuzz.sh --configure DIR  only configures that build (the sanitized tests use it too)
# run first every time. New inputs go to build-san/corpus/TARGET, findings to
# build-san/artifacts/TARGET. Each run ends with one summary line: target, executions,
# coverage.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${RAGFALL_FUZZ_BUILD:-$root/build-san}")"

targets() {
  for f in "$root"/fuzz/fuzz_*.cpp; do
    n="$(basename "$f" .cpp)"
    [ "$n" = fuzz_support ] && continue
    echo "${n#fuzz_}"
  done
}

if [ $# -eq 0 ]; then
  targets
  exit 0
fi

# -O1 with asserts kept: fast enough to fuzz, and the tests of the same build still check.
# Line tables are all the sanitizers' reports need for their files and lines.
configure() {
  if [ ! -f "$1/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" \
      -DRAGFALL_SANITIZE=ON -DRAGFALL_FUZZ=ON -DRAGFALL_BENCH=OFF >/dev/null
  fi
}

build_fuzz() {
  configure "$build"
  cmake --build "$build" -j "${FUZZ_JOBS:-4}" --target "$@" >/dev/null
}

run_one() {
  local name="$1" seconds="$2"
  local work="$build/corpus/$name" art="$build/artifacts/$name/" log="$build/logs/$name.log"
  mkdir -p "$work" "$art" "$(dirname "$log")"
  local dirs=("$work" "$root/fuzz/corpus/$name")
  [ -d "$root/fuzz/regressions/$name" ] && dirs+=("$root/fuzz/regressions/$name")
  local status=0
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$art" -print_final_stats=1 "${dirs[@]}" >"$log" 2>&1 || status=$?
  local execs cov
  execs="$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?')"
  cov="$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)"
  if [ $status -ne 0 ]; then
    echo "fuzz $name: FOUND a problem after $execs runs (see $log and $art)"
    grep -m3 -E 'ERROR|SUMMARY|runtime error' "$log" || true
    return 1
  fi
  echo "fuzz $name: ${seconds}s, $execs runs, ${cov:-cov: ?}"
}

if [ "$1" = "--configure" ]; then
  configure "${2:?--configure needs DIR}"
  exit 0
fi

if [ "$1" = "--all" ]; then
  seconds="${2:?--all needs SECONDS}"
  mapfile -t all < <(targets)
  build_fuzz $(printf 'fuzz_%s ' "${all[@]}")
  # FUZZ_JOBS targets at a time, each on one core; the summaries come out in target order.
  parallel="${FUZZ_JOBS:-4}"
  results="$build/logs/summary"
  rm -rf "$results" && mkdir -p "$results"
  pids=()
  for t in "${all[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    (st=0; run_one "$t" "$seconds" >"$results/$t.txt" || st=$?; echo $st >"$results/$t.status") &
    pids+=($!)
  done
  wait "${pids[@]}" || true
  failed=0
  for t in "${all[@]}"; do
    cat "$results/$t.txt"
    [ "$(cat "$results/$t.status" 2>/dev/null)" = 0 ] || failed=1
  done
  exit $failed
fi

name="$1"
seconds="${2:?usage: scripts/fuzz.sh TARGET SECONDS}"
if ! targets | grep -x "$name" >/dev/null; then
  echo "fuzz.sh: no target '$name'; the targets are:" >&2
  targets >&2
  exit 2
fi
build_fuzz "fuzz_$name"
run_one "$name" "$seconds"
