#!/usr/bin/env bash
# A team on one PostgreSQL server: the four tables filled with RECIPES
# recipes (3 ingredients and 3 steps each), then 8 and 16 writer stations at
# once, each writing its own recipe with PutRecipe as fast as it can for
# SECONDS, beside two browsing stations (team_station: the beginning browse
# and the advanced browse, paging with Page Down); then the 8 writers again
# while one long action is under way: a station stopped in the middle of
# DeleteRecipe of the last recipe, its transaction open (killed afterwards,
# so that its delete never lands). Prints one table:
#
#   writers      stations writing at once ("8+held": beside the long action)
#   actions/s    PutRecipe written a second, all writers together
#   refused      PutRecipe refused (a lock waited for in vain, ...)
#   waits>1s     record actions that took longer than a second
#   lockwait     writers waiting for a lock, on average over samples of
#                pg_stat_activity taken every 0.2 s
#   pgdn ms      a browsing station's Page Down, median (and slowest), the
#                list shown again
#   conn         the browsing station's connections to the server
#   cpu %        its CPU time over the run's wall time (one core = 100)
#   reloads/s    how often its recipe list reloaded for other users'
#                changes, beside the notifications a second (one for each
#                write the writers committed)
#
#   tools/team_bench.sh [RECIPES [SECONDS]]     (defaults 99999 and 20)
#
# On a throwaway cluster of its own (scripts/pg_cluster.sh), or on the
# database $VANTOR_BENCH_DATABASE names: there the fill is kept and used
# again by later runs while the tables hold RECIPES recipes with their
# children (else the four tables are replaced). Recipe numbers hold five
# digits: no more than 99,999 recipes.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${BUILD_DIR:-$ROOT/build}/bin"
RECIPES="${1:-99999}"
SECONDS_EACH="${2:-20}"
[ "$RECIPES" -le 99999 ] || { echo "$0: recipe numbers hold five digits: at most 99999 recipes" >&2; exit 2; }
[ "$RECIPES" -ge 16 ] || { echo "$0: 16 writers need 16 recipes" >&2; exit 2; }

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
value() { PGOPTIONS="-c client_min_messages=warning" psql -X -q -A -t -v ON_ERROR_STOP=1 "$DB" -c "$1"; }

filled() {
  [ "$(value "SELECT (SELECT count(*) FROM \"RECIPE\") || ' ' || (SELECT count(*) FROM \"INGREDIENT\") || ' ' ||
                     (SELECT count(*) FROM \"INSTRUCTION\")" 2>/dev/null)" = "$RECIPES $((3 * RECIPES)) $((3 * RECIPES))" ]
}
mkdir -p "$WORK/folder"
if ! filled; then
  echo "filling $RECIPES recipes ..." >&2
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
fi

# CPU seconds (user + system) of a process so far.
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat" 2>/dev/null || echo 0; }

printf '%-8s %10s %8s %9s %9s  %-9s %16s %5s %6s %18s\n' \
  writers "actions/s" refused "waits>1s" lockwait station "pgdn ms med/max" conn "cpu %" "reloads/s (notified/s)"
# A station in the middle of DeleteRecipe of the last recipe, held there:
# another session holds one of its steps until the station waits for it;
# the station is stopped, the step let go, and the station's transaction
# stays open, holding what it holds, for as long as it is stopped.
hold_long_action() {
  mkfifo "$WORK/hold"
  psql -X -q "$DB" <"$WORK/hold" >/dev/null 2>&1 &
  holder=$!
  exec 3>"$WORK/hold"
  echo "BEGIN; SELECT 1 FROM \"INSTRUCTION\" WHERE \"RECIPENO\" = $RECIPES AND \"STEP\" = 2 FOR UPDATE;" >&3
  echo "\\! touch '$WORK/holding'" >&3
  for _ in $(seq 1 100); do [ -e "$WORK/holding" ] && break; sleep 0.1; done
  VANTOR_DATABASE="$DB application_name=team-held" "$BIN/recipe_db_helper" "$WORK/folder" delete "$RECIPES" \
    >"$WORK/held.out" 2>&1 3>&- &
  held=$!
  for _ in $(seq 1 200); do
    [ "$(value "SELECT wait_event_type FROM pg_stat_activity WHERE application_name = 'team-held'")" = Lock ] && break
    sleep 0.05
  done
  kill -STOP "$held"
  echo "ROLLBACK;" >&3
  exec 3>&-
  wait "$holder" || true
  for _ in $(seq 1 200); do
    [ "$(value "SELECT state FROM pg_stat_activity WHERE application_name = 'team-held'")" = "idle in transaction" ] && return 0
    sleep 0.05
  done
  echo "$0: the long action could not be held" >&2
  return 1
}

for run in 8 16 8+held; do
  writers=${run%+held}
  held=""
  # Each station bumps the number that is its own recipe's name.
  for w in $(seq 1 "$writers"); do
    sql "UPDATE \"RECIPE\" SET \"NAME\" = '${w}000000000' WHERE \"RECIPENO\" = $w"
  done
  if [ "$run" != "$writers" ]; then hold_long_action; fi
  # The browsing stations first, so that they page while the writers write.
  browsers=()
  for view in beginning advanced; do
    VANTOR_DATABASE="$DB application_name=team-$view" \
      "$BIN/team_station" "$view" "$SECONDS_EACH" >"$WORK/station-$view.out" 2>"$WORK/station-$view.err" &
    browsers+=($!)
  done
  for view in beginning advanced; do
    for _ in $(seq 1 300); do grep -q '^ready' "$WORK/station-$view.out" 2>/dev/null && break; sleep 0.1; done
  done
  for view in beginning advanced; do echo go >>"$WORK/station-$view.go"; done
  pids=()
  for w in $(seq 1 "$writers"); do
    timeout -s INT "$SECONDS_EACH" stdbuf -oL "$BIN/recipe_db_helper" "$WORK/folder" bump "$w" 100000000 \
      >"$WORK/writer-$w.out" 2>/dev/null &
    pids+=($!)
  done
  # Lock waits, sampled while the writers run.
  : >"$WORK/samples"
  end=$((SECONDS + SECONDS_EACH - 1))
  conns=""
  while [ "$SECONDS" -lt "$end" ]; do
    [ -n "$conns" ] || conns=$(value "SELECT string_agg(application_name || ' ' || n, ' ') FROM
      (SELECT application_name, count(*) n FROM pg_stat_activity WHERE application_name LIKE 'team-%'
       GROUP BY 1) c")
    value "SELECT count(*) FILTER (WHERE wait_event_type = 'Lock') FROM pg_stat_activity
           WHERE application_name = 'vantor-demo'" >>"$WORK/samples" || true
    sleep 0.2
  done
  for p in "${pids[@]}"; do wait "$p" || true; done
  for p in "${browsers[@]}"; do wait "$p" || true; done
  if [ -n "$held" ]; then
    # Killed, not let go on: its delete is rolled back and the fill stays.
    kill -KILL "$held"; wait "$held" 2>/dev/null || true
    rm -f "$WORK/hold" "$WORK/holding" "$WORK/held.out"
  fi
  read -r done_ refused slow < <(cat "$WORK"/writer-*.out |
    awk '/^bumped/ { d++ } /^refused/ { r++ } /^(bumped|refused)/ && $2 > 1000 { s++ } END { print d + 0, r + 0, s + 0 }')
  lockwait=$(awk '{ t += $1; n++ } END { printf "%.1f", n ? t / n : 0 }' "$WORK/samples")
  first=1
  for view in beginning advanced; do
    out="$WORK/station-$view.out"
    pg=$(awk '/^pgdn / { print $2 "/" $3 }' "$out")
    conn=$(echo "$conns" | tr ' ' '\n' | awk -v a="team-$view" 'p { print; exit } $0 == a { p = 1 }')
    cpuPct=$(awk '/^cpu / { print $2 }' "$out")
    reloads=$(awk -v n="$(echo "$done_ / $SECONDS_EACH" | bc)" '/^reloads / { printf "%s (%s)", $2, n }' "$out")
    [ -n "$pg" ] || { pg="failed"; sed 's/^/  /' "$WORK/station-$view.err" | tail -n 5 >&2; }
    if [ "$first" = 1 ]; then
      printf '%-8s %10.0f %8s %9s %9s  %-9s %16s %5s %6s %18s\n' "$run" \
        "$(echo "$done_ / $SECONDS_EACH" | bc -l)" "$refused" "$slow" "$lockwait/$writers" "$view" "$pg" "$conn" "$cpuPct" "$reloads"
      first=0
    else
      printf '%-8s %10s %8s %9s %9s  %-9s %16s %5s %6s %18s\n' "" "" "" "" "" "$view" "$pg" "$conn" "$cpuPct" "$reloads"
    fi
  done
  rm -f "$WORK"/writer-*.out "$WORK"/station-*
done
