#!/usr/bin/env bash
# Makes the private Wine prefix ready and keeps a wineserver running for the test run, so each
# Windows test program starts in a fraction of a second instead of booting Wine anew.
#   scripts/wine-start.sh [other prefix ...]
# Other prefixes (a test's own) are made ready too, beside it, but not kept running.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/wine-env.sh
source "$here/wine-env.sh"

# The first start of Wine on a machine does its set-up work (registry, services, device
# drivers, font caches) in processes that outlive `wineboot --init`; test programs started
# beside them meet services that are not up yet and a machine busy with that work. So a new
# prefix is used only once its first boot has completely finished (no server of it runs before
# that boot, so waiting for the server to end cannot hang on somebody else's).
prepare_prefix() {
  local prefix=$1
  if [ -f "$prefix/system.reg" ]; then
    return 0
  fi
  echo "wine: creating prefix $prefix"
  mkdir -p "$prefix"
  WINEPREFIX=$prefix wineboot --init >/dev/null 2>&1 || true
  WINEPREFIX=$prefix wineserver -w
  [ -f "$prefix/system.reg" ] || { echo "wine: the prefix $prefix was not created" >&2; return 1; }
}

# The prefixes boot side by side: each first boot waits on its own services most of the time.
boots=()
for prefix in "$@" "$WINEPREFIX"; do
  prepare_prefix "$prefix" &
  boots+=($!)
done
for boot in "${boots[@]}"; do
  wait "$boot"
done
wineserver -p >/dev/null 2>&1 || true
# Once through what the tests use (a process with its standard handles, the TCP table behind
# the helper service's caller check), so the first test does not pay for it.
wine cmd /c exit 0 >/dev/null 2>&1
wine netstat -an >/dev/null 2>&1 || true
echo "wine: ready ($WINEPREFIX)"
