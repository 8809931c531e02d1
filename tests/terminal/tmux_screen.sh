#!/usr/bin/env bash
# Runs OBLIST inside tmux with a UTF-8 locale and reads the screen back:
# the help screen's box and pointers must show as their characters.
# Usage: tmux_screen.sh OBLIST_BINARY
set -euo pipefail
oblist=$1
if ! command -v tmux >/dev/null; then
    # Under CI (handed over by ctest) the tier must run: a failure.
    [ "${OBLIST_UNDER_CI:-0}" = 1 ] && { echo "tmux not found: the screen cannot be read under CI" >&2; exit 1; }
    echo "SKIP: the terminal tier's tmux screen: tmux not found (Debian: tmux)"
    exit 77
fi
scratch=$(mktemp -d)
socket="$scratch/tmux.sock"
cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

export LANG=C.UTF-8 LC_ALL=
unset TMUX
# A shell that runs OBLIST on the pane's terminal, then marks the end.
cat >"$scratch/run.sh" <<SCRIPT
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE
"$oblist" '?'
echo "status \$?"
"$oblist" qvm >/dev/null
echo "END"
sleep 120
SCRIPT
tmux -u -S "$socket" -f /dev/null new-session -d -x 80 -y 40 "sh $scratch/run.sh"

expected=$(cat <<'TEXT'
╒═════════════════════════════════════════════════════════╕
│Pellucent OBLIST 1.01 ► Librarian response file generator│
│    Made by the OBLIST developers - free to share it.    │
╘═════════════════════════════════════════════════════════╛

Usage: OLBIST lib {zt | ms} char run [[spec]...spec]
where: lib  = library name ('~' char is replacable)
       zt   = use Zortech librarian
       ms   = use Microsoft librarian
       char = char to use replacing '~' in lib name
       run  = "Y" to automatically run the librarian,
              otherwise generate the response file and quit
       spec = optional object file spec(s) (default is "*.OBJ")
Return values: 0  - LIB selected        2  - ZLIB selected
               1  - ZORLIB selected     3+ - Error
example: "OBLIST qvmzt~ zt c y" to build QVMZTC.LIB from
         all .OBJ files in the current directory using ZLIB.

The generated response file is named "$_xx_$.RSP" where
"xx" matches the second command line argument ("MS" or "ZT").

If the 4th argument is "Y", the selected librarian is
run automatically, then the response file is deleted.
status 100
► OBLIST 1.01 ◄
Made by the OBLIST developers - free to share it.
END
TEXT
)
# The pane is read until it shows the whole screen or a generous limit
# (60 s) has passed: a console may draw a program's text after the shell's
# next line (Wine's does), so END alone does not tell that all is there.
# The screen is compared without the blank rows below the last line.
shown=
for _ in $(seq 1 600); do
    screen=$(tmux -u -S "$socket" capture-pane -p -t 0 -S 0 -E 39) || true
    shown=$(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' <<<"$screen")
    [ "$shown" = "$expected" ] && break
    sleep 0.1
done
if [ "$shown" != "$expected" ]; then
    echo "The screen differs from what was expected:" >&2
    diff <(echo "$expected") <(echo "$shown") >&2 || true
    exit 1
fi
echo "tmux screen as expected"
