#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for a bounded time, from seeds made here: a few player records,
# a settings file the game itself leaves after one round, and a few kept rounds.
#   bash scripts/fuzz.sh [seconds per target, default 60]
# What a target finds is kept in build-fuzz/findings/<target>/; the grown corpus in
# build-fuzz/corpus/<target>/ is kept for the next run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bash scripts/fuzz.sh [seconds per target]" >&2
  exit 2
fi
build="${RAZUZO_BUILD_DIR:-$root/build}"
fuzz_build="${RAZUZO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="$(nproc)"
targets=(user_record settings_store round_in_play)

# The game, from the normal build, makes the settings seed.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DRAZUZO_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target razuzo
cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DRAZUZO_FUZZ=ON -DRAZUZO_WERROR=ON -DRAZUZO_TESTS=OFF -DRAZUZO_BENCH=OFF >/dev/null
cmake --build "$fuzz_build" -j "$jobs" --target "${targets[@]/%/_fuzz}"

seeds="$fuzz_build/seeds"
cmake -DPROGRAM="$build/app/razuzo" -DOUT="$seeds" -P "$root/fuzz/seeds.cmake"

# The settings target writes a file for every input: on tmpfs that costs no disk.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export UBSAN_OPTIONS="print_stacktrace=1"

failed=()
for target in "${targets[@]}"; do
  corpus="$fuzz_build/corpus/$target"
  findings="$fuzz_build/findings/$target"
  mkdir -p "$corpus" "$findings"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/")
  [ -f "$root/fuzz/$target.dict" ] && options+=(-dict="$root/fuzz/$target.dict")
  echo "== $target: ${seconds} s"
  # New inputs go to the first folder; the seeds are only read.
  "$fuzz_build/fuzz/${target}_fuzz" "${options[@]}" "$corpus" "$seeds/$target" || failed+=("$target")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $fuzz_build/findings/)" >&2
  exit 1
fi
echo "fuzzing found nothing in ${#targets[@]} targets, ${seconds} s each"
