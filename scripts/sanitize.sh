#!/usr/bin/env bash
# The suite under the sanitizers, each build in a folder of its own:
#
#   asan  AddressSanitizer and UndefinedBehaviorSanitizer (with
#         LeakSanitizer) over every test, in build-asan/
#   tsan  ThreadSanitizer over the runtime's and the chart library's tests
#         (the threads and the baton between them), in build-tsan/
#
#   scripts/sanitize.sh [asan|tsan]...   (default: both)
#
# Fails on a failing test and on any sanitizer report, whether from a test
# or from a program a test starts (the demo under Xvfb, a second station):
# every process writes its reports into the build's sanitizer-reports/, and
# any file there fails the run. The suppressions for libraries outside the
# project are in tests/sanitizers/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SUPP="$ROOT/tests/sanitizers"
"$ROOT/scripts/setup.sh"

# Configures $1 for compiler $2 with $3 as compiler and linker flags; a
# folder configured otherwise starts again.
configure() {
  local dir="$1" cxx="$2" flags="$3"
  if [ -f "$dir/CMakeCache.txt" ] &&
    ! { grep -qxF "CMAKE_CXX_FLAGS:STRING=$flags" "$dir/CMakeCache.txt" &&
      grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*/$cxx$" "$dir/CMakeCache.txt"; }; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    CXX="$cxx" CXXFLAGS="$flags" LDFLAGS="$flags" cmake -S "$ROOT" -B "$dir" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
}

# Shows every report and fails when there is one.
reports() {
  local dir="$1" found=0
  shopt -s nullglob
  for f in "$dir"/*; do
    # Not every report says ERROR (a refused dlopen, say): any text counts.
    [ -s "$f" ] || continue
    echo "==== $f"
    head -n 80 "$f"
    # The leak checker's note that a thread was ending while it stopped the
    # process to look (it goes on without that thread's registers): no
    # finding of its own, so a file of such notes alone fails nothing.
    if ! grep -qvE '^==[0-9]+==Unable to get registers from thread [0-9]+\.$' "$f"; then
      echo "(only the leak checker's note of a thread that was ending: not counted)"
      continue
    fi
    found=1
  done
  shopt -u nullglob
  return $found
}

run() {
  local kind="$1" dir cxx flags tests=()
  case "$kind" in
    asan)
      # clang: GCC 12's null check of a thread_local reached through its TLS
      # wrapper tests flags it never set, and reports a null pointer that is
      # none.
      dir="$ROOT/build-asan"
      cxx=clang++
      flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
      ;;
    tsan)
      dir="$ROOT/build-tsan"
      cxx=clang++
      flags="-fsanitize=thread -fno-omit-frame-pointer"
      tests=(test_runtime test_chart)
      ;;
    *) echo "$0: no such sanitizer: $kind (asan, tsan)" >&2; return 2 ;;
  esac
  local out="$dir/sanitizer-reports"
  rm -rf "$out"
  mkdir -p "$out"
  configure "$dir" "$cxx" "$flags"
  # Reports go to files (every process its own, by pid), so one from a
  # program that a test starts fails the run too.
  local common="log_path=$out/$kind:print_suppressions=0"
  # Undefined behaviour is reported and the test goes on, so one run finds
  # all of it; the report fails the run all the same. The full unwind on
  # allocation gives a leak's stack through libraries built without frame
  # pointers, which the suppressions need.
  export ASAN_OPTIONS="$common:detect_leaks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0"
  export LSAN_OPTIONS="$common:suppressions=$SUPP/lsan.supp:fast_unwind_on_malloc=0"
  export UBSAN_OPTIONS="$common:print_stacktrace=1:halt_on_error=0"
  export TSAN_OPTIONS="$common:suppressions=$SUPP/tsan.supp:second_deadlock_stack=1"
  local status=0
  if [ "$kind" = tsan ]; then
    # Headless tests: no display, no server. Each program runs its tests in
    # one process, so the threads of one test meet the next test's.
    BUILD_DIR="$dir" BUILD_TARGETS="${tests[*]}" "$ROOT/scripts/build.sh"
    for t in "${tests[@]}"; do
      QT_QPA_PLATFORM=offscreen "$dir/bin/$t" --gtest_brief=1 || status=1
    done
  else
    # The packaging tests install the libraries and build an outside program
    # against them without the sanitizer's runtime: they test the packages,
    # which the plain run does.
    local skip="^(chart_package|demo_install|demo_package)$"
    BUILD_DIR="$dir" CTEST_ARGS="-E $skip" "$ROOT/scripts/test.sh" || status=$?
  fi
  reports "$out" || status=1
  return $status
}

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(asan tsan)
failed=0
for k in "${kinds[@]}"; do
  echo "== sanitizer: $k"
  run "$k" || failed=1
done
exit $failed
