#!/bin/sh
# Builds the libraries of the Windows build for one mingw-w64 target, static,
# from Debian's own source packages of the versions installed on this machine:
# libopenmpt, libpng and libjpeg-turbo (version-62 interface) through
# `apt-get source`, GoogleTest from Debian's source folder /usr/src/googletest.
# zlib is Debian's libz-mingw-w64-dev.
#
#   windows/build-windows-deps.sh x86_64-w64-mingw32|i686-w64-mingw32
#
# Each library is installed into a prefix of its own in a cache outside the
# build folder, named by source package, version, target and compiler version,
# so only the first build on a machine pays for it. Prints the prefixes,
# separated by ';', on standard output (for CMAKE_FIND_ROOT_PATH); progress
# goes to standard error and each build's output to a log beside the prefixes.
# Builds are serialised by a lock, so several checkouts may share the cache.
set -eu

host="${1:?usage: build-windows-deps.sh x86_64-w64-mingw32|i686-w64-mingw32}"
case "$host" in
  x86_64-w64-mingw32|i686-w64-mingw32) ;;
  *) echo "build-windows-deps.sh: unknown target $host" >&2; exit 2 ;;
esac
source_dir=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$source_dir/windows/toolchain-$host.cmake"
cache="${QUORREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorrel}/windows-deps"
jobs="${JOBS:-2}"
mkdir -p "$cache/logs"
compiler=$("$host-gcc-posix" -dumpversion)

# The versions of a source package that the deb-src entries offer, newest
# first. The newest listed is not always in the archive's pool yet, so the
# build falls back to older ones that can be fetched.
source_versions() {
  versions=$(apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -u)
  if [ -z "$versions" ]; then
    echo "build-windows-deps.sh: no source package $1 (are deb-src entries set up? run scripts/install-deps.sh)" >&2
    exit 1
  fi
  # Insertion sort with dpkg's ordering (epochs, tildes), newest first.
  sorted=""
  for v in $versions; do
    out="" placed=""
    for w in $sorted; do
      if [ -z "$placed" ] && dpkg --compare-versions "$v" gt "$w"; then out="$out $v"; placed=1; fi
      out="$out $w"
    done
    [ -n "$placed" ] || out="$out $v"
    sorted=$out
  done
  echo $sorted
}

prefixes=""
add_prefix() {
  prefixes="${prefixes:+$prefixes;}$1"
}

cache_key() {
  echo "$1-$(echo "$2" | tr ':~' '__')-$host-gcc$compiler"
}

# build NAME SOURCE "VERSIONS" FUNCTION: uses the cached prefix of the newest
# version that has one; otherwise fetches the newest version that can be
# fetched (Debian's source package SOURCE through `apt-get source`, with
# Debian's patches applied; none when SOURCE is "-") and runs FUNCTION in its
# tree with $prefix set. The prefix appears in the cache only when the build
# succeeded.
build() {
  name=$1 source=$2 versions=$3 step=$4
  for version in $versions; do
    if [ -f "$cache/$(cache_key "$name" "$version")/.complete" ]; then
      add_prefix "$cache/$(cache_key "$name" "$version")"
      return
    fi
  done
  for version in $versions; do
    key=$(cache_key "$name" "$version")
    prefix="$cache/$key"
    log="$cache/logs/$key.log"
    work="$cache/tmp-$key"
    rm -rf "$work" "$prefix"
    mkdir -p "$work/src"
    if [ "$source" != "-" ]; then
      if ! (cd "$work/src" && apt-get source -qq "$source=$version") >"$log" 2>&1; then
        echo "Cannot fetch $source $version; trying an older version" >&2
        rm -rf "$work"
        continue
      fi
    fi
    echo "Building $name $version for $host (log: $log)" >&2
    # Not inside an `if`: there `set -e` would be ignored in the step.
    set +e
    (
      set -e
      cd "$work/src"
      tree=$(find . -mindepth 1 -maxdepth 1 -type d | head -n 1)
      [ -z "$tree" ] || cd "$tree"
      $step
    ) >>"$log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
      echo "Building $name failed; the end of its log:" >&2
      tail -n 30 "$log" >&2
      rm -rf "$prefix"
      exit 1
    fi
    touch "$prefix/.complete"
    rm -rf "$work"
    add_prefix "$prefix"
    return
  done
  echo "build-windows-deps.sh: no version of $source could be fetched" >&2
  exit 1
}

cmake_build() {
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  cmake --build build -j"$jobs"
  cmake --install build
}

# Each build also keeps the library's licence in $prefix/share/licences, for
# the Windows zip (the programs link the libraries statically).
keep_licence() {
  mkdir -p "$prefix/share/licences"
  cp "$1" "$prefix/share/licences/$2"
}

build_libpng() {
  keep_licence LICENSE libpng.txt
  cmake_build -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="/usr/$host/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$host/include"
}

build_libjpeg_turbo() {
  keep_licence LICENSE.md libjpeg-turbo.md
  keep_licence README.ijg libjpeg-turbo-ijg.txt
  cmake_build -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG7=OFF \
    -DWITH_JPEG8=OFF
}

build_libopenmpt() {
  keep_licence LICENSE libopenmpt.txt
  # PKG_CONFIG_LIBDIR keeps the host's Linux libraries out of the search.
  PKG_CONFIG_LIBDIR="/usr/$host/lib/pkgconfig" PKG_CONFIG_PATH="" \
    CC="$host-gcc-posix" CXX="$host-g++-posix" CFLAGS=-O2 CXXFLAGS=-O2 \
    ./configure --host="$host" --prefix="$prefix" --disable-shared --enable-static \
      --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
      --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
      --without-portaudio --without-portaudiocpp --without-sndfile --without-flac \
      --without-pulseaudio --without-sdl2
  make -j"$jobs"
  make install
}

build_googletest() {
  cp -r /usr/src/googletest/. .
  cmake_build -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

# One build at a time per cache.
exec 9>"$cache/.lock"
flock 9

build libpng1.6 libpng1.6 "$(source_versions libpng1.6)" build_libpng
build libjpeg-turbo libjpeg-turbo "$(source_versions libjpeg-turbo)" build_libjpeg_turbo
# GoogleTest is built from the installed sources, so it takes their version.
build googletest - "$(dpkg-query -W -f='${Version}' googletest)" build_googletest
build libopenmpt libopenmpt "$(source_versions libopenmpt)" build_libopenmpt

echo "$prefixes"
