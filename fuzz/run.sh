#!/usr/bin/env bash
# Fuzzes the program's readers with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer.
#
#   fuzz/run.sh [SECONDS] [TARGET...]
#
# SECONDS per target (default 600); TARGETs among number_parser, data_file,
# graph_file, config_file, paste_cells and formula (default all). Targets run
# side by side, at most TESSEL_FUZZ_JOBS (default 6) at once, one process each.
# Installs clang and its fuzzing runtime when missing, builds in build-fuzz/,
# starts each target from its seed corpus fuzz/corpus/TARGET and its
# regression inputs, and writes what it learns to a scratch folder
# (TESSEL_FUZZ_SCRATCH, default /tmp/tessel-fuzz), never into the repository.
# Crashing, leaking, slow or over-allocating inputs go to fuzz/out/TARGET/,
# the logs to fuzz/out/TARGET.log. Ends with a table of the figures per target
# and fails when any target found something.
set -euo pipefail

cd "$(dirname "$0")/.."
Root=$PWD
Seconds=${1:-600}
if [ $# -gt 0 ]; then shift; fi
AllTargets=(number_parser data_file graph_file config_file paste_cells formula)
Targets=("$@")
if [ ${#Targets[@]} -eq 0 ]; then Targets=("${AllTargets[@]}"); fi
Jobs=${TESSEL_FUZZ_JOBS:-6}
Scratch=${TESSEL_FUZZ_SCRATCH:-/tmp/tessel-fuzz}
Out=$Root/fuzz/out

case "$Seconds" in
    '' | *[!0-9]*)
        echo "usage: fuzz/run.sh [SECONDS] [TARGET...]" >&2
        exit 2
        ;;
esac

# Per target: the longest input, and the memory bounds. Every reader must
# allocate no more than a small multiple of the input; the targets check that
# themselves by counting allocations, and libFuzzer's limits stop anything
# that gets past them: one allocation of more than MALLOC MB (far above what
# an input of the longest length may need) or a process above RSS MB.
settings() {
    case "$1" in
        number_parser) MaxLen=4096 Malloc=4 Rss=1024 Dict= ;;
        data_file) MaxLen=8192 Malloc=8 Rss=2048 Dict=data_file.dict ;;
        graph_file) MaxLen=65536 Malloc=16 Rss=2048 Dict=graph_file.dict ;;
        config_file) MaxLen=1024 Malloc=4 Rss=1024 Dict= ;;
        paste_cells) MaxLen=4096 Malloc=16 Rss=1024 Dict= ;;
        formula) MaxLen=4096 Malloc=4 Rss=1024 Dict= ;;
        *)
            echo "fuzz/run.sh: no target $1 (targets: ${AllTargets[*]})" >&2
            exit 2
            ;;
    esac
}
for T in "${Targets[@]}"; do settings "$T"; done

./scripts/install-deps.sh --fuzz
# A build folder configured otherwise (another compiler, or the normal build)
# is made anew: CMake would drop TESSEL_FUZZ when the compiler changes.
if [ -f build-fuzz/CMakeCache.txt ] && ! grep -q '^TESSEL_FUZZ:BOOL=ON' build-fuzz/CMakeCache.txt; then
    rm -rf build-fuzz
fi
if [ -f build-fuzz/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14$' build-fuzz/CMakeCache.txt; then
    rm -rf build-fuzz
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DTESSEL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j4

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_target() {
    local T=$1
    settings "$T"
    local Corpus=$Scratch/corpus/$T Tmp=$Scratch/tmp/$T
    mkdir -p "$Corpus" "$Tmp" "$Out/$T"
    local Args=(-max_total_time="$Seconds" -max_len="$MaxLen" -timeout=20
        -rss_limit_mb="$Rss" -malloc_limit_mb="$Malloc" -print_final_stats=1
        -artifact_prefix="$Out/$T/")
    if [ -n "$Dict" ]; then Args+=(-dict="$Root/fuzz/$Dict"); fi
    local Seeds=("$Root/fuzz/corpus/$T")
    if [ -d "$Root/fuzz/regressions/$T" ]; then Seeds+=("$Root/fuzz/regressions/$T"); fi
    # New corpus entries go to the first folder, the scratch one.
    local Start=$SECONDS Status=0
    TMPDIR=$Tmp "$Root/build-fuzz/bin/fuzz_$T" "${Args[@]}" "$Corpus" "${Seeds[@]}" \
        >"$Out/$T.log" 2>&1 || Status=$?
    echo "$Status $((SECONDS - Start))" >"$Out/$T.status"
}

mkdir -p "$Out"
Running=0
for T in "${Targets[@]}"; do
    rm -f "$Out/$T.status"
    if [ "$Running" -ge "$Jobs" ]; then
        wait -n || true
        Running=$((Running - 1))
    fi
    run_target "$T" &
    Running=$((Running + 1))
    echo "fuzz/run.sh: $T running for $Seconds s (log fuzz/out/$T.log)"
done
wait

# The last status line ("#N DONE cov: ... ft: ... corp: ...") and the final stats.
Found=0
printf '\n%-14s %12s %8s %8s %8s %14s %8s  %s\n' target executions seconds cov ft corpus rss_mb result
for T in "${Targets[@]}"; do
    Log=$Out/$T.log
    Execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$Log" | tail -1)
    read -r Status Time <"$Out/$T.status" || Status=1
    Rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$Log" | tail -1)
    Last=$(grep -E '^#[0-9]+' "$Log" | grep ' cov: ' | tail -1 || true)
    Cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$Last")
    Ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$Last")
    Corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$Last")
    Result=ok
    if [ "$Status" != 0 ]; then
        Result="FOUND (exit $Status, see fuzz/out/$T/)"
        Found=1
    fi
    printf '%-14s %12s %8s %8s %8s %14s %8s  %s\n' "$T" "${Execs:-?}" "${Time:-?}" \
        "${Cov:-?}" "${Ft:-?}" "${Corp:-?}" "${Rss:-?}" "$Result"
done
[ "$Found" = 0 ]
