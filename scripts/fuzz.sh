#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (build-fuzz/, or $L10N_FUZZ_BUILD_DIR)
# and runs each for $L10N_FUZZ_SECONDS (60) seconds on a corpus seeded from the
# test fixtures. Fails on any crash, sanitizer report, leak, hang or out-of-memory;
# the input that caused it is kept under the work directory and printed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang-14 libclang-rt-14-dev
build=${L10N_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${L10N_FUZZ_SECONDS:-60}
harnesses=(fuzz_project fuzz_import_excel fuzz_import_game fuzz_import_xliff fuzz_import_po fuzz_merge
           fuzz_import_csv fuzz_import_xlsx fuzz_import_xlsx_sheet fuzz_check)

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DL10N_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${harnesses[@]}"

work="$build/fuzz-work"
rm -rf "$work"
mkdir -p "$work/seeds"
# Every fixture seeds every harness: a file of the wrong kind is an input too.
find tests/data -type f \( -name '*.zes' -o -name '*.xml' -o -name '*.xlf' -o -name '*.po' -o -name '*.csv' -o -name '*.xlsx' \) -size -1000k \
    -exec cp --backup=numbered -t "$work/seeds" {} +

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
failed=()
for harness in "${harnesses[@]}"; do
    corpus="$work/$harness/corpus"
    mkdir -p "$corpus" "$work/$harness/artifacts"
    echo "== $harness: ${seconds}s"
    if ! "$build/fuzz/$harness" "$corpus" "$work/seeds" -dict=fuzz/xml.dict \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$work/$harness/artifacts/" \
        >"$work/$harness/log" 2>&1; then
        failed+=("$harness")
        tail -n 60 "$work/$harness/log"
        ls -l "$work/$harness/artifacts"
    else
        grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$work/$harness/log" || true
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
echo "fuzzing: no faults in ${#harnesses[@]} harnesses"
