#!/usr/bin/env bash
# A name that the response file cannot hold is shown on a console as a
# console line shows every name: oblist.exe on Wine's console (a tmux
# terminal) leaves 日.obj out under code page 1252, and the warning shows
# the character itself, written with WriteConsoleW, where a redirected run
# shows '?'; Long Name.obj is left out too, its blank shown as '?'.  The
# pane is read until the lines are there or 60 s have passed.
# Usage: console_names.sh PREFIX OBLIST_EXE STANDIN_EXE
set -euo pipefail
prefix=$1
exe=$2
standin=$3
source "${BASH_SOURCE[0]%/*}/need_tools.sh"
need_tools wine tmux
scratch=$(mktemp -d)
socket="$scratch/tmux.sock"
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$scratch/work"
cd "$scratch/work"
touch A.OBJ '日.obj' 'Long Name.obj'
cp "$exe" oblist.exe
{ cat "$standin"; printf '\nSTANDIN exit 0\n'; } >ZLIB.EXE
export LANG=C.UTF-8 LC_ALL=
unset TMUX
cat >"$scratch/run.sh" <<SCRIPT
export WINEPREFIX='$prefix' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
cd '$scratch/work'
wine oblist.exe q zt c n '*.obj'
echo "status \$?"
sleep 120
SCRIPT
tmux -u -S "$socket" -f /dev/null new-session -d -x 100 -y 30 "sh $scratch/run.sh"

expected='OBLIST: Warning - not a DOS file name, left out: 日.obj'
blank='OBLIST: Warning - not a DOS file name, left out: Long?Name.obj'
shown() {
  grep -qxF "$expected" <<<"$screen" && grep -qxF "$blank" <<<"$screen" && grep -qx 'status 2' <<<"$screen"
}
screen=
for _ in $(seq 1 600); do
  screen=$(tmux -u -S "$socket" capture-pane -p -t 0 -S 0 -E 29) || true
  shown && break
  sleep 0.1
done
if ! shown; then
  echo "The console does not show the names as a console line shows them; the screen:" >&2
  echo "$screen" >&2
  exit 1
fi
# The response file holds A.OBJ alone.
[ "$(tr -d '\r' <'$_ZT_$.RSP')" = "$(printf 'Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;')" ] || {
  echo "The response file differs:" >&2
  cat '$_ZT_$.RSP' >&2
  exit 1
}
echo "the console shows the names as a console line shows them"
