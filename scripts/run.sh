#!/usr/bin/env bash
# Installs what is missing, builds the development flavour and starts, all on this machine and
# on ports the system picks (the panel's configuration on the flavour's fixed port, 18780, when
# it is free): the development panel, a SOCKS5 upstream (microsocks) that the
# panel's managed subscription points its node at, and the application with the stand-in core
# as its core. It prints the seeded account to sign in with.
# Without a display the application runs on a private Xvfb screen; without a Secret Service
# (where the application keeps its session token and password) it gets a private D-Bus session
# with a throw-away keyring. Everything started here is stopped when the script ends.
#   VESKAR_JOBS=N   build with N jobs (default: all cores)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
build=${VESKAR_BUILD_ROOT:-$root/build}/dev
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/veskar/ccache}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKAR_DEV=ON -DVESKAR_BUILD_TESTS=OFF -DVESKAR_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "${VESKAR_JOBS:-$(nproc)}"
bin="$build/bin"
seed="$root/tools/dev-panel/seed.json"

work=$(mktemp -d "${TMPDIR:-/tmp}/veskar-run.XXXXXX")
# Every process started here leads a process group of its own (see `start`), so stopping it
# also stops what it started in turn (the application's core, services the private D-Bus
# session starts on demand).
pids=()
cleanup() {
  local pid i watchdog
  # A second signal must not cut the clean-up short.
  trap '' INT TERM HUP
  # Last started first: the application before the servers it talks to.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[$i]}
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
  done
  if [ ${#pids[@]} -gt 0 ]; then
    # What has not ended 5 s later is ended by force, so the waits below always return.
    setsid bash -c 'sleep 5; for pid in "$@"; do kill -KILL -- "-$pid" 2>/dev/null; done' _ "${pids[@]}" &
    watchdog=$!
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    kill -KILL -- "-$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    # Whatever the groups still hold (a process that outlived its leader).
    for pid in "${pids[@]}"; do kill -KILL -- "-$pid" 2>/dev/null || true; done
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Starts "$@" in the background as the leader of a new process group; its process id is in $!
# and in pids.
start() {
  setsid "$@" &
  pids+=($!)
}

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

# Waits up to $2 tenths of a second for the command "$3..." to succeed while process $1 lives.
wait_for() {
  local pid=$1 tenths=$2
  shift 2
  for ((n = 0; n < tenths; n++)); do
    if "$@"; then return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
has_line() { [ -s "$1" ] && [ "$(wc -l <"$1")" -ge 1 ]; }

started=()

# --- Secret Service -------------------------------------------------------------------------
secrets_running() {
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] &&
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
if ! secrets_running; then
  bus="$work/bus"
  start dbus-daemon --session --nofork --nopidfile --address="unix:path=$bus" >/dev/null 2>&1
  wait_for $! 100 test -S "$bus" || fail "the private D-Bus session did not start"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$bus"
  # The keyring lives in the work folder and goes with it; its password never leaves here.
  mkdir -p "$work/keyring"
  head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$work/keyring-password"
  XDG_DATA_HOME="$work/keyring" start gnome-keyring-daemon --foreground --unlock --components=secrets \
    <"$work/keyring-password" >/dev/null 2>&1
  wait_for $! 100 secrets_running || fail "the private keyring did not start"
  rm -f "$work/keyring-password"
  # A new daemon has no default keyring, and the first secret the application stores would
  # open the desktop's "choose a password for a new keyring" prompt. The in-memory session
  # keyring, open and gone with the daemon, becomes the default instead.
  dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
    org.freedesktop.Secret.Service.SetAlias string:default objpath:/org/freedesktop/secrets/collection/session \
    >/dev/null || fail "the private keyring has no default collection"
  started+=("a private D-Bus session with a throw-away keyring (no Secret Service was running)")
fi

# --- SOCKS5 upstream ------------------------------------------------------------------------
socks_port=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
  port=$((20000 + RANDOM % 40000))
  port_open "$port" && continue
  setsid microsocks -i 127.0.0.1 -p "$port" >"$work/microsocks.log" 2>&1 &
  pid=$!
  # microsocks ends at once when the port was taken in the meantime.
  if wait_for "$pid" 50 port_open "$port" && sleep 0.2 && kill -0 "$pid" 2>/dev/null; then
    pids+=("$pid")
    socks_port=$port
    break
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
[ -n "$socks_port" ] || fail "no free loopback port for microsocks"
started+=("SOCKS5 upstream microsocks on 127.0.0.1:$socks_port")

# --- Development panel ----------------------------------------------------------------------
[ -x "$bin/veskar-dev-panel" ] || fail "the development panel was not built ($bin/veskar-dev-panel)"
# The development flavour's chat pages load their script from the panel's configuration port
# (18780), so the panel takes that port when it is free; on another port everything but the
# chat still works.
# The seed names no chat service; here it names the panel's development chat, so the
# customer-service entry opens the in-application chat.
chat_port=$(sed -n 's/^VESKAR_DEV_PANEL_PORT:STRING=//p' "$build/CMakeCache.txt")
chat_port=${chat_port:-18780}
if port_open "$chat_port"; then
  echo "run.sh: port $chat_port is taken, so the customer-service chat cannot load its script" >&2
  panel_args=(--seed "$seed")
else
  jq '.remoteConfig.crisp = "dev-site"' "$seed" >"$work/seed.json" || fail "the panel's seed could not be read"
  panel_args=(--seed "$work/seed.json" --config-port "$chat_port")
fi
start "$bin/veskar-dev-panel" "${panel_args[@]}" >"$work/panel.out" 2>"$work/panel.log"
if ! wait_for $! 300 has_line "$work/panel.out"; then
  cat "$work/panel.log" >&2
  fail "the development panel did not start"
fi
ready=$(head -n 1 "$work/panel.out")
[ "$(jq -r '.ready' <<<"$ready")" = true ] || fail "the development panel did not report ready: $ready"
control=$(jq -r '.control' <<<"$ready")
config=$(jq -r '.config' <<<"$ready")
# The managed subscription's one node is the upstream started above.
upstreams=$(jq -cn --argjson port "$socks_port" \
  '{upstreams: [{name: "Local SOCKS5", type: "socks5", server: "127.0.0.1", port: $port}]}')
curl -fsS -X POST -H 'Content-Type: application/json' -d "$upstreams" "$control/control/upstreams" >/dev/null ||
  fail "the development panel refused the upstream"
started+=("development panel (remote configuration $config, control $control)")
# The development flavour reads its remote configuration and the time from the panel instead
# of the build's addresses.
export VESKAR_CONFIG_SOURCES="$config"
VESKAR_TIME_ENDPOINT=$(jq -r '.time' <<<"$ready")
export VESKAR_TIME_ENDPOINT

print_account() {
  printf 'Sign in with the seeded account:\n  e-mail:   %s\n  password: %s\n' \
    "$(jq -r '.user.email' "$seed")" "$(jq -r '.user.password' "$seed")"
}

if [ ! -x "$bin/Veskar" ]; then
  printf 'run.sh: the application window is not built yet. Built in %s:\n' "$bin"
  ls -1 "$bin" | sed 's/^/  - /'
  printf 'Started:\n'; printf '  - %s\n' "${started[@]}"
  print_account
  echo "Press Ctrl+C to stop."
  wait
  exit 0
fi

# --- Display --------------------------------------------------------------------------------
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Xvfb picks a free display number and writes it to the given descriptor.
  start Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1
  wait_for $! 100 has_line "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
  started+=("Xvfb on $DISPLAY (no display was set)")
fi

# The chat's web engine refuses to start as root with its sandbox on (the application then shows
# an error in the chat). This stack's chat loads only the panel's local script, so as root it
# runs without the sandbox.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  started+=("the chat's web engine without its sandbox (running as root)")
fi
started+=("Veskar ($bin/Veskar, core $bin/VeskarCore)")
printf 'run.sh started:\n'; printf '  - %s\n' "${started[@]}"
print_account
start "$bin/Veskar"
app=$!
set +e
wait "$app"
status=$?
set -e
exit "$status"
