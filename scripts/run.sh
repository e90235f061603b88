#!/usr/bin/env bash
# Builds the program and starts it, with the sample recipes on first use.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
DATA_DIR="${VANTOR_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vantor-demo}"
if [ -x "$BUILD_DIR/bin/make_sample_data" ]; then
  "$BUILD_DIR/bin/make_sample_data" "$DATA_DIR"
fi
exec "$BUILD_DIR/bin/demo" "$@"
