# Sourced: a private Wine prefix for the project's Windows tests, so a user's own Wine setup is
# never touched, and quiet Wine output.
: "${VESKAR_WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/veskar/wineprefix}"
export WINEPREFIX="$VESKAR_WINEPREFIX"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine looks for wine64 first on Debian.
if ! command -v wine >/dev/null 2>&1 && [ -x /usr/lib/wine/wine64 ]; then
  export PATH="/usr/lib/wine:$PATH"
fi
