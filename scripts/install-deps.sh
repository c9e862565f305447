#!/usr/bin/env bash
# Installs every Debian package Veskar needs to build, test and run. Only what is missing is
# installed, and the package lists are refreshed at most once per run, so a second run is quick.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config ccache git curl ca-certificates
  # the linker that lays out the start-up code (cmake/VeskarCommon.cmake)
  lld-15
  # the formatting check
  clang-format
  # Qt 6 and Qt-based libraries
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-svg-dev
  qt6-webengine-dev qt6-multimedia-dev qt6-translations-l10n libqt6svg6 qt6-qpa-plugins
  qcoro-qt6-dev libquazip1-qt6-dev qtkeychain-qt6-dev libqscintilla2-qt6-dev
  # other libraries
  libyaml-cpp-dev libssl-dev nlohmann-json3-dev libboost-dev libqrencode-dev libzxing-dev
  libicu-dev libgl-dev
  # desktop integration on Linux: GNOME proxy settings (GIO) and X11 key grabs
  libglib2.0-dev libglib2.0-bin gsettings-desktop-schemas libxcb1-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev libxcb-xtest0-dev
  # fuzzing: clang with libFuzzer and the sanitizer run times
  clang-14 libclang-rt-14-dev
  # independent readers the geo-data tests check the shipped files with
  mmdb-bin protobuf-compiler
  # Windows cross-build and Wine
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
  # development stack: display, WebDAV server, SOCKS5 upstream, a private Secret Service, and
  # jq for the panel's ready line
  xvfb xauth lighttpd lighttpd-mod-webdav microsocks dbus-daemon dbus-bin gnome-keyring jq
  # fonts the interface renders with
  fonts-noto-core fonts-noto-color-emoji fonts-noto-cjk
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# lighttpd's package starts a system-wide server; the project starts its own on loopback.
if command -v systemctl >/dev/null 2>&1; then $SUDO systemctl disable --now lighttpd >/dev/null 2>&1 || true; fi
$SUDO service lighttpd stop >/dev/null 2>&1 || true
echo "install-deps: done"
