#!/usr/bin/env bash
# Formats the C++ sources in the project's style (.clang-format at the top of the tree).
#   scripts/format.sh           formats every source in place
#   scripts/format.sh --check   changes nothing; lists the files whose formatting differs and
#                               fails if there are any (scripts/test.sh runs this first)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

# Our own C++ sources. The configure templates (*.in), the JSON catalogues and the fuzz seed
# corpora are left as they are.
mapfile -t files < <(
  find src service tests tools benchmarks fuzz \( -name node_modules -o -path fuzz/corpus \) -prune \
    -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)

if [ $check -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 clang-format -i
  exit 0
fi

# clang-format names each file that would change in its warnings; keep only the names.
mapfile -t differ < <(
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 sh -c \
    'clang-format --dry-run --Werror "$@" 2>&1 >/dev/null | grep -o "^[^:]*:[0-9]*:[0-9]*: error" | cut -d: -f1; true' sh \
    | sort -u)
if [ ${#differ[@]} -gt 0 ]; then
  echo "format: ${#differ[@]} file(s) differ from the project's style (run scripts/format.sh):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files in the project's style"
