#!/usr/bin/env bash
# Compiles every Windows-only Qt source with the mingw-w64 compiler in syntax-only mode, so none
# goes uncompiled although Debian has no Qt built for Windows: Qt's headers are the same on
# every system, so the Linux copy stands in beside windows.h, shellapi.h and wininet.h.
# Windows-only Qt sources: every .cpp in a windows-qt/ folder or named *Win.cpp, and every Qt
# source with a Q_OS_WIN branch (src/ and tools/; the Qt-free win32/ layer and the service are
# cross-built for real).
#   scripts/check-windows-qt.sh [cross-build folder]   (default build/win64, for its generated headers)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${1:-$root/build/win64}
compiler=x86_64-w64-mingw32-g++-posix
qt=$(pkg-config --variable=includedir Qt6Core)

# Portable header-only libraries the sources may use; the host's /usr/include itself cannot go
# on the path (it would shadow the Windows headers).
links="$build/windows-qt-headers"
mkdir -p "$links"
for lib in nlohmann boost yaml-cpp qt6keychain; do
  if [ -e "/usr/include/$lib" ]; then ln -sfn "/usr/include/$lib" "$links/$lib"; fi
done

# The warnings and Qt defines of veskar_common, as the cross-build's configuration wrote them.
mapfile -t common < "$build/veskar-common-flags.txt"
flags=(-std=c++20 -fsyntax-only -Wno-attributes "${common[@]}" -Werror
  -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0A00
  -Isrc -I"$build/src/brand/generated"
  -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets"
  -isystem "$qt/QtNetwork" -isystem "$qt/QtConcurrent"
  -isystem /usr/include/qcoro6 -isystem /usr/include/qcoro6/qcoro -isystem /usr/include/qcoro6/QCoro
  -isystem "$links")

mapfile -t sources < <(
  { find src tools -path src/platform/win32 -prune -o -type f \( -path '*/windows-qt/*.cpp' -o -name '*Win.cpp' \) -print
    grep -rl --include='*.cpp' 'Q_OS_WIN' src tools | grep -v '^src/platform/win32/' || true
  } | sort -u)

failed=0
for source in "${sources[@]}"; do
  if ! "$compiler" "${flags[@]}" "$source"; then
    echo "windows-qt: $source does not compile for Windows" >&2
    failed=1
  fi
done
echo "windows-qt: ${#sources[@]} Windows-only Qt sources checked"
exit $failed
