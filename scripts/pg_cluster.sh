#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and benchmarks: made with
# initdb in a folder of its own, reached through a Unix socket in that folder
# only (no TCP), and removed when stopped.
#
#   scripts/pg_cluster.sh start DIR   makes and starts the cluster in DIR (an
#                                     empty folder) and prints its connection
#                                     string
#   scripts/pg_cluster.sh stop DIR    stops it and removes DIR
#
# PostgreSQL refuses to run as root. Run as root (as CI does), the cluster
# runs as the unprivileged system user "postgres" of Debian's postgresql
# package, or "vantor-pg", made here when that one is missing too. The folder
# is that user's alone (mode 0700), so only it and root reach the socket, and
# the cluster trusts whoever does.
set -euo pipefail

cmd="${1:-}"
dir="${2:-}"
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "$0: no PostgreSQL server programs (Debian package postgresql)" >&2
  exit 1
fi

owner() {
  if [ "$(id -u)" -ne 0 ]; then
    id -un
  elif id postgres >/dev/null 2>&1; then
    echo postgres
  else
    id vantor-pg >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin vantor-pg
    echo vantor-pg
  fi
}

# Runs a server program as the cluster's owner.
as_owner() {
  local user="$1"
  shift
  if [ "$(id -un)" = "$user" ]; then
    "$@"
  else
    runuser -u "$user" -- "$@"
  fi
}

case "$cmd" in
  start)
    user="$(owner)"
    mkdir -p "$dir"
    chown "$user" "$dir"
    chmod 0700 "$dir"
    as_owner "$user" "$bin/initdb" -D "$dir/data" -U "$user" -A trust -E UTF8 --locale=C \
      --no-sync >"$dir/initdb.log" 2>&1 || {
      cat "$dir/initdb.log" >&2
      exit 1
    }
    # A test cluster: nothing it holds must survive a crash, so it never
    # waits for the disk. Enough connections for every test running at once.
    as_owner "$user" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off \
-c synchronous_commit=off -c full_page_writes=off -c max_connections=300 \
-c shared_buffers=128MB" start >/dev/null || {
      cat "$dir/server.log" >&2
      exit 1
    }
    echo "host=$dir port=5432 dbname=postgres user=$user"
    ;;
  stop)
    if [ -d "$dir/data" ]; then
      user="$(stat -c %U "$dir/data")"
      as_owner "$user" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
