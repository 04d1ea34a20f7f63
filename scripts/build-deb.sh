#!/bin/sh
# Builds the Debian package of the player with debhelper, in a fresh copy of
# the source tree (the files git knows, or the whole tree outside a git
# checkout, without build folders), and checks it with lintian: any error
# fails the build. The package is left in OUTPUT_DIR.
#   build-deb.sh OUTPUT_DIR
#
# The copy lies in OUTPUT_DIR/deb-build and is removed afterwards; its path
# stays the same from one build to the next, so the compiler cache hits.
set -eu

[ $# -eq 1 ] || { echo "usage: build-deb.sh OUTPUT_DIR" >&2; exit 2; }
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
work=$out/deb-build
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb=quorrel_${version}_${arch}.deb

rm -rf "$work"
mkdir -p "$work/quorrel-$version"
tree=$work/quorrel-$version
if git -C "$src" rev-parse --show-toplevel >/dev/null 2>&1; then
    # Tracked files and new ones not ignored, as they are in the working tree.
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        xargs -0 cp --parents -t "$tree")
else
    (cd "$src" && tar --exclude='./build*' --exclude='./debian/.debhelper' -cf - .) | tar -C "$tree" -xf -
fi

jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2
echo "Building $deb in $tree"
if ! (cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs noautodbgsym nocheck" \
        dpkg-buildpackage -b -us -uc >"$work/build.log" 2>&1); then
    tail -n 60 "$work/build.log" >&2
    echo "build-deb: dpkg-buildpackage failed (the log is $work/build.log)" >&2
    exit 1
fi
cp "$work/$deb" "$out/$deb"
rm -rf "$work"

echo "Checking $deb with lintian"
lintian --fail-on error "$out/$deb"
echo "$out/$deb"
