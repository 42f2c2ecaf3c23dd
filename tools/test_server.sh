#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests of server companies.
#   tools/test_server.sh start <state folder>   starts it, writes <state folder>/pg_service.conf
#   tools/test_server.sh stop <state folder>    stops it and removes its files
#   tools/test_server.sh run <state folder> <program> [args]
#        runs the program as a login role of its own (and names a second
#        one, without CREATEDB, in ZORV_TEST_OTHER_ROLE), then drops every
#        database it made and the roles, and answers the program's status
# The server lives in a private temporary folder and listens on a Unix
# socket there only (no TCP port), with fsync off. initdb refuses root, so
# as root it runs as the postgres user; the connecting user is the
# bootstrap superuser, trusted on the socket (nobody else can reach it).
set -euo pipefail
cmd=$1
state=$2
bindir=$(pg_config --bindir)
as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop() {
  [ -f "$state/server.dir" ] || return 0
  local dir
  dir=$(cat "$state/server.dir")
  as_server "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir" "$state/server.dir" "$state/pg_service.conf"
}

case "$cmd" in
  start)
    stop
    mkdir -p "$state"
    dir=$(mktemp -d /tmp/zorv-pg.XXXXXX)
    chmod 700 "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    echo "$dir" >"$state/server.dir"
    user=$(id -un)
    as_server "$bindir/initdb" -D "$dir/data" -U "$user" --auth=trust -E UTF8 --no-sync >"$dir/initdb.log"
    as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o \
      "-k $dir -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=400 -c shared_buffers=128MB" \
      start >/dev/null
    printf '[zorvtest]\nhost=%s\ndbname=postgres\n' "$dir" >"$state/pg_service.conf"
    ;;
  run)
    shift 2
    export PGSERVICEFILE=$state/pg_service.conf
    admin() { PGUSER=$(id -un) psql -X -q -At "service=zorvtest" -c "$1"; }
    role=zorv_run_$$_$RANDOM
    admin "CREATE ROLE $role LOGIN CREATEDB" >/dev/null
    # A second login role, without CREATEDB, for the tests of other roles.
    admin "CREATE ROLE ${role}_other LOGIN" >/dev/null
    status=0
    PGUSER=$role ZORV_TEST_OTHER_ROLE=${role}_other "$@" || status=$?
    for db in $(admin "SELECT datname FROM pg_database WHERE datdba=(SELECT oid FROM pg_roles WHERE rolname='$role')"); do
      admin "DROP DATABASE \"$db\" WITH (FORCE)" >/dev/null || true
    done
    admin "DROP ROLE $role" >/dev/null || true
    admin "DROP ROLE ${role}_other" >/dev/null || true
    exit $status
    ;;
  stop) stop ;;
  *) echo "test_server.sh: start, stop or run" >&2; exit 2 ;;
esac
