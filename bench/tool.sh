#!/bin/sh
# Whole-process timings of `l10n-tool save`, `export-game` and `export-excel`
# against a whole process that loads the same project file with pugixml and
# visits every attribute (`bench_core --only pugixml-floor`), start and exit
# included. The command and the anchor run in turn, RUNS times each after a
# warm-up of both; the table gives the median times and the median of the
# ratios of each pair, so that a drift of the machine's speed cancels out.
#
#   bench/tool.sh [-b BUILD_DIR] [-g GENERATOR] [-n RUNS] [-s "100000 1000000"]
#
# BUILD_DIR defaults to build-bench; GENERATOR (the project generator
# make_project.py) to $L10N_PROJECT_GENERATOR, then ../shared/bench/ beside
# the checkout. On two cores: taskset -c 0,1 bench/tool.sh ...
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
build=build-bench
generator=${L10N_PROJECT_GENERATOR:-$repo/../shared/bench/make_project.py}
runs=5
sizes="100000 1000000"
while getopts b:g:n:s: option; do
    case $option in
    b) build=$OPTARG ;;
    g) generator=$OPTARG ;;
    n) runs=$OPTARG ;;
    s) sizes=$OPTARG ;;
    *) exit 2 ;;
    esac
done
case $build in /*) ;; *) build=$repo/$build ;; esac
out=$repo/bench/out
mkdir -p "$out"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target bench_core l10n-tool -j"$(nproc)" >/dev/null
tool=$build/src/l10n-tool
bench=$build/bench/bench_core

# Seconds one run of the command takes, its output thrown away.
seconds() {
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "Machine: $(nproc) CPUs available, $(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)," \
     "$(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1); commit $(git -C "$repo" rev-parse --short HEAD 2>/dev/null);" \
     "median of $runs runs"
echo
echo "| strings x 10 languages | command | command, s | anchor, s | ratio (median of pairs) | target | result |"
echo "|---|---|---:|---:|---:|---|---|"
for strings in $sizes; do
    # The projects bench/run.sh generates, under the same names.
    case $strings in 1000000) project=$out/million.zes ;; *) project=$out/core-$strings.zes ;; esac
    if [ ! -s "$project" ]; then
        [ -f "$generator" ] || { echo "no project generator at $generator: give -g PATH" >&2; exit 2; }
        python3 "$generator" --strings "$strings" --languages 10 --format zes >"$project"
    fi
    output=$out/tool-output.tmp
    anchor="$bench --only pugixml-floor $project $project $project"
    for command in save export-game export-excel; do
        case $command in save) limit=4.5 ;; export-game) limit=4 ;; export-excel) limit=5 ;; esac
        seconds "$tool" "$command" "$project" "$output" >/dev/null
        seconds $anchor >/dev/null
        pairs=
        for _ in $(seq "$runs"); do
            a=$(seconds "$tool" "$command" "$project" "$output")
            b=$(seconds $anchor)
            pairs="$pairs$a $b
"
        done
        a=$(printf '%s' "$pairs" | awk '{ print $1 }' | median)
        b=$(printf '%s' "$pairs" | awk '{ print $2 }' | median)
        ratio=$(printf '%s' "$pairs" | awk '{ printf "%.2f\n", $1 / $2 }' | median)
        verdict=$(awk -v r="$ratio" -v l="$limit" 'BEGIN { print (r <= l) ? "pass" : "**FAIL**" }')
        echo "| $strings | $command | $a | $b | ${ratio}x | <= ${limit}x | $verdict |"
    done
    rm -f "$output"
done
