#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL server of Debian's postgresql package:
#     tests/store/pg-server.sh build/tests/tst_store
# The server runs as an ordinary user (initdb refuses root: under root it runs as nobody) in a
# new temporary folder, listens only on a Unix socket in that folder, and asks for passwords
# (scram-sha-256). The command sees the server in MOJIAN_TEST_PG_* and finds the password of
# the role "office" in the file PGPASSFILE names; the server is stopped and the folder removed
# however the command ends.
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "pg-server.sh: Debian's postgresql package is not installed" >&2; exit 1; }

dir=$(mktemp -d /tmp/mojian-pg.XXXXXX)
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody: "$dir"
  as_server=(runuser -u nobody --)
fi
stop() {
  "${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT INT TERM

# Fresh passwords each run; they reach the tools through files and standard input only,
# never through an argument.
secret() { head -c 24 /dev/urandom | base64 | tr -d '/+=' ; }
admin=$(secret)
office=$(secret)
printf '%s\n' "$admin" > "$dir/admin.pw"
chmod 600 "$dir/admin.pw"
[ ${#as_server[@]} -eq 0 ] || chown nobody: "$dir/admin.pw"

"${as_server[@]}" "$bin/initdb" -D "$dir/data" -U admin --pwfile="$dir/admin.pw" --auth=scram-sha-256 \
  --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
rm -f "$dir/admin.pw"
"${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -s \
  -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c port=5432 -c fsync=off" start \
  || { cat "$dir/server.log" >&2; exit 1; }

# The client's password file, private to whoever runs the command.
pgpass="$dir/client.pgpass"
( umask 077; printf '%s:5432:*:admin:%s\n%s:5432:*:office:%s\n' "$dir" "$admin" "$dir" "$office" > "$pgpass" )
export PGPASSFILE="$pgpass"
# An office's setup: one role, one database it owns.
"$bin/psql" -X -q -h "$dir" -p 5432 -U admin -d postgres -v ON_ERROR_STOP=1 >/dev/null <<SQL
create role office login password '$office';
create database mojian owner office encoding 'UTF8';
SQL

export MOJIAN_TEST_PG_HOST="$dir" MOJIAN_TEST_PG_PORT=5432 MOJIAN_TEST_PG_DATABASE=mojian MOJIAN_TEST_PG_USER=office
export MOJIAN_TEST_PG_PASSWORD="$office"
set +e
"$@"
status=$?
set -e
exit $status
