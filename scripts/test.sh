#!/usr/bin/env bash
# Installs what is missing, checks the formatting of the C++ sources, builds everything (the
# Linux build and the Windows cross-build of the Qt-free code) and runs all tests: natively with
# CTest, the Windows programs under Wine.
#   scripts/test.sh                 everything
#   scripts/test.sh --native        only the Linux build and its tests
#   scripts/test.sh --windows       only the Windows cross-build and its tests
#   scripts/test.sh --sanitize      only a Linux build with AddressSanitizer and
#                                   UndefinedBehaviorSanitizer, and its tests
# Options can be combined (--native --sanitize). Extra arguments after -- go to every ctest
# run (for example -- -R Brand).
# VESKAR_DEBUG_INFO=OFF builds without debug information (as CI does).
# VESKAR_BUILD_BENCHMARKS=OFF leaves the benchmark programs out of the Linux build (as CI does,
# which runs none of them).
# VESKAR_JOBS=N builds and runs the tests with N jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

native=0
windows=0
sanitize=0
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --native) native=1 ;;
    --windows) windows=1 ;;
    --sanitize) sanitize=1 ;;
    --) shift; ctest_args=("$@"); break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if [ $native -eq 0 ] && [ $windows -eq 0 ] && [ $sanitize -eq 0 ]; then
  native=1
  windows=1
fi

bash scripts/install-deps.sh

status=0
echo "== Formatting (scripts/format.sh formats in place)"
bash scripts/format.sh --check || status=1

jobs=${VESKAR_JOBS:-$(nproc)}
build_root=${VESKAR_BUILD_ROOT:-$root/build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/veskar/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Paths relative to the checkout, so another clone of the repository reuses the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# CI leaves out debug information (VESKAR_DEBUG_INFO=OFF): it is never read there and makes
# compiling and linking slower.
debug_info=${VESKAR_DEBUG_INFO:-ON}
benchmarks=${VESKAR_BUILD_BENCHMARKS:-ON}

if [ $native -eq 1 ]; then
  echo "== Linux build"
  cmake -S . -B "$build_root/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKAR_WERROR=ON \
    -DVESKAR_DEBUG_INFO="$debug_info" -DVESKAR_BUILD_BENCHMARKS="$benchmarks"
  cmake --build "$build_root/native" -j "$jobs"
  echo "== Linux tests"
  ctest --test-dir "$build_root/native" --output-on-failure -j "$jobs" --timeout 300 \
    "${ctest_args[@]+"${ctest_args[@]}"}" || status=1
fi

if [ $native -eq 1 ]; then
  echo "== Fuzz targets, a short run each (scripts/fuzz.sh runs them longer)"
  bash scripts/fuzz.sh --seconds 10 || status=1
fi

if [ $sanitize -eq 1 ]; then
  echo "== Linux build with AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake -S . -B "$build_root/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKAR_WERROR=ON \
    -DVESKAR_SANITIZE=ON -DVESKAR_BUILD_BENCHMARKS=OFF
  cmake --build "$build_root/sanitize" -j "$jobs"
  echo "== Linux tests under the sanitizers"
  # A finding ends the program that made it, so its test fails with the report in its output.
  # The programs the tests start (stand-in core, helper service) inherit these settings.
  ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1 \
  UBSAN_OPTIONS=suppressions=$root/tests/sanitizer/undefined.supp:print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/tests/sanitizer/leaks.supp:print_suppressions=0 \
    ctest --test-dir "$build_root/sanitize" --output-on-failure -j "$jobs" --timeout 600 \
    "${ctest_args[@]+"${ctest_args[@]}"}" || status=1
fi

if [ $windows -eq 1 ]; then
  echo "== Windows cross-build (mingw-w64)"
  cmake -S . -B "$build_root/win64" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESKAR_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
  cmake --build "$build_root/win64" -j "$jobs"
  echo "== Windows Qt sources (syntax only, against the Linux Qt headers)"
  bash scripts/check-windows-qt.sh "$build_root/win64" || status=1
  echo "== Windows tests under Wine"
  # The helper service test registers its service in a prefix of its own beside the build;
  # it is booted here as well, so no first boot of Wine runs beside the tests.
  bash scripts/wine-start.sh "$build_root/win64/wine-service-prefix"
  ctest --test-dir "$build_root/win64" --output-on-failure -j 2 --timeout 300 \
    "${ctest_args[@]+"${ctest_args[@]}"}" || status=1
  bash scripts/wine-stop.sh
fi

exit $status
