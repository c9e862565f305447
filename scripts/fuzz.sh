#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each on its seeds (fuzz/corpus/<target>) plus what earlier runs found
# (build/fuzz/corpus/<target>). Findings are written to build/fuzz/findings/.
#   scripts/fuzz.sh                              every target for 10 minutes
#   scripts/fuzz.sh --seconds 10                 every target for 10 s (scripts/test.sh does this)
#   scripts/fuzz.sh --seconds 3600 config_fuzzer only the targets named
# Exits non-zero when a target found an input that crashes it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

seconds=600
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

build=${VESKAR_BUILD_ROOT:-$root/build}/fuzz
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/veskar/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DVESKAR_FUZZ=ON -DVESKAR_BUILD_TESTS=OFF -DVESKAR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "${VESKAR_JOBS:-$(nproc)}" --target fuzzers

mkdir -p "$build/findings"
# Each target runs on one core; as many run at once as there are jobs, and their results are
# reported in the order given once all have ended.
jobs=${VESKAR_JOBS:-$(nproc)}
running=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  log=$build/findings/$target.log
  echo "== $target for ${seconds} s"
  (
    if "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
      echo 0 >"$log.status"
    else
      echo 1 >"$log.status"
    fi
  ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
for target in "${targets[@]}"; do
  log=$build/findings/$target.log
  if [ "$(cat "$log.status" 2>/dev/null)" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: no finding in ${runs:-?} inputs ($(grep -c . <(ls "$build/corpus/$target")) in its corpus)"
  else
    status=1
    echo "$target: FINDING (see $log):"
    grep -E 'ERROR:|runtime error|SUMMARY|Test unit written' "$log" | head -5 | sed 's/^/   /'
  fi
  rm -f "$log.status"
done
exit $status
