#!/usr/bin/env bash
# The Windows build of the helper service under Wine's service manager, driven from Linux:
# registered with automatic start, started, asked for its token, made to start the test core,
# show the core's lines, stop it, and stopped (with a running core) through the service
# manager, which must also end that core.
#   ServiceUnderWine.sh <service exe> <test core exe>
set -euo pipefail
service_exe=$1
core_exe=$2
# The test service is built with the test core's digest, which is also its ping token.
token=$(sha256sum "$core_exe" | cut -d' ' -f1)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
# A prefix of this build's own, so the registered service never reaches other Wine users.
WINEPREFIX="$(cd "$(dirname "$service_exe")/.." && pwd)/wine-service-prefix"
export WINEPREFIX
name=VeskarHelperServiceTest
port_file="$service_exe.port"
# The core runs with an argument no other test uses, so it can be told apart in the process list.
core_arg=24680
core_pattern="$(basename "$core_exe").*$core_arg"
workdir=$(mktemp -d)

fail() { echo "FAIL: $*" >&2; exit 1; }
cleanup() {
  wine sc stop "$name" >/dev/null 2>&1 || true
  wine sc delete "$name" >/dev/null 2>&1 || true
  # Only this test's own Wine server (of its private prefix) is ended.
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$workdir"
}
trap cleanup EXIT

# Waits (up to a limit that only guards against a hang) until the command succeeds.
wait_for() {
  local i
  for i in $(seq 1 600); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1 || true
  # Services registered before the first boot has finished are lost.
  wineserver -w
fi
# Without a persistent server, Wine ends its services as soon as no program is running.
wineserver -p >/dev/null 2>&1 || true
# A registration left by an interrupted run has started with Wine (automatic start).
wine sc stop "$name" >/dev/null 2>&1 || true
wine sc delete "$name" >/dev/null 2>&1 || true
gone() { ! wine sc query "$name" >/dev/null 2>&1; }
wait_for gone || fail "an old registration cannot be removed"
rm -f "$port_file"

# Outside the service manager the program only says why it cannot run.
set +e
outside=$(wine "$service_exe" 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 1 ] || fail "started outside the service manager: exit code $status"
case "$outside" in "Error: "*) ;; *) fail "started outside the service manager: $outside" ;; esac

service_win=$(winepath -w "$service_exe")
core_win=$(winepath -w "$core_exe")
wine sc create "$name" binPath= "$service_win" start= auto || fail "sc create"
wine sc start "$name" || fail "sc start"
wait_for test -s "$port_file" || fail "the service announced no port"
port=$(tr -d '\r\n' < "$port_file")
base="http://127.0.0.1:$port"
echo "service listens on $port"

[ "$(curl -s "$base/ping")" = "$token" ] || fail "ping did not answer the token"

json_path=${core_win//\\/\\\\}
start_core() {
  curl -s -o start.reply -w '%{http_code}' -H 'Content-Type: application/json' \
    -d "{\"path\":\"$json_path\",\"arg\":\"$core_arg\"}" "$base/start"
}
logs_have() { curl -s "$base/logs" | grep -qF -- "$1"; }
# Whether the logs hold the line at least the given number of times.
logs_count() { [ "$(curl -s "$base/logs" | grep -cxF -- "$1")" -ge "$2" ]; }
cd "$workdir"

[ "$(start_core)" = 200 ] || fail "start status"
[ ! -s start.reply ] || fail "start answered: $(cat start.reply)"
wait_for logs_count "waiting" 1 || fail "the core's lines never reached the logs"
logs_have "arg1=[$core_arg]" || fail "the core did not get its port argument"
logs_have "test core started" || fail "first line missing"

[ "$(curl -s -o stop.reply -w '%{http_code}' -X POST "$base/stop")" = 200 ] || fail "stop status"
[ ! -s stop.reply ] || fail "stop answered: $(cat stop.reply)"
# The last bytes come through only when the core has ended and its pipe closed.
wait_for logs_have "tail without line feed" || fail "the core did not end on stop"

# Refused starts leave a text and start nothing.
reply=$(curl -s -H 'Content-Type: application/json' -d '{"path":"C:\\windows\\system32\\cmd.exe","arg":"4242"}' "$base/start")
case "$reply" in "Unauthorized: "*) ;; *) fail "a file outside the service folder was not refused: $reply" ;; esac

# A body with a number no double can hold is a read error, and the service goes on answering.
code=$(curl -s -o overflow.reply -w '%{http_code}' -H 'Content-Type: application/json' \
  -d '{"path":1e999,"arg":"1"}' "$base/start")
[ "$code" = 400 ] || fail "an out-of-range number: status $code"
grep -q "^Request body deserialize error: number overflow" overflow.reply \
  || fail "an out-of-range number: $(cat overflow.reply)"
[ "$(curl -s "$base/ping")" = "$token" ] || fail "no answer after an out-of-range number"

# A stop control with a running core: the service ends with exit code 0 and takes the core along.
[ "$(start_core)" = 200 ] || fail "second start"
wait_for logs_count "waiting" 1 || fail "second core silent"
# Each start begins a new log: nothing of the first core is left in it.
if logs_have "tail without line feed"; then fail "the first core's lines outlived the second start"; fi
pgrep -f "$core_pattern" >/dev/null || fail "the core is not running"
wine sc stop "$name" || fail "sc stop"
stopped() { wine sc query "$name" | grep -q "STOPPED"; }
wait_for stopped || fail "the service did not stop"
wine sc query "$name" | grep -Eq "WIN32_EXIT_CODE +: 0 " || fail "exit code: $(wine sc query "$name")"
core_gone() { ! pgrep -f "$core_pattern" >/dev/null; }
wait_for core_gone || fail "the core outlived the service"
if curl -s -m 5 "$base/ping" >/dev/null; then fail "the service still answers"; fi
echo "PASS"
