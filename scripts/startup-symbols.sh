#!/usr/bin/env bash
# Writes cmake/startup-symbols.txt: the functions of our code that run from start through signing
# in to the signed-in window at rest, in the order they first ran. The Linux link lays these out
# side by side, so the program keeps a few hundred kilobytes of code resident instead of nearly
# all of it, and starts with fewer page faults.
#
# Two runs are recorded: first the program users run, from its own `main`, signed in on the
# development panel (what `app_memory_benchmark` starts, each of its starts under the recorder),
# then the application's root built in `app_root_memory_component_benchmark`. The program's
# functions come first; the component's own (its stand-ins for the desktop) follow. A function
# that runs only in the program (the desktop's secret store, tray, proxy settings and hot keys,
# the texts of its screens) left out of the list would keep a whole block of code around it
# resident.
#
# Regenerate it after larger changes to what runs at start-up or sign-in (a stale list only makes
# the layout less tight; names that no longer exist are skipped by the linker):
#   scripts/startup-symbols.sh [build folder, default build/native]
# Needs valgrind, root (the program's benchmark runs it in a network namespace of its own) and a
# built `app_memory_benchmark` and `app_root_memory_component_benchmark`, which drive the
# application over the development panel and the stand-in core.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/native}
signed_in="$build/bin/app_memory_benchmark"
component="$build/bin/app_root_memory_component_benchmark"
out="$root/cmake/startup-symbols.txt"

command -v valgrind >/dev/null || { echo "startup-symbols: valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
for program in "$signed_in" "$component"; do
  [ -x "$program" ] || { echo "startup-symbols: build $program first" >&2; exit 1; }
done

profiles=$(mktemp -d)
trap 'rm -rf "$profiles"' EXIT
recorder="valgrind --tool=callgrind --demangle=no --dump-instr=no"
# The benchmark starts the program three times, each under the recorder (one profile per process);
# its figures are the recorder's and are not kept.
VESKAR_APP_RECORDER="$recorder --callgrind-out-file=$profiles/program.%p" "$signed_in" >/dev/null 2>&1 ||
  { echo "startup-symbols: $signed_in failed" >&2; exit 1; }
ls "$profiles"/program.* >/dev/null 2>&1 || { echo "startup-symbols: the program left no profile" >&2; exit 1; }
# The recorder keeps mangled names; the component's own screen and servers are its own.
QT_QPA_PLATFORM= $recorder --callgrind-out-file="$profiles/component" "$component" >/dev/null 2>&1

# Functions that ran in the programs' own objects (the development flavour's `Veskar`, or
# `VeskarDevStart`, and the component benchmark), each once, in the recorder's order: the
# program's profiles first. Names the linker cannot place (addresses of unnamed code, the
# recorder's own entries) are left out.
awk -v own_names="Veskar VeskarDevStart $(basename "$component")" '
  BEGIN { n = split(own_names, names, " "); for (i = 1; i <= n; ++i) own[names[i]] = 1 }
  # Each profile numbers its objects and functions afresh.
  FNR == 1 { split("", objects); split("", functions); current = "" }
  /^c?ob=\(/ {
    id = $0; sub(/^c?ob=\(/, "", id); sub(/\).*/, "", id)
    rest = $0; sub(/^c?ob=\([0-9]+\) ?/, "", rest)
    if (rest != "") objects[id] = rest
    if ($0 ~ /^ob=/) current = objects[id]
    next
  }
  /^c?fn=\(/ {
    id = $0; sub(/^c?fn=\(/, "", id); sub(/\).*/, "", id)
    rest = $0; sub(/^c?fn=\([0-9]+\) ?/, "", rest)
    if (rest != "") functions[id] = rest
    if ($0 !~ /^fn=/) next
    n = split(current, parts, "/")
    if (!(parts[n] in own)) next
    f = functions[id]
    sub(/\047.*/, "", f)
    if (f !~ /^(_Z|main$|_GLOBAL__sub_I_)/ || (f in seen)) next
    seen[f] = 1
    print f
  }
' "$profiles"/program.* "$profiles/component" > "$out.new"
mv "$out.new" "$out"
echo "startup-symbols: $(wc -l < "$out") functions written to $out"
