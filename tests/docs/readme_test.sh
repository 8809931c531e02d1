#!/usr/bin/env bash
# What README.md and the manual page say, checked where a command can
# check it: the Quick start, the response files shown, the streams, the
# quoting, the fallback to LIB.EXE, bare entry names, the make and CMake
# rules, the prerequisites (what CI installs) and the links.
#   readme_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1 build=$2
readme=$source/README.md
page=$build/oblist.1
oblist=$build/oblist
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The fenced block of README.md that follows the line matching $1, its
# fence lines left out.
block_after() {
    awk -v mark="$1" 'found && /^ *```/ { if (inside) exit; inside = 1; next }
        inside { print; next } index($0, mark) { found = 1 }' "$readme"
}
# Entry lines ("+NAME &") sorted, the rest in place: the entries come in
# directory order.
sorted_entries() {
    local text
    text=$(cat)
    grep -E '^[-+].* &$' <<<"$text" | LC_ALL=C sort
    grep -vE '^[-+].* &$' <<<"$text"
}

# Quick start: exactly the two commands.
quick=$(block_after '## Quick start' | sed 's/ *#.*//')
[ "$quick" = $'bash examples/demo.sh\nbash tests/run-all.sh' ] || fail "the Quick start is not the two commands: $quick"

# The response files shown are what the program writes.
work=$scratch/work
mkdir -p "$work/LIBS" "$scratch/bin"
touch "$work/A.OBJ" "$work/B.OBJ"
printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/LIB.EXE"
chmod +x "$scratch/bin/LIB.EXE"
run() { (cd "$work" && PATH=$scratch/bin "$oblist" "$@" >"$scratch/out" 2>"$scratch/err") && status=0 || status=$?; }
check_example() {
    local mark=$1 rsp=$2
    shift 2
    rm -f "$work/$rsp"
    run "$@"
    local shown written
    shown=$(block_after "$mark" | sorted_entries)
    written=$(tr -d '\r' <"$work/$rsp" | sorted_entries)
    [ "$shown" = "$written" ] || fail "oblist $*: README shows
$shown
the program writes
$written"
}
printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/ZLIB.EXE"
chmod +x "$scratch/bin/ZLIB.EXE"
check_example 'For a new library, in a directory holding' '$_ZT_$.RSP' qvmzt~ zt c n
check_example 'and for the Microsoft librarian' '$_MS_$.RSP' libs/qvm~ ms s n
rm "$scratch/bin/ZLIB.EXE" "$work"/*.RSP

# "With zt and neither ZLIB.EXE nor ZORLIB.EXE found ... $_MS_$.RSP ...
# status 0".
run qvm zt c n
[ "$status" = 0 ] && [ -f "$work/\$_MS_\$.RSP" ] && [ ! -e "$work/\$_ZT_\$.RSP" ] ||
    fail "the fallback to LIB.EXE: status $status, files $(ls "$work")"
grep -q '"ZT" option specified, ZLIB/ZORLIB not found' "$scratch/out" || fail "no fallback warning on standard output"
rm "$work"/*.RSP

# "a spec with a directory part still writes bare names"
mkdir "$work/obj"
mv "$work/A.OBJ" "$work/obj/"
run q ms c n 'obj/*.OBJ'
grep -q '^+A.OBJ &' <(tr -d '\r' <"$work/\$_MS_\$.RSP") || fail "a spec with a directory part: $(cat "$work/\$_MS_\$.RSP")"
rm "$work"/*.RSP

# Streams: the help screen on standard error alone; OBLIST: lines on
# standard output; the can't-open report on standard error.
run '?'
[ "$status" = 100 ] && [ ! -s "$scratch/out" ] && [ -s "$scratch/err" ] || fail "oblist '?': status $status, streams"
mkdir "$work/\$_MS_\$.RSP"
run q ms c n
[ "$status" = 250 ] || fail "response file taken by a directory: status $status"
grep -q "can't open" "$scratch/err" && ! grep -q "can't open" "$scratch/out" ||
    fail "the can't-open report is not on standard error alone"
grep -q '^OBLIST: ' "$scratch/out" && ! grep -q '^OBLIST: ' "$scratch/err" ||
    fail "the OBLIST: lines are not on standard output alone"
rmdir "$work/\$_MS_\$.RSP"

# Quoting: unquoted, ? becomes a one-letter file name of the directory.
touch "$work/x"
(cd "$work" && PATH=$scratch/bin "$oblist" ? >/dev/null 2>&1) && status=0 || status=$?
[ "$status" = 255 ] || fail "unquoted ? beside a one-letter file ended with $status, not 255"
rm "$work/x"

# The README's make rule is the Makefile's; the CMake command is the CMake
# project's; the manual page's CMake command is the same.
rule=$(block_after 'not a status of its own:' | sed 's/^  //')
grep -qxF -- "$(sed -n 2p <<<"$rule")" "$source/examples/make/Makefile" ||
    fail "the README's make rule is not in examples/make/Makefile: $rule"
cmake_command='"$0" "$@" || exit $(($? > 2 ? $? : 0))'
grep -qF "\`$cmake_command\`" "$readme" || fail "the README does not show the CMake command"
grep -qF "[[$cmake_command]]" "$source/examples/cmake/CMakeLists.txt" || fail "examples/cmake has another command"
grep -qF "[[\"\$0\" \"\$@\" || exit \$((\$? > 2 ? \$? : 0))]]" "$page" || fail "the manual page has another command"

# The manual page's make rule passes OBLIST's status through: make shows
# 251 for a failure and succeeds for 2.
sed -n '/^QVMZTC.LIB: \$(OBJS)$/,/^\.EE$/p' "$page" | sed '/^\.EE$/d; s/\\-/-/g; s/\\(ti/~/g' >"$scratch/Makefile"
[ "$(wc -l <"$scratch/Makefile")" = 2 ] || fail "no make rule found in the manual page"
printf '#!/bin/sh\nexit "$STATUS"\n' >"$scratch/bin/oblist"
chmod +x "$scratch/bin/oblist"
for want in 251 2; do
    out=$(cd "$scratch" && PATH=$scratch/bin:/usr/bin:/bin STATUS=$want make -s -f Makefile OBJS= 2>&1) && got=0 || got=$?
    if [ "$want" = 2 ]; then
        [ "$got" = 0 ] || fail "the manual page's make rule fails for status 2: $out"
    else
        grep -q "Error $want" <<<"$out" || fail "the manual page's make rule does not show status $want: $out"
    fi
done

# Prerequisites: the packages of the table are the ones that CI installs.
listed=$(sed -n '/^## Prerequisites/,/^## /p' "$readme" | grep '^|' | tail -n +3 | cut -d'|' -f3 |
    grep -o '`[^`]*`' | tr -d '`' | sort -u)
ci=$( (sed -n 's/^packages=(\(.*\))$/\1/p' "$source/.ci/run" | tr ' ' '\n'
    cat "$source"/.ci/steps/*.packages | grep -v '^#') | grep . | sort -u)
[ "$listed" = "$ci" ] || fail "the prerequisites differ from what CI installs: $(diff <(echo "$listed") <(echo "$ci") | grep '^[<>]' | tr '\n' ' ')"

# Every relative link of the README leads to a file.
for target in $(grep -o '](\([^)#:]*\))' "$readme" | sed 's/^](//; s/)$//'); do
    [ -e "$source/$target" ] || fail "README links to $target, which does not exist"
done

[ "$failures" = 0 ] || exit 1
echo "README and manual page: as checked"
