#!/bin/sh
# Runs a fuzz target once over its committed corpus (fuzz/corpus/TARGET) in a
# build with clang's source-based coverage, and lists the lines of the files
# given that no input reaches.
# usage: fuzz/coverage.sh TARGET SOURCE_FILE...
#   e.g. fuzz/coverage.sh archive_fuzz archive/archive_reader.cpp archive/unpack.cpp archive/extract.cpp
set -eu
target=${1:?usage: fuzz/coverage.sh TARGET SOURCE_FILE...}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-coverage"
flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DQUORREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j2 --target "$target"

export TMPDIR="$build/tmp"
mkdir -p "$TMPDIR"
export ASAN_OPTIONS="${ASAN_OPTIONS:-allocator_may_return_null=1:detect_leaks=0}"
export LLVM_PROFILE_FILE="$build/$target.profraw"
"$build/fuzz/$target" -runs=0 -rss_limit_mb=2560 -malloc_limit_mb=4200 "$root/fuzz/corpus/$target" >"$build/$target-coverage.log" 2>&1
llvm-profdata merge -sparse "$build/$target.profraw" -o "$build/$target.profdata"
# The coverage mapping holds the source paths as the compiler saw them
# (relative ones under ccache), which llvm-cov resolves from the build folder;
# its file filter does not match them, so every file is shown and the files
# asked for are picked out here.
cd "$build"
llvm-cov report "fuzz/$target" -instr-profile="$target.profdata" >"$target-report.txt"
echo "lines of the files given (lines, missed, cover):"
for f in "$@"; do
    awk -v file="$f" '$1 ~ ("(^|/)" file "$") { print "  " file, $8, $9, $10 }' "$target-report.txt"
done | awk '{ print; lines += $2; missed += $3 }
            END { if (lines) printf "  total %d %d %.2f%%\n", lines, missed, 100 * (lines - missed) / lines }'
# Lines with an execution count of 0, as FILE:LINE: source.
llvm-cov show "fuzz/$target" -instr-profile="$target.profdata" >"$target-show.txt"
for f in "$@"; do
    awk -v file="$f" -F'|' '
        /^[^ ].*:$/ { shown = ($0 ~ ("(^|/)" file ":$")) ; next }
        shown && $2 ~ /^ *0$/ { sub(/^ */, "", $1); print file ":" $1 ":" $3 }' "$target-show.txt"
done
