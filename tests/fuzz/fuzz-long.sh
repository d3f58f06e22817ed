#!/usr/bin/env bash
# Fuzzes the test file reader for a long while (an hour by default) with a corpus that is
# kept from one run to the next, so that each run starts where the last one stopped:
#
#   tests/fuzz/fuzz-long.sh [SECONDS]
#
# The corpus lives in build-fuzz/corpus (outside git); every run also reads the
# fixtures (tests/fixtures) and the committed seeds (tests/fuzz/seeds), and at the end the corpus is merged
# down to the inputs that add coverage. What the fuzzer finds goes to
# build-fuzz/fuzz-long/artifacts; replay a file with build-fuzz/tests/fuzz/fuzz_read_test_file <file>.
# CI keeps its bounded run (./quiz fuzz 60), which starts from the seeds afresh each time.
set -euo pipefail

ROOT=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../.." && pwd)
cd "$ROOT"

seconds=${1:-3600}
if [[ ! $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
    printf 'usage: tests/fuzz/fuzz-long.sh [SECONDS]   (default 3600)\n' >&2
    exit 2
fi

FIXTURES=$ROOT/tests/fixtures
SEEDS=$ROOT/tests/fuzz/seeds
for dir in "$FIXTURES" "$SEEDS"; do
    [[ -d $dir ]] || { printf 'fuzz-long: the seed files are missing: %s\n' "$dir" >&2; exit 1; }
done
command -v clang++-14 >/dev/null || {
    printf 'fuzz-long: clang++-14 is missing; ./quiz fuzz installs it (as root), or:\n' >&2
    printf '  sudo apt-get install --no-install-recommends clang-14 libclang-rt-14-dev\n' >&2
    exit 1
}

say() { printf '\n==> %s\n' "$*"; }

# The same build folder and settings as ./quiz fuzz, so the two share one build.
build=build-fuzz
if [[ ! -f $build/build.ninja ]]; then
    say "Configuring $build"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
fi
say "Building the fuzz target in $build"
cmake --build "$build" --target fuzz_read_test_file
fuzzer=$build/tests/fuzz/fuzz_read_test_file
[[ -x $fuzzer ]] || { printf 'fuzz-long: %s was not built\n' "$fuzzer" >&2; exit 1; }

corpus=$build/corpus
work=$build/fuzz-long
mkdir -p "$corpus" "$work/artifacts"
rm -f "$work/fuzz.log"

# The limits of ./quiz fuzz: inputs may grow a few records past the largest seed, and ASan's
# quarantine is kept small enough for the RSS limit. Value profiles help the fuzzer through
# comparisons such as the signature's on a long run.
# The exact unwinder for allocations keeps ASan's store of stacks bounded (see ./quiz fuzz).
export ASAN_OPTIONS="quarantine_size_mb=16:fast_unwind_on_malloc=0:detect_leaks=1:print_stacktrace=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
limits=(-malloc_limit_mb=64 -rss_limit_mb=256 -timeout=2 -max_len=16384 -dict="$ROOT/tests/fuzz/test_file.dict")

say "Fuzzing ReadTestFile for $seconds s; corpus $corpus ($(find "$corpus" -type f | wc -l) inputs)"
status=0
# New inputs are written to the first folder only; the seed folders are read.
"$fuzzer" -max_total_time="$seconds" "${limits[@]}" -use_value_profile=1 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$corpus" "$SEEDS" "$FIXTURES" 2>&1 | tee "$work/fuzz.log" || status=$?

if ((status != 0)) || grep -q -E '^==[0-9]+==ERROR|^SUMMARY: |runtime error:|ERROR: libFuzzer' "$work/fuzz.log" ||
    [[ -n $(ls -A "$work/artifacts") ]]; then
    printf '\nfuzz-long: the fuzzer found a problem (status %s). Inputs: %s\n' "$status" "$work/artifacts" >&2
    ls -l "$work/artifacts" >&2 || true
    printf 'Replay one with: %s <file>\n' "$fuzzer" >&2
    exit 1
fi

# Keeps the corpus to the inputs that add coverage, so that it grows in what it reaches
# rather than in files.
say "Merging the corpus"
merged=$work/corpus.merged
rm -rf "$merged"
mkdir -p "$merged"
"$fuzzer" -merge=1 "${limits[@]}" "$merged" "$corpus" >"$work/merge.log" 2>&1 || {
    printf 'fuzz-long: merging the corpus failed; see %s (the corpus is kept as it was)\n' "$work/merge.log" >&2
    exit 1
}
rm -rf "$corpus"
mv "$merged" "$corpus"
say "Fuzzing found nothing; the corpus holds $(find "$corpus" -type f | wc -l) inputs"
