#!/bin/sh
# Generates the benchmark projects (10,000 and 100,000 strings x 10 languages,
# as project file, workbook and game XML) into bench/out/ and prints the
# timing table of bench_core and the peak memory of each operation.
#
#   bench/run.sh [--generator PATH] [--gui] [--million] [BUILD_DIR] [RUNS]
#
#   BUILD_DIR     defaults to build-bench (configured and built when needed)
#   --generator   the project generator make_project.py; by default
#                 $L10N_PROJECT_GENERATOR, else ../shared/bench/make_project.py
#                 beside the checkout
#   --gui         also the editor's string table (bench_select_group) with
#                 groups of 10,000 and 100,000 strings
#   --million     also the editor's start-up on 1,000,000 strings x 10
#                 languages (a 721 MB project, generated once)
#
# The results are Markdown, ready for bench/README.md.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
generator=${L10N_PROJECT_GENERATOR:-$repo/../shared/bench/make_project.py}
gui=false
million=false
while [ $# -gt 0 ]; do
    case $1 in
    --generator) generator=$2; shift 2 ;;
    --generator=*) generator=${1#--generator=}; shift ;;
    --gui) gui=true; shift ;;
    --million) million=true; shift ;;
    -*) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
build=${1:-build-bench}
case $build in /*) ;; *) build=$repo/$build ;; esac
runs=${2:-5}
out=$repo/bench/out
mkdir -p "$out"

# generate FILE ARGUMENTS...: writes FILE with the generator unless it is there.
generate() {
    file=$1
    shift
    [ -s "$file" ] && return
    if [ ! -f "$generator" ]; then
        echo "run.sh: the project generator make_project.py is not at $generator;" \
             "give it with --generator PATH" >&2
        exit 2
    fi
    python3 "$generator" "$@" >"$file.part"
    mv "$file.part" "$file"
}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target bench_core bench_select_group bench_check -j"$(nproc)" >/dev/null
bench=$build/bench/bench_core

# Peak resident memory in KiB of one operation run alone; "failed" when it failed.
peak() {
    report=$(/usr/bin/time -v "$bench" --only "$1" "$project" "$workbook" "$game" 2>&1 >/dev/null) || {
        echo failed
        return
    }
    echo "$report" | sed -n 's/.*Maximum resident set size (kbytes): //p'
}

mib() { echo "$1" | awk '{ printf "%.1f", $1 / 1024 }'; }

verdict() { # measured limit
    awk -v m="$1" -v l="$2" 'BEGIN { print (m <= l) ? "pass" : "**FAIL**" }'
}

echo "Machine: $(nproc) CPUs, $(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)," \
     "$(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1);" \
     "commit $(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)"
for strings in 10000 100000; do
    project=$out/core-$strings.zes
    workbook=$out/core-$strings-excel.xml
    game=$out/core-$strings-game.xml
    for format in zes excel game; do
        case $format in zes) file=$project ;; excel) file=$workbook ;; game) file=$game ;; esac
        generate "$file" --strings "$strings" --languages 10 --format "$format"
    done
    size=$(stat -c %s "$project")
    excelSize=$(stat -c %s "$workbook")
    gameSize=$(stat -c %s "$game")

    echo
    echo "### $strings strings x 10 languages (project $(mib $((size / 1024))) MiB," \
         "workbook $(mib $((excelSize / 1024))) MiB, game XML $(mib $((gameSize / 1024))) MiB), median of $runs runs"
    echo
    "$bench" --runs "$runs" "$project" "$workbook" "$game"

    load=$(peak load)
    echo
    echo "| peak memory (/usr/bin/time -v) | peak, MiB | measure | target | result |"
    echo "|---|---:|---:|---|---|"
    ratio=$(awk -v p="$load" -v s="$size" 'BEGIN { printf "%.2f", p * 1024 / s }')
    echo "| load | $(mib "$load") | ${ratio}x file size | <= 3x file size | $(verdict "$ratio" 3) |"
    for operation in export-game export-excel import-excel import-game; do
        total=$(peak $operation)
        if [ "$total" = failed ]; then
            echo "| load + $operation | failed | | | **FAIL** |"
            continue
        fi
        case $operation in
        export-*)
            extra=$(awk -v p="$total" -v l="$load" 'BEGIN { printf "%.1f", (p - l) / 1024 }')
            echo "| load + $operation | $(mib "$total") | +$extra MiB over load | <= +64 MiB |" \
                 "$(verdict "$extra" 64) |"
            ;;
        import-*)
            [ "$operation" = import-excel ] && importSize=$excelSize || importSize=$gameSize
            ratio=$(awk -v p="$total" -v l="$load" -v s="$importSize" \
                'BEGIN { printf "%.2f", (p - l) * 1024 / s }')
            echo "| load + $operation | $(mib "$total") | +${ratio}x import file size over load |" \
                 "<= +2.5x | $(verdict "$ratio" 2.5) |"
            ;;
        esac
    done
done

echo
echo "### The check, on one core"
echo
# One thread does the whole check: pinned, so that the figure is one core's.
taskset -c 0 "$build/bench/bench_check" --runs "$runs" "$out/core-100000.zes" | tail -n +3

if $gui; then
    echo
    echo "### The editor's string table"
    for strings in 10000 100000; do
        group=$out/group-$strings.zes
        game=$out/group-$strings-game.xml
        generate "$group" --strings "$strings" --languages 10 --groups 0 --format zes
        generate "$game" --strings "$strings" --languages 10 --groups 0 --format game
        "$build/bench/bench_select_group" groups "$group" "$game" "$runs" 2>/dev/null
    done
fi
if $million; then
    big=$out/million.zes
    generate "$big" --strings 1000000 --languages 10 --format zes
    "$build/bench/bench_select_group" startup "$big" 2>/dev/null
fi
