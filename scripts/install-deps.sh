#!/bin/sh
# Installs the Debian packages that building, running and testing Quorrel need,
# for Linux and for Windows (the mingw-w64 cross compilers and Wine).
# Idempotent and quick when everything is already there.
set -eu

PACKAGES="
  g++ make cmake pkg-config
  libsdl2-dev libpulse-dev libopenmpt-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev libx11-dev libxext-dev libxfixes-dev libx11-xcb-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils xfonts-base imagemagick xcompmgr unar sox python3 openbox wmctrl
  librsvg2-bin console-setup-linux openmpt123
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev nasm
  wine wine64 zip ccache nsis
  libdbus-1-dev dbus-daemon dbus-bin playerctl
  libwayland-dev wayland-protocols libxkbcommon-dev weston sway wtype grim
  pulseaudio pulseaudio-utils pipewire pipewire-bin pipewire-pulse wireplumber
  libwayland-bin xwayland x11-xserver-utils mutter
  debhelper dpkg-dev lintian desktop-file-utils appstream man-db
"
# The 32-bit Wine loader (wine32, of Debian's i386 architecture) runs the
# 32-bit Windows build's tests; it is added only where the kernel runs 32-bit
# x86 code (scripts/runs-i386-code.sh), since every `wine` would fail once it
# is installed on a machine that does not. The test scripts call each width's
# loader and wineserver by path, so the 64-bit ones work beside it.
wine32=""
if "$(dirname "$0")/runs-i386-code.sh"; then
  wine32=1
  PACKAGES="$PACKAGES wine32:i386"
fi

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

# The Windows build compiles its libraries from Debian's source packages
# (windows/build-windows-deps.sh), which needs deb-src entries. Mirror every
# `deb` entry of this Debian release that has no deb-src twin yet into a file
# of our own; entries of other suites (third-party archives, which may carry no
# sources) are left alone.
. /etc/os-release
release="${VERSION_CODENAME:-}"
ours=/etc/apt/sources.list.d/quorrel-deb-src.sources
update_needed=""
if [ -n "$release" ]; then
  wanted=$(
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && [ "$f" != "$ours" ] || continue
      case "$f" in
        *.sources) awk -v release="$release" '
            # deb822: one stanza per entry, separated by blank lines.
            function flush() {
              if (types ~ /(^| )deb( |$)/ && types !~ /deb-src/ && suites ~ ("(^| )" release)) {
                print "Types: deb-src"; print "URIs: " uris; print "Suites: " suites
                print "Components: " comps; if (signed != "") print "Signed-By: " signed; print ""
              }
              types = uris = suites = comps = signed = ""; enabled = 1
            }
            BEGIN { enabled = 1 }
            /^[ \t]*$/ { flush(); next }
            /^#/ { next }
            /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
            /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
            /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
            /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
            /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); signed = $0 }
            /^Enabled:[ \t]*no/ { types = "" }
            END { flush() }' "$f" ;;
        *) awk -v release="$release" '
            # One-line form: "deb [options] URI suite components...".
            $1 == "deb" { line = $0; sub(/^deb/, "deb-src", line); seen_deb[line] = 1 }
            $1 == "deb-src" { have[$0] = 1 }
            END {
              for (line in seen_deb) if (!(line in have)) {
                n = split(line, w, /[ \t]+/); i = 2
                if (w[2] ~ /^\[/) { while (i <= n && w[i] !~ /\]$/) i++; i++ }
                if (w[i + 1] ~ ("^" release)) {
                  opts = ""; if (w[2] ~ /^\[/) { opts = line; sub(/^deb-src[ \t]+\[/, "", opts); sub(/\].*/, "", opts) }
                  print "Types: deb-src"; print "URIs: " w[i]; print "Suites: " w[i + 1]
                  comps = ""; for (j = i + 2; j <= n; j++) comps = comps (comps == "" ? "" : " ") w[j]
                  print "Components: " comps
                  if (opts ~ /signed-by=/) { sub(/.*signed-by=/, "", opts); sub(/[ \t].*/, "", opts); print "Signed-By: " opts }
                  print ""
                }
              }
            }' "$f" ;;
      esac
    done
  )
  if [ -n "$wanted" ] && [ "$wanted" != "$(cat "$ours" 2>/dev/null || true)" ]; then
    echo "Adding deb-src entries in $ours"
    printf '%s\n' "$wanted" | $sudo tee "$ours" >/dev/null
    update_needed=1
  fi
fi

if [ -n "$wine32" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture (for wine32)"
  $sudo dpkg --add-architecture i386
  update_needed=1
fi

# The Wayland suite's headless compositors refuse to run as root (sway), so
# a suite run as root starts them as this unprivileged system user.
if ! getent passwd quorrel-test >/dev/null; then
  echo "Adding the system user quorrel-test (the Wayland suite's compositors run as it)"
  $sudo useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin quorrel-test
fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ] || [ -n "$update_needed" ]; then
  $sudo apt-get update -qq
fi
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
