#!/usr/bin/env bash
# Writers of a team on one PostgreSQL server: fills the four tables with
# RECIPES recipes (3 ingredients and 3 steps each), then runs 8 and 16
# stations at once, each writing its own recipe with PutRecipe as fast as
# it can for SECONDS, and prints record actions a second and refusals.
# Browsing stations and lock waits are not measured here.
#
#   tools/team_bench.sh [RECIPES [SECONDS]]     (defaults 99999 and 20)
#
# On a throwaway cluster of its own (scripts/pg_cluster.sh), or on the
# database $VANTOR_BENCH_DATABASE names (its four tables are replaced).
# Recipe numbers hold five digits: no more than 99,999 recipes.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${BUILD_DIR:-$ROOT/build}/bin"
RECIPES="${1:-99999}"
SECONDS_EACH="${2:-20}"
[ "$RECIPES" -le 99999 ] || { echo "$0: recipe numbers hold five digits: at most 99999 recipes" >&2; exit 2; }

WORK="$(mktemp -d "${TMPDIR:-/tmp}/team-bench-XXXXXX")"
if [ -n "${VANTOR_BENCH_DATABASE:-}" ]; then
  DB="$VANTOR_BENCH_DATABASE"
  trap 'rm -rf "$WORK"' EXIT
else
  PG_DIR="$(mktemp -d "${TMPDIR:-/tmp}/team-bench-pg-XXXXXX")"
  trap '"$ROOT/scripts/pg_cluster.sh" stop "$PG_DIR"; rm -rf "$WORK"' EXIT
  DB="$("$ROOT/scripts/pg_cluster.sh" start "$PG_DIR")"
fi
export VANTOR_DATABASE="$DB"
sql() { PGOPTIONS="-c client_min_messages=warning" psql -X -q -v ON_ERROR_STOP=1 "$DB" -c "$1" >/dev/null; }

sql 'DROP TABLE IF EXISTS "RECIPE", "INGREDIENT", "INSTRUCTION", "MENU"'
"$BIN/make_sample_data" "$WORK/folder" >/dev/null
sql 'TRUNCATE "RECIPE", "INGREDIENT", "INSTRUCTION", "MENU"'
sql "INSERT INTO \"RECIPE\"(\"RECIPENO\",\"NAME\",\"CODE\",\"TYPE\")
       SELECT g, 'Recipe ' || g, 'C' || g, 1 + g % 3 FROM generate_series(1, $RECIPES) g"
sql "INSERT INTO \"INGREDIENT\"(\"RECIPENO\",\"INGREDIENT\",\"MEASURE\",\"QUANTITY\")
       SELECT g, 'Ingredient ' || k, 'each', k FROM generate_series(1, $RECIPES) g, generate_series(1, 3) k"
sql "INSERT INTO \"INSTRUCTION\"(\"RECIPENO\",\"STEP\",\"INSTRUCTION\")
       SELECT g, k, 'Step ' || k FROM generate_series(1, $RECIPES) g, generate_series(1, 3) k"
sql 'ANALYZE'

printf '%-8s %14s %10s\n' writers "actions/s" refused
for writers in 8 16; do
  # Each station bumps the number that is its own recipe's name.
  for w in $(seq 1 "$writers"); do
    sql "UPDATE \"RECIPE\" SET \"NAME\" = '${w}000000000' WHERE \"RECIPENO\" = $w"
  done
  pids=()
  for w in $(seq 1 "$writers"); do
    timeout -s INT "$SECONDS_EACH" stdbuf -oL "$BIN/recipe_db_helper" "$WORK/folder" bump "$w" 100000000 \
      >"$WORK/writer-$w.out" 2>/dev/null &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || true; done
  done_=$(cat "$WORK"/writer-*.out | grep -c '^bumped$' || true)
  refused=$(cat "$WORK"/writer-*.out | grep -c '^refused$' || true)
  printf '%-8s %14.0f %10s\n' "$writers" "$(echo "$done_ / $SECONDS_EACH" | bc -l)" "$refused"
  rm -f "$WORK"/writer-*.out
done
