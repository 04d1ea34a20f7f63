#!/bin/sh
# Builds one libFuzzer target with clang and runs it for SECONDS on one core.
# usage: fuzz/run.sh TARGET SECONDS [CORPUS_DIR]
# The corpus lives outside the source tree (default: build-fuzz/corpus/TARGET);
# seeds are made here, and the RAR conformance archives are copied in when the
# shared folder beside the source tree has them.
set -eu
target=${1:?usage: fuzz/run.sh TARGET SECONDS [CORPUS_DIR]}
seconds=${2:?usage: fuzz/run.sh TARGET SECONDS [CORPUS_DIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
corpus=${3:-$build/corpus/$target}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DQUORREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target "$target"

mkdir -p "$corpus"
seed() {  # seed NAME FILE: the file with a leading request byte 0..23
    for pick in 0 1 2 3 6 7 8; do
        { printf "\\$(printf '%03o' "$pick")"; cat "$2"; } >"$corpus/seed-$1-$pick"
    done
}
case "$target" in
archive_fuzz)
    shared="${QUORREL_SHARED_DIR:-$root/../shared}/conformance/rar"
    if [ -d "$shared" ]; then
        for f in "$shared"/*.rar; do seed "$(basename "$f" .rar)" "$f"; done
    fi
    ;;
image_fuzz)
    cmake --build "$build" -j2 --target image_fuzz_seeds
    "$build/fuzz/image_fuzz_seeds" "$corpus"
    ;;
font_fuzz)
    # Options, offset, a text, then an 8-byte-per-glyph font (whole or cut short).
    { printf '\001\010Hello, world! \377\200\000'; head -c 2048 /dev/urandom; } >"$corpus/seed-font"
    { printf '\000\370twenty-four characters!!\000'; head -c 100 /dev/urandom; } >"$corpus/seed-short-font"
    ;;
esac
[ -n "$(ls -A "$corpus")" ] || printf 'Rar!\032\007\000' >"$corpus/seed-empty"

export ASAN_OPTIONS="${ASAN_OPTIONS:-allocator_may_return_null=1:detect_leaks=1}"
exec "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2560 -malloc_limit_mb=4200 \
    -max_len=65536 -timeout=20 -print_final_stats=1 "$corpus"
