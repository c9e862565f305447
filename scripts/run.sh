#!/usr/bin/env bash
# Installs what is missing, builds the development flavour and starts the development stack
# (the local panel when it is built) and the application, all on this machine.
# Without a display the application runs on a private Xvfb screen.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
build=${VESKAR_BUILD_ROOT:-$root/build}/dev
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/veskar/ccache}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKAR_DEV=ON -DVESKAR_BUILD_TESTS=OFF -DVESKAR_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$(nproc)"
bin="$build/bin"

pids=()
cleanup() {
  for pid in "${pids[@]+"${pids[@]}"}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT INT TERM

started=()
port=$(cmake -L -N "$build" 2>/dev/null | sed -n 's/^VESKAR_DEV_PANEL_PORT:STRING=//p')
if [ -x "$bin/veskar-dev-panel" ]; then
  "$bin/veskar-dev-panel" --config-port "${port:-18780}" --seed "$root/tools/dev-panel/seed.json" &
  pids+=($!)
  started+=("development panel (remote configuration on 127.0.0.1:${port:-18780})")
fi

if [ -x "$bin/Veskar" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export DISPLAY=:77
    Xvfb "$DISPLAY" -screen 0 1280x800x24 >/dev/null 2>&1 &
    pids+=($!)
    started+=("Xvfb on $DISPLAY (no display was set)")
    sleep 1
  fi
  started+=("Veskar ($bin/Veskar)")
  printf 'run.sh started:\n'; printf '  - %s\n' "${started[@]}"
  "$bin/Veskar"
else
  printf 'run.sh: the application window is not built yet. Built in %s:\n' "$bin"
  if [ -d "$bin" ]; then ls -1 "$bin" | sed 's/^/  - /'; else echo "  (no programs yet)"; fi
  if [ ${#started[@]} -gt 0 ]; then
    printf 'Started:\n'; printf '  - %s\n' "${started[@]}"
    echo "Press Ctrl+C to stop."
    wait
  fi
fi
