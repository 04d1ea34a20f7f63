#!/bin/sh
# Installs the Debian packages that building, running and testing Quorrel need.
# Idempotent and quick when everything is already there.
set -eu

PACKAGES="
  g++ make cmake pkg-config
  libsdl2-dev libopenmpt-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev libx11-dev libxext-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils xfonts-base imagemagick xcompmgr unar sox python3 openbox wmctrl
  librsvg2-bin console-setup-linux openmpt123
  libdbus-1-dev dbus-daemon playerctl
  debhelper dpkg-dev lintian desktop-file-utils appstream man-db
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
