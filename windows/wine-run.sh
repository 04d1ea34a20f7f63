#!/bin/sh
# Runs a Windows program of the build under Wine; CTest uses it as the
# Windows build's emulator (windows/windows.cmake).
#
#   wine-run.sh --prefix DIR --arch win64|win32 [--sound] PROGRAM [ARGUMENTS...]
#
# DIR is the Wine prefix of this build, made on first use, for the build's
# width: win64 for the x86_64 build, win32 for the i686 one. Every run gets a
# home folder of its own, whose asound.conf is the only configuration ALSA
# reads (ALSA_CONFIG_PATH; the machine's own is left out, since its hooks may
# load plugins installed for 64-bit programs only, and a 32-bit ALSA that
# cannot load one has no device at all): empty by default, so Windows programs
# find no sound device; with --sound one device, whose ALSA file plugin writes
# the 16-bit PCM the program plays into $HOME/output.raw, a path the program
# finds in QUORREL_SOUND_CAPTURE (the file is rewritten each time the program
# opens the device).
#
# Start-up is quick only while a wineserver runs for the prefix: `make
# windows-test` keeps one (`wineserver -p`) for the whole test run.
set -eu

prefix=""
arch=""
sound=""
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --arch) arch=$2; shift 2 ;;
    --sound) sound=1; shift ;;
    *) break ;;
  esac
done
if [ -z "$prefix" ] || [ -z "$arch" ] || [ $# -eq 0 ]; then
  echo "usage: wine-run.sh --prefix DIR --arch win64|win32 [--sound] PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi

export WINEPREFIX="$prefix" WINEARCH="$arch" WINEDEBUG=-all
. "$(dirname "$0")/wine-arch.sh"
# No .NET or Gecko installers, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Make the prefix once (a few seconds); a lock keeps parallel runs from
# making it twice.
if [ ! -f "$prefix/.quorrel-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.quorrel-ready" ]; then
      "$wine_loader" wineboot -i >/dev/null 2>&1
      # Without a window manager Wine's managed windows make each
      # DestroyWindow wait two seconds.
      "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      touch "$prefix/.quorrel-ready"
    fi
  ) 9>"$prefix.lock"
fi

home=$(mktemp -d "${TMPDIR:-/tmp}/quorrel-wine-home-XXXXXX")
trap 'rm -rf "$home"' EXIT INT TERM
: >"$home/asound.conf"
if [ -n "$sound" ]; then
  cat >"$home/asound.conf" <<EOF
pcm.!default { type file; slave.pcm { type null }; file "$home/output.raw"; format raw }
EOF
  export QUORREL_SOUND_CAPTURE="Z:$home/output.raw"
fi
export ALSA_CONFIG_PATH="$home/asound.conf"

status=0
HOME="$home" "$wine_loader" "$@" || status=$?
exit "$status"
