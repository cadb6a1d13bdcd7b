#!/usr/bin/env bash
# A private Firebird 3 server for the network tests, on PORT of this machine's addresses
# (the tests reach it through 127.0.0.1, and through 127.0.0.2 as another PC would), with everything it
# writes (configuration, security database, log, locks, temporary files, pid) in DIR. Nothing
# under /etc is touched and no system service is involved; any user can run it.
#
#   fb-test-server.sh start DIR PORT PASSWORD [OWNER]   set DIR up, start, wait until it
#                                    answers; with OWNER (a process id), the server is also
#                                    stopped once that process has ended, however it ended
#   fb-test-server.sh stop DIR       stop the server started from DIR
set -euo pipefail

FB_BIN=/usr/sbin/firebird
die() { echo "fb-test-server: $*" >&2; exit 1; }

alive() {
  local st
  [ -r "/proc/$1/stat" ] || return 1
  st=$(sed 's/^.*) //' "/proc/$1/stat" | cut -d' ' -f1)
  [ "$st" != Z ] && [ "$st" != X ]
}
ours() { alive "$1" && [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$FB_BIN" ]; }
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# FIREBIRD_BOOT_BUILD makes the engine take all its files from DIR, its log too: without it,
# the system's build writes its log into /var/log/firebird, the station server's.
with_env() { env FIREBIRD_BOOT_BUILD=1 FIREBIRD="$DIR" FIREBIRD_LOCK="$DIR/lock" FIREBIRD_TMP="$DIR/tmp" "$@"; }

libdir() {
  local d
  for d in /usr/lib/*/firebird/3.0; do
    [ -e "$d/plugins/libEngine12.so" ] && { echo "$d"; return 0; }
  done
  return 1
}

start() {
  [ -x "$FB_BIN" ] || die "$FB_BIN is missing (Debian package firebird3.0-server)"
  command -v isql-fb >/dev/null && command -v fbsvcmgr >/dev/null || die "isql-fb or fbsvcmgr is missing (firebird3.0-utils)"
  local lib
  lib=$(libdir) || die "the Firebird 3 engine is missing (firebird3.0-server-core)"
  mkdir -p "$DIR/lock" "$DIR/tmp" "$DIR/intl" "$DIR/plugins"
  DIR=$(cd "$DIR" && pwd -P)
  # The character sets and the plugins are loaded from DIR, and not through a symbolic link.
  local f
  for f in intl/libfbintl.so intl/fbintl.conf plugins/libEngine12.so plugins/libSrp.so; do
    ln -f "$lib/$f" "$DIR/$f" 2>/dev/null || cp -f "$lib/$f" "$DIR/$f"
  done
  ln -sfn "$lib/firebird.msg" "$DIR/firebird.msg"
  cp -f /etc/firebird/3.0/plugins.conf "$DIR/plugins.conf"
  cat > "$DIR/firebird.conf" <<CONF
RemoteServicePort = $PORT
ServerMode = Super
SecurityDatabase = $DIR/security3.fdb
TempDirectories = $DIR/tmp
UdfAccess = None
AuthServer = Srp
UserManager = Srp
CONF
  printf 'security.db = %s/security3.fdb\n{\n\tRemoteAccess = false\n}\n' "$DIR" > "$DIR/databases.conf"
  echo "$PORT" > "$DIR/port"
  if [ ! -s "$DIR/security3.fdb" ]; then
    rm -f "$DIR/security3.fdb"
    echo "create database '$DIR/security3.fdb';" | with_env isql-fb -q >/dev/null || die "cannot create the security database"
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "${PASS//\'/\'\'}" \
      | with_env isql-fb -q -user SYSDBA "$DIR/security3.fdb" >/dev/null || die "cannot set the SYSDBA password"
  fi
  rm -f "$DIR/firebird.pid"
  ( exec env FIREBIRD_BOOT_BUILD=1 FIREBIRD="$DIR" FIREBIRD_LOCK="$DIR/lock" FIREBIRD_TMP="$DIR/tmp" \
      setsid bash -c 'echo $$ > "$1/firebird.pid"; exec "$2"' fb-test-server "$DIR" "$FB_BIN" ) \
    </dev/null >>"$DIR/server.out" 2>&1 &
  local i pid
  for i in $(seq 1 500); do [ -s "$DIR/firebird.pid" ] && break; sleep 0.02; done
  pid=$(cat "$DIR/firebird.pid" 2>/dev/null) || die "the server wrote no pid"
  # A busy port makes Firebird retry its bind every 10 s, five times.
  for i in $(seq 1 700); do
    alive "$pid" || break
    if answers "$PORT" && with_env fbsvcmgr "127.0.0.1/$PORT:service_mgr" -user SYSDBA -password "$PASS" \
         -info_server_version >"$DIR/probe.out" 2>&1; then
      if [ -n "$OWNER" ]; then
        # A watcher of its own session: a test program that crashes leaves no server behind.
        setsid bash -c 'while kill -0 "$1" 2>/dev/null && kill -0 "$2" 2>/dev/null; do sleep 1; done
                        kill -0 "$2" 2>/dev/null && kill -TERM "$2"' fb-test-watch "$OWNER" "$pid" \
          </dev/null >/dev/null 2>&1 &
      fi
      echo "fb-test-server: pid $pid on 127.0.0.1:$PORT"
      return 0
    fi
    sleep 0.1
  done
  tail -n 20 "$DIR/probe.out" "$DIR/server.out" >&2 2>/dev/null || true
  ours "$pid" && kill -KILL "$pid" 2>/dev/null || true
  rm -f "$DIR/firebird.pid"
  die "the server did not answer on 127.0.0.1:$PORT"
}

stop() {
  local pid i
  pid=$(cat "$DIR/firebird.pid" 2>/dev/null || true)
  [ -n "$pid" ] && ours "$pid" || { rm -f "$DIR/firebird.pid"; return 0; }
  kill -TERM "$pid"
  for i in $(seq 1 100); do alive "$pid" || break; sleep 0.1; done
  alive "$pid" && kill -KILL "$pid" 2>/dev/null || true
  for i in $(seq 1 50); do alive "$pid" || break; sleep 0.1; done
  rm -f "$DIR/firebird.pid"
  echo "fb-test-server: stopped pid $pid"
}

case "${1:-}" in
  start) [ $# -eq 4 ] || [ $# -eq 5 ] || die "usage: $0 start DIR PORT PASSWORD [OWNER]"
         DIR=$2; PORT=$3; PASS=$4; OWNER=${5:-}; start ;;
  stop)  [ $# -eq 2 ] || die "usage: $0 stop DIR"; DIR=$2; stop ;;
  *) die "usage: $0 start DIR PORT PASSWORD [OWNER] | stop DIR" ;;
esac
