#!/bin/sh
# Runs every fuzz target in turn for SECONDS each (fuzz/run.sh), then prints
# the executions of all runs so far, summed per target from
# build-fuzz/executions.log.
# usage: fuzz/run-all.sh SECONDS
set -eu
seconds=${1:?usage: fuzz/run-all.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in archive_fuzz image_fuzz font_fuzz wav_format_fuzz mpris_fuzz; do
    "$root/fuzz/run.sh" "$target" "$seconds" || status=1
done
echo "executions so far (target, runs, executions, last executions per second):"
awk '{ runs[$1]++; sum[$1] += $2; rate[$1] = $3 }
     END { for (t in sum) printf "  %s %d %d %d\n", t, runs[t], sum[t], rate[t] }' "$root/build-fuzz/executions.log" | sort
exit "$status"
