#!/usr/bin/env bash
# The kill campaign on SQLite files: N times, a station that inserts recipes
# as the insert form does (reserve, fill in, and a DeleteRecipe over three
# files every other time) is killed at a random moment, two at a time; then
# one more station starts and opens the files, and what is left is counted:
# blank recipes (reservations of dead stations) and super-journals.
#
#   tools/kill_campaign.sh [KILLS] [BUILD_DIR] [CONNINFO]   (default 300, build/)
#
# With CONNINFO (a PostgreSQL server's connection string) the files are
# tables in a new database there, and every other round the stations'
# backends are killed (pg_terminate_backend) before the stations are.
#
# Prints "blank N" and "super-journals N" and fails unless both are 0.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
KILLS="${1:-300}"
BUILD="${2:-$ROOT/build}"
SERVER="${3:-}"
HELPER="$BUILD/bin/recipe_db_helper"
[ -x "$HELPER" ] || { echo "build recipe_db_helper first ($HELPER)" >&2; exit 2; }
folder="$(mktemp -d "${TMPDIR:-/tmp}/kill-campaign-XXXXXX")"
trap 'rm -rf "$folder"' EXIT
if [ -n "$SERVER" ]; then
  db="kill_campaign_$$"
  psql -qAt "$SERVER" -c "CREATE DATABASE $db" >/dev/null
  export VANTOR_DATABASE="$SERVER dbname=$db"
  trap 'rm -rf "$folder"; psql -qAt "$SERVER" -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null' EXIT
  sql() { psql -qAt "$VANTOR_DATABASE" -c "$1"; }
else
  sql() { sqlite3 "$folder/RECIPE.db" "$1"; }
fi
"$HELPER" "$folder" open-all >/dev/null

for ((i = 0; i < KILLS; i += 2)); do
  "$HELPER" "$folder" inserts >/dev/null 2>&1 & a=$!
  "$HELPER" "$folder" inserts >/dev/null 2>&1 & b=$!
  sleep "0.$(printf '%02d' $((RANDOM % 25 + 5)))"
  if [ -n "$SERVER" ] && [ $((i % 4)) -eq 2 ]; then
    sql "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()" >/dev/null
    sleep 0.05
  fi
  kill -KILL "$a" 2>/dev/null || true
  sleep "0.0$((RANDOM % 10))"
  kill -KILL "$b" 2>/dev/null || true
  { wait "$a" "$b"; } 2>/dev/null || true
done
blanks() { sql "SELECT count(*) FROM \"RECIPE\" WHERE trim(\"NAME\") = ''"; }
left_before=$(find "$folder" -name '*-mj*' | wc -l)
blank_before=$(blanks)

# One more start: it opens the files, as any window would.
"$HELPER" "$folder" open-all >/dev/null
blank=$(blanks)
supers=$(find "$folder" -name '*-mj*' | wc -l)
recipes=$(sql 'SELECT count(*) FROM "RECIPE"')
echo "kills $KILLS; before the last start: blank $blank_before, super-journals $left_before"
echo "recipes $recipes"
echo "blank $blank"
echo "super-journals $supers"
[ "$blank" -eq 0 ] && [ "$supers" -eq 0 ]
