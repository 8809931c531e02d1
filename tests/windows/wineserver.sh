#!/usr/bin/env bash
# The wineserver of the windows tier: `start PREFIX` makes the tier's own
# Wine prefix when it is missing and keeps one wineserver running for it
# (it ends by itself a minute after its last Wine program, should `stop`
# never come), or uses the one that is running for it already (a start
# repeated, as `ctest --repeat` does); `stop PREFIX` ends it.  Without
# Wine: status 77, a skip, except under CI, where it is a failure.
set -euo pipefail
action=$1
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY

source "${BASH_SOURCE[0]%/*}/need_tools.sh"
need_tools wine wineserver

case "$action" in
start)
  mkdir -p "$WINEPREFIX"
  # Its standard streams go nowhere: a server that held the test's pipe
  # would keep the test from ending.  A server that is running already
  # refuses a second one; it is used instead (`-k0` only asks whether it
  # is there), unless it ended meanwhile, when a new one is started.
  started=
  for _ in 1 2 3 4 5; do
    if wineserver -p60 </dev/null >/dev/null 2>&1; then
      started="started"
      break
    fi
    if wineserver -k0 </dev/null >/dev/null 2>&1; then
      started="already running"
      break
    fi
  done
  [ -n "$started" ] || { echo "no wineserver could be started for $WINEPREFIX" >&2; exit 1; }
  if [ ! -e "$WINEPREFIX/system.reg" ]; then
    # Wine's output goes to a file: its helper processes would hold a pipe
    # open.
    wine wineboot --init </dev/null >"$WINEPREFIX/wineboot.log" 2>&1 || {
      cat "$WINEPREFIX/wineboot.log" >&2
      exit 1
    }
  fi
  echo "wineserver $started for $WINEPREFIX"
  ;;
stop)
  wineserver -k 2>/dev/null || true
  ;;
*)
  echo "usage: $0 start|stop PREFIX" >&2
  exit 2
  ;;
esac
