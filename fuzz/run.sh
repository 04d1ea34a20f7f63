#!/bin/sh
# Builds one libFuzzer target with clang and runs it for SECONDS on one core.
# usage: fuzz/run.sh TARGET SECONDS
# Targets: archive_fuzz, image_fuzz, font_fuzz, wav_format_fuzz, mpris_fuzz (Linux).
#
# Corpora: fuzz/corpus/TARGET (committed, minimised) and the seeds made here
# (archives of our writer, pictures, fonts, WAV files) are read; what the run
# finds goes to build-fuzz/corpus/TARGET, and is then merged into
# fuzz/corpus/TARGET, which keeps only inputs that reach new code. For
# archive_fuzz a fifth of the time goes to the RAR conformance archives of the
# shared folder beside the source tree, when it has them; those are read where
# they lie, and what grows from them stays in build-fuzz/corpus (they are not
# ours to copy into the repository). The number of executions of each run is
# added to build-fuzz/executions.log.
set -eu
target=${1:?usage: fuzz/run.sh TARGET SECONDS}
seconds=${2:?usage: fuzz/run.sh TARGET SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
committed="$root/fuzz/corpus/$target"
found="$build/corpus/$target"
seeds="$build/seeds/$target"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DQUORREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j2 --target "$target"

mkdir -p "$committed" "$found"
rm -rf "$seeds"
mkdir -p "$seeds"
case "$target" in
archive_fuzz)
    cmake --build "$build" -j2 --target archive_fuzz_seeds
    "$build/fuzz/archive_fuzz_seeds" "$seeds"
    shared="${QUORREL_SHARED_DIR:-$root/../shared}/conformance/rar"
    if [ -d "$shared" ]; then
        conformance="$build/seeds/archive_fuzz-conformance"
        rm -rf "$conformance"
        mkdir -p "$conformance" "$build/corpus/archive_fuzz-conformance"
        for f in "$shared"/*.rar; do
            # A leading request byte 0..23 picks the name and the password.
            for pick in 0 1 2 3 6 7 8; do
                { printf "\\$(printf '%03o' "$pick")"; cat "$f"; } >"$conformance/$(basename "$f" .rar)-$pick"
            done
        done
    fi
    max_len=65536
    ;;
image_fuzz)
    cmake --build "$build" -j2 --target image_fuzz_seeds
    "$build/fuzz/image_fuzz_seeds" "$seeds"
    max_len=65536
    ;;
font_fuzz)
    # Options, offset, a text, then an 8-byte-per-glyph font (whole or cut short).
    { printf '\001\010Hello, world! \377\200\000'; head -c 2048 /dev/urandom; } >"$seeds/font"
    { printf '\000\370twenty-four characters!!\000'; head -c 100 /dev/urandom; } >"$seeds/short-font"
    # PC screen fonts (PSF1) as the build converts them: 256 glyphs 8 rows
    # high with a Unicode table (sequences included), and 512 without one.
    python3 - "$seeds" <<'PSF'
import os, sys
glyphs = lambda count, height: os.urandom(count * height)
table = b"".join((g + 0x20).to_bytes(2, "little") + (b"\xfe\xff\x41\x00\x01\x03" if g % 7 == 0 else b"") + b"\xff\xff"
                 for g in range(256))
with open(os.path.join(sys.argv[1], "psf-table"), "wb") as f:
    f.write(b"\x01\x08Latin-1 \xe9\xe8\x00" + b"\x36\x04\x02\x08" + glyphs(256, 8) + table)
with open(os.path.join(sys.argv[1], "psf-512"), "wb") as f:
    f.write(b"\x00\x10text\x00" + b"\x36\x04\x01\x08" + glyphs(512, 8))
PSF
    max_len=8192
    ;;
wav_format_fuzz)
    # Every layout the reader takes: 8 and 16 bits, one and two channels.
    for layout in "1 8" "2 8" "1 16" "2 16"; do
        set -- $layout
        sox -n -r 8000 -c "$1" -b "$2" -e "$([ "$2" = 8 ] && echo unsigned || echo signed)" \
            "$seeds/tone-$1-$2.wav" synth 0.02 sine 440
    done
    max_len=8192
    ;;
mpris_fuzz)
    # The calls are built from any bytes: random ones of a few lengths.
    for n in 64 256 1024; do head -c "$n" /dev/urandom >"$seeds/random-$n"; done
    max_len=4096
    ;;
*)
    echo "unknown target $target" >&2
    exit 2
    ;;
esac

export ASAN_OPTIONS="${ASAN_OPTIONS:-allocator_may_return_null=1:detect_leaks=1}"
# An undefined behaviour the sanitizer reports ends the run as a crash does,
# with its input kept, rather than a line in the log the run goes on past.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# The archive reader's diagnostic log goes to a folder of the run's own.
export TMPDIR="$build/tmp"
mkdir -p "$TMPDIR"
fuzz() {  # fuzz SECONDS LOG CORPUS...: one run, its executions logged
    time=$1 log=$2
    shift 2
    status=0
    "$build/fuzz/$target" -max_total_time="$time" -rss_limit_mb=2560 -malloc_limit_mb=4200 \
        -max_len="$max_len" -timeout=20 -print_final_stats=1 -artifact_prefix="$build/" \
        "$@" >"$log" 2>&1 || status=$?
    tail -n 6 "$log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    echo "$target ${runs:-0} ${rate:-0}" >>"$build/executions.log"
    [ "$status" -eq 0 ] || { echo "$target failed: see $log and the crash input in $build/" >&2; exit "$status"; }
}
if [ -n "${conformance:-}" ]; then
    fuzz $((seconds / 5)) "$build/$target-conformance.log" "$build/corpus/$target-conformance" "$conformance" "$committed"
    seconds=$((seconds - seconds / 5))
fi
fuzz "$seconds" "$build/$target.log" "$found" "$committed" "$seeds"

# Keep only what reaches new code in the committed corpus.
"$build/fuzz/$target" -merge=1 -max_len="$max_len" "$committed" "$found" "$seeds" >"$build/$target-merge.log" 2>&1
echo "$target: $(ls "$committed" | wc -l) inputs in fuzz/corpus/$target ($(du -sk "$committed" | cut -f1) KB)"
