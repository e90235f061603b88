#!/usr/bin/env bash
# The kill campaign on SQLite files: N times, a station that inserts recipes
# as the insert form does (reserve, fill in, and a DeleteRecipe over three
# files every other time) is killed at a random moment, two at a time; then
# one more station starts and opens the files, and what is left is counted:
# blank recipes (reservations of dead stations) and super-journals.
#
#   tools/kill_campaign.sh [KILLS] [BUILD_DIR]      (default 300, build/)
#
# Prints "blank N" and "super-journals N" and fails unless both are 0.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
KILLS="${1:-300}"
BUILD="${2:-$ROOT/build}"
HELPER="$BUILD/bin/recipe_db_helper"
[ -x "$HELPER" ] || { echo "build recipe_db_helper first ($HELPER)" >&2; exit 2; }
folder="$(mktemp -d "${TMPDIR:-/tmp}/kill-campaign-XXXXXX")"
trap 'rm -rf "$folder"' EXIT
"$HELPER" "$folder" open-all >/dev/null

for ((i = 0; i < KILLS; i += 2)); do
  "$HELPER" "$folder" inserts >/dev/null 2>&1 & a=$!
  "$HELPER" "$folder" inserts >/dev/null 2>&1 & b=$!
  sleep "0.$(printf '%02d' $((RANDOM % 25 + 5)))"
  kill -KILL "$a" 2>/dev/null || true
  sleep "0.0$((RANDOM % 10))"
  kill -KILL "$b" 2>/dev/null || true
  { wait "$a" "$b"; } 2>/dev/null || true
done
left_before=$(find "$folder" -name '*-mj*' | wc -l)
blank_before=$(sqlite3 "$folder/RECIPE.db" "SELECT count(*) FROM RECIPE WHERE trim(NAME) = ''")

# One more start: it opens the files, as any window would.
"$HELPER" "$folder" open-all >/dev/null
blank=$(sqlite3 "$folder/RECIPE.db" "SELECT count(*) FROM RECIPE WHERE trim(NAME) = ''")
supers=$(find "$folder" -name '*-mj*' | wc -l)
recipes=$(sqlite3 "$folder/RECIPE.db" "SELECT count(*) FROM RECIPE")
echo "kills $KILLS; before the last start: blank $blank_before, super-journals $left_before"
echo "recipes $recipes"
echo "blank $blank"
echo "super-journals $supers"
[ "$blank" -eq 0 ] && [ "$supers" -eq 0 ]
