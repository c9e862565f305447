#!/usr/bin/env bash
# Runs one Windows program under Wine with the project's private prefix (set by wine-env.sh).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/wine-env.sh
source "$here/wine-env.sh"
exec wine "$@"
