#!/bin/sh
# Configures and builds the Windows programs, their unit tests and the zip for
# one mingw-w64 target, after building (or finding in the cache) the
# libraries they link (windows/build-windows-deps.sh).
#
#   windows/build-windows.sh x86_64-w64-mingw32|i686-w64-mingw32 BUILD_DIR LINUX_BUILD_DIR
#
# The data packages are taken from the Linux build, which must be built.
set -eu

host=${1:?usage: build-windows.sh TARGET BUILD_DIR LINUX_BUILD_DIR}
build=${2:?usage: build-windows.sh TARGET BUILD_DIR LINUX_BUILD_DIR}
linux_build=$(cd "${3:?usage: build-windows.sh TARGET BUILD_DIR LINUX_BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

deps=$(JOBS=$jobs "$source_dir/windows/build-windows-deps.sh" "$host")
launcher=""
if command -v ccache >/dev/null; then
  launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source_dir/windows/toolchain-$host.cmake" \
  -DQUORREL_WINDOWS_DEPS="$deps" -DQUORREL_HOST_BUILD="$linux_build" $launcher
cmake --build "$build" -j"$jobs"
