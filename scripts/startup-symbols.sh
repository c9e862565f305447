#!/usr/bin/env bash
# Writes cmake/startup-symbols.txt: the functions of our code that run from start through signing
# in to the signed-in window at rest, in the order they first ran. The Linux link lays these out
# side by side, so the program keeps a few hundred kilobytes of code resident instead of nearly
# all of it, and starts with fewer page faults.
#
# Regenerate it after larger changes to what runs at start-up or sign-in (a stale list only makes
# the layout less tight; names that no longer exist are skipped by the linker):
#   scripts/startup-symbols.sh [build folder, default build/native]
# Needs valgrind and a built `app_root_memory_component_benchmark`, which drives the application's root over the
# development panel and the stand-in core.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/native}
program="$build/bin/app_root_memory_component_benchmark"
out="$root/cmake/startup-symbols.txt"

command -v valgrind >/dev/null || { echo "startup-symbols: valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
[ -x "$program" ] || { echo "startup-symbols: build $program first" >&2; exit 1; }

profile=$(mktemp)
trap 'rm -f "$profile"' EXIT
# The recorder keeps mangled names; the program's own screen and servers are its own.
QT_QPA_PLATFORM= valgrind --tool=callgrind --demangle=no --dump-instr=no \
  --callgrind-out-file="$profile" "$program" >/dev/null 2>&1

# Functions that ran in the program's own object, each once, in the recorder's order. Names the
# linker cannot place (addresses of unnamed code, the recorder's own entries) are left out.
name=$(basename "$program")
awk -v object="$name" '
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
    if (parts[n] != object) next
    f = functions[id]
    sub(/\047.*/, "", f)
    if (f !~ /^(_Z|main$|_GLOBAL__sub_I_)/ || (f in seen)) next
    seen[f] = 1
    print f
  }
' "$profile" > "$out.new"
mv "$out.new" "$out"
echo "startup-symbols: $(wc -l < "$out") functions written to $out"
