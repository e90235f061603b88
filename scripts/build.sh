#!/usr/bin/env bash
# Configures and builds everything into build/ (or $BUILD_DIR); with
# $BUILD_TARGETS only those targets. (CXXFLAGS and LDFLAGS in the
# environment reach the first configure of a build folder, as CMake reads
# them: scripts/sanitize.sh builds so.)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
