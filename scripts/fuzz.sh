#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz/ (clang's libFuzzer, with
# AddressSanitizer and UndefinedBehaviorSanitizer), all at once, each for
# the given time:
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   default 300 s, every target
#
# They are built into build-fuzz/. A target's corpus grows in
# build-fuzz/corpus/<target>/, starting from tests/fuzz/corpus/<target>/;
# an input that crashes (or breaks a target's check, or leaks) is kept as
# build-fuzz/crashes/<target>-crash-<sha1> and fails the run. To replay
# one: build-fuzz/bin/<target> FILE.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_EACH="${1:-300}"
shift || true
BUILD="$ROOT/build-fuzz"
"$ROOT/scripts/setup.sh"

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CXX=clang++ CXXFLAGS="$flags" LDFLAGS="-fsanitize=address,undefined" \
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_FUZZ=ON >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$ROOT"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

mkdir -p "$BUILD/crashes" "$BUILD/logs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
pids=()
for t in "${targets[@]}"; do
  corpus="$BUILD/corpus/$t"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$ROOT/tests/fuzz/corpus/$t" ] && seeds=("$ROOT/tests/fuzz/corpus/$t")
  # The keyed file target writes sound files into its corpus to start from.
  VANTOR_FUZZ_SEEDS="$corpus" QT_QPA_PLATFORM=offscreen "$BUILD/bin/$t" \
    -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$BUILD/crashes/$t-" -print_final_stats=1 \
    "$corpus" "${seeds[@]}" >"$BUILD/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/logs/$t.log" | grep -o '[0-9]*$' || true)"
    echo "fuzz $t: ${runs:-?} runs in ${SECONDS_EACH} s, no crash"
  else
    echo "fuzz $t: FAILED (build-fuzz/logs/$t.log)"
    tail -n 60 "$BUILD/logs/$t.log"
    failed=1
  fi
done
exit $failed
