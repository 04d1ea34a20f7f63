# shellcheck shell=sh
# The Wine loader and wineserver for a prefix of WINEARCH (win64 or win32),
# sourced by the scripts that run a Windows build's programs: each build runs
# under the loader and server of its own width, called by path, since
# /usr/bin/wine starts the 32-bit loader whenever wine32 is installed. Sets
# wine_loader and wine_server and exports them as WINELOADER and WINESERVER,
# so that every program and server Wine starts on its own is of the same width.
case "${WINEARCH:-}" in
  win64) wine_loader=/usr/lib/wine/wine64 wine_server=/usr/lib/wine/wineserver64 ;;
  win32) wine_loader=/usr/lib/wine/wine wine_server=/usr/lib/wine/wineserver32 ;;
  *) echo "${0##*/}: WINEARCH is '${WINEARCH:-}', not win64 or win32" >&2; exit 2 ;;
esac
if [ ! -x "$wine_loader" ] || [ ! -x "$wine_server" ]; then
  echo "${0##*/}: $wine_loader is not installed (scripts/install-deps.sh installs Wine for $WINEARCH" \
       "where this machine runs its programs)" >&2
  exit 2
fi
export WINELOADER="$wine_loader" WINESERVER="$wine_server"
