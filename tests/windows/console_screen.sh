#!/usr/bin/env bash
# The banner and the help screen of oblist.exe on a real console: Wine
# gives a program started on a terminal a console, and the program writes
# the code page 437 art through WriteConsoleW, so that tmux shows the box
# and the pointers as their characters.  The same screen as the POSIX
# program's (tests/terminal/tmux_screen.sh), read back the same way.
# Usage: console_screen.sh PREFIX OBLIST_EXE
set -euo pipefail
prefix=$1
exe=$2
source "${BASH_SOURCE[0]%/*}/need_tools.sh"
need_tools wine
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The program as a command of its own, started under Wine in the tier's
# prefix.
cat >"$scratch/oblist" <<SCRIPT
#!/bin/sh
export WINEPREFIX='$prefix' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
exec wine '$exe' "\$@"
SCRIPT
chmod +x "$scratch/oblist"
cd "$scratch"
bash "$(dirname "$0")/../terminal/tmux_screen.sh" "$scratch/oblist"
