#!/usr/bin/env bash
# What README.md, the manual page and the notes in docs/ say, checked where
# a command can check it: the Quick start and the demo, the response files
# shown, the header of a library found along LIB, what a spec lists and in
# which order, the
# streams, the quoting, the help screen's kept texts, --help and
# --version, the fallback to LIB.EXE, bare entry names, the 67-character
# limit, device names, the make and CMake rules, the prerequisites (what CI
# installs, as a table and as one line), the analysed builds, the
# sanitizer run's tiers, no size figure of OBLIST.COM, the demo's status
# meanings, a spec that matches nothing, the response file's other
# spellings, refused characters in a path, which lines end in LF, the CMake
# recipe's librarian, the count of mended faults, the build lines' -j, the
# skip line of a missing tool, and the links.
#   readme_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1 build=$2
readme=$source/README.md
page=$build/oblist.1
# README.md with its lines joined, for phrases that a line break may cut.
readme_text=$(tr '\n' ' ' <"$readme")
# The manual page as a reader sees it, without hyphenation or adjusting.
page_text=$(MANWIDTH=1000 man --nh --nj -l "$page" 2>/dev/null | col -b)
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

# Quick start: exactly the two commands.
quick=$(block_after '## Quick start' | sed 's/ *#.*//')
[ "$quick" = $'bash examples/demo.sh\nbash tests/run-all.sh' ] || fail "the Quick start is not the two commands: $quick"

# The demo: the README names the oblist calls that examples/demo.sh makes,
# in its order.
demo_calls=$(grep -E '^oblist ' "$source/examples/demo.sh" | sed 's/ *>.*//')
told_calls=$(sed -n '/^The demo compiles/,/^$/p' "$readme" | tr '\n' ' ' | grep -o '`oblist [^`]*`' | tr -d '`')
[ "$demo_calls" = "$told_calls" ] || fail "the README's demo calls
$told_calls
are not those of examples/demo.sh
$demo_calls"

# The demo tells what each exit status means, for every status of the
# README's table and no other; the line the README quotes is its own.
demo_statuses=$(sed -n '/^meaning() {/,/^}/p' "$source/examples/demo.sh" | sed -n 's/^    \([0-9][0-9]*\)) .*/\1/p' | sort -n | tr '\n' ' ')
table_statuses=$(sed -n '/^## Exit status/,/^Statuses/p' "$readme" | sed -n 's/^| \([0-9][0-9]*\) |.*/\1/p' | sort -n | tr '\n' ' ')
[ -n "$table_statuses" ] && [ "$demo_statuses" = "$table_statuses" ] ||
    fail "examples/demo.sh tells the statuses $demo_statuses, README's table has $table_statuses"
told_status=$(grep -o '(exit status 2: [^)]*)' <<<"$readme_text" || true)
demo_two=$(sed -n 's/^    2) echo "\(.*\)" ;;$/\1/p' "$source/examples/demo.sh")
[ "$told_status" = "(exit status 2: $demo_two)" ] || fail "the README quotes the demo's status line as $told_status"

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
    shown=$(block_after "$mark")
    written=$(tr -d '\r' <"$work/$rsp")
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

# A library found along LIB: the element as written, a backslash and the
# file name, in the header.
mkdir "$scratch/libdir"
touch "$scratch/libdir/QVMZTC.LIB"
printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/ZLIB.EXE"
chmod +x "$scratch/bin/ZLIB.EXE"
(cd "$work" && PATH=$scratch/bin LIB=../libdir "$oblist" qvmzt~ zt c n >/dev/null 2>&1) || true
header=$(head -n 1 "$work/\$_ZT_\$.RSP" | tr -d '\r')
[ "$header" = '../libdir\QVMZTC.LIB/B' ] || fail "LIB=../libdir gives the header $header"
grep -qF "\`$header\`" <<<"$readme_text" || fail "the README does not show the header $header"
grep -qF "$header" <<<"$page_text" || fail "the manual page does not show the header $header"
rm -r "$scratch/libdir" "$scratch/bin/ZLIB.EXE" "$work"/*.RSP

# What a spec lists: every entry that the DOS search returns for it.
mkdir "$work/SUB"
run q ms c n '*.*'
listed_all=$(tr -d '\r' <"$work/\$_MS_\$.RSP" | sed -n 's/^+\(.*\) &$/\1/p' | LC_ALL=C sort | tr '\n' ' ')
[ "$listed_all" = '$_MS_$.RSP . .. A.OBJ B.OBJ LIBS SUB ' ] || fail "*.* lists $listed_all"
rm "$work"/*.RSP
run q ms c n '*'
listed_bare=$(tr -d '\r' <"$work/\$_MS_\$.RSP" | sed -n 's/^+\(.*\) &$/\1/p' | LC_ALL=C sort | tr '\n' ' ')
[ "$listed_bare" = '. .. LIBS SUB ' ] || fail "* lists $listed_bare"
rm -r "$work/SUB" "$work"/*.RSP
grep -qF '`*.*` also lists `.`, `..`, the subdirectories, the librarian programs and the response file itself, and `*` (names without an extension) `.`, `..` and the subdirectories' <<<"$readme_text" ||
    fail "the README does not say what *.* and * list"
grep -qF 'also lists ., .., the subdirectories, the librarian programs and the response file itself' <<<"$page_text" ||
    fail "the manual page does not say what *.* lists"

# The order of the entries, as README and the manual page give it.
mkdir "$work/ORDER"
(cd "$work/ORDER" && touch A-B.OBJ AB.OBJ 2.OBJ a.obj 10.OBJ A.OBJ &&
    PATH=$scratch/bin "$oblist" q ms c n >/dev/null 2>&1) || true
order=$(tr -d '\r' <"$work/ORDER/\$_MS_\$.RSP" | sed -n 's/^+\(.*\) &$/\1/p' | tr '\n' ' ')
[ "$order" = '10.OBJ 2.OBJ A.OBJ a.obj A-B.OBJ AB.OBJ ' ] || fail "the entries come as $order"
rm -r "$work/ORDER"
grep -qF 'So `A.OBJ` comes before `A-B.OBJ` and `AB.OBJ`, `10.OBJ` before `2.OBJ`.' <<<"$readme_text" ||
    fail "the README does not give the order's examples"
grep -qF 'A.OBJ comes before A-B.OBJ and AB.OBJ, 10.OBJ before 2.OBJ' <<<"$page_text" ||
    fail "the manual page does not give the order's examples"

# Device names are files of the directory on POSIX.
touch "$work/NUL.OBJ" "$work/CON.OBJ"
run q ms c n
grep -q '^+NUL.OBJ &' <(tr -d '\r' <"$work/\$_MS_\$.RSP") && grep -q '^+CON.OBJ &' <(tr -d '\r' <"$work/\$_MS_\$.RSP") ||
    fail "NUL.OBJ and CON.OBJ are not listed: $(cat "$work/\$_MS_\$.RSP")"
rm "$work/NUL.OBJ" "$work/CON.OBJ" "$work"/*.RSP
touch "$work/NUL.LIB"
run nul ms c n
[ "$(head -n 1 "$work/\$_MS_\$.RSP" | tr -d '\r')" = 'NUL.LIB /NOI' ] && ! grep -q '^Y' "$work/\$_MS_\$.RSP" ||
    fail "the library NUL.LIB is not taken as an existing file: $(cat "$work/\$_MS_\$.RSP")"
rm "$work/NUL.LIB" "$work"/*.RSP
grep -q 'DOS device names (`CON`, `NUL`, `AUX`' "$source/docs/posix.md" || fail "docs/posix.md does not tell the device names"

# The 67 characters are the prepared name without ".LIB": a name of 67
# (given with an extension, which is dropped) passes, one of 68 does not.
dirs=$(printf 'd%.0s' $(seq 58))
run "$dirs/qvmztcab.obj" ms c n
[ "$status" = 0 ] || fail "a prepared name of 67 characters ended with $status"
rm -f "$work"/*.RSP
run "${dirs}x/qvmztcab" ms c n
[ "$status" = 252 ] || fail "a prepared name of 68 characters ended with $status, not 252"
grep -qF '`.LIB` not counted' <<<"$readme_text" || fail "the README does not say what the 67 characters count"
grep -qF 'without .LIB) at most 67' <<<"$page_text" || fail "the manual page does not say what the 67 characters count"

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

# The help screen's kept texts are what the program writes, and the
# README and the manual page name them.
run '?'
help_screen=$(cat "$scratch/err")
run
hint=$(cat "$scratch/out")
for kept in 'Usage: OLBIST lib {zt | ms} char run [[spec]...spec]' "('~' char is replacable)" 'Type OBLIST ? for help'; do
    grep -qF -- "$kept" <<<"$help_screen$hint" || fail "the program does not write $kept"
    grep -qF -- "$kept" <<<"$readme_text" || fail "the README does not name the kept text $kept"
    grep -qF -- "$kept" <<<"$page_text" || fail "the manual page does not name the kept text $kept"
done
grep -qF "\`oblist '?'\`" "$readme" || fail "the README does not show how to quote ?"

# /? alone is the help screen; --help and --version answer on standard
# output with status 0 (3 when it cannot take them), as the README says.
run '/?'
[ "$status" = 100 ] && [ "$(cat "$scratch/err")" = "$help_screen" ] || fail "oblist /?: status $status"
run --help
[ "$status" = 0 ] && [ ! -s "$scratch/err" ] && ! grep -q $'\r' "$scratch/out" &&
    [ "$(wc -l <"$scratch/out")" = 23 ] || fail "oblist --help: status $status, streams"
run --version
[ "$status" = 0 ] && [ "$(head -n 1 "$scratch/out")" = 'OBLIST 1.01' ] || fail "oblist --version: status $status"
(cd "$work" && "$oblist" --version >/dev/full 2>"$scratch/err") && status=0 || status=$?
[ "$status" = 3 ] && grep -qF "OBLIST: Error - can't write standard output" "$scratch/err" ||
    fail "oblist --version to a full disk ended with $status"
grep -qF '| 3 | POSIX: the answer to `--help` or `--version` could not be written' "$readme" ||
    fail "the README's status table does not hold 3"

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

# The line to paste installs the same packages.
line=$(block_after 'as one line to paste' | grep '^apt-get install ' | sed 's/^apt-get install //' | tr ' ' '\n' |
    grep -v '^-' | grep . | sort -u)
[ "$line" = "$ci" ] || fail "the apt-get line differs from what CI installs: $(diff <(echo "$line") <(echo "$ci") | grep '^[<>]' | tr '\n' ' ')"

# HACKING.md names every build that the analysis step runs clang-tidy on.
analysed=$(sed -n 's/^echo "clang-tidy: \(.*\) build"$/\1/p' "$source/.ci/steps/25-analysis.sh" | tr '\n' ' ')
[ -n "$analysed" ] || fail "no clang-tidy builds found in .ci/steps/25-analysis.sh"
told=$(grep -o 'on the [A-Za-z, ]* build and `cppcheck`' "$source/HACKING.md" || true)
for b in $analysed; do
    grep -q "$b" <<<"$told" || fail "HACKING.md's analysis line ($told) leaves out the $b build"
done

# docs/reliability.md names the tiers that the sanitizer preset runs: the
# build's labels but those that the preset leaves out and the differential
# tier, which a sanitizer build does not configure.
excluded=$(grep -o '"exclude": {"label": "[^"]*"}' "$source/CMakePresets.json" | sed 's/.*"label": "\^(\(.*\))\$"}/\1/' | tr '|' '\n')
[ -n "$excluded" ] || fail "no label filter found in the asan preset"
labels=$(ctest --test-dir "$build" --print-labels 2>&1) || fail "ctest --print-labels: $labels"
sanitized=$(sed -n 's/^  //p' <<<"$labels" | grep -vxF -e differential $(printf -- '-e %s ' $excluded) | sort || true)
said=$(sed -n '/^- \*\*Sanitizers/,/^- \*\*Fuzzing/p' "$source/docs/reliability.md" | tr '\n' ' ' |
    sed 's/.*runs the tiers \(.*\) (the preset.*/\1/' | grep -o '`[a-z0-9]*`' | tr -d '`' | sort)
[ "$sanitized" = "$said" ] || fail "docs/reliability.md says the sanitizer run has the tiers $(echo $said), it has $(echo $sanitized)"
left_out=$(sed -n '/^- \*\*Sanitizers/,/^- \*\*Fuzzing/p' "$source/docs/reliability.md" | tr '\n' ' ' |
    sed 's/.*(the preset leaves out \([^;]*\);.*/\1/')
for label in $excluded; do
    grep -q "\`$label\`" <<<"$left_out" || fail "docs/reliability.md does not say that the preset leaves out $label"
done

# No size figure of OBLIST.COM that the build changes; the limit that the
# build holds is the one docs/msdos.md gives.
if grep -nE '[0-9]+,[0-9]{3} bytes' "$source/docs/msdos.md" "$readme"; then
    fail "a size figure of OBLIST.COM is written down"
fi
limit=$(grep -o 'LIMIT=[0-9]*' "$source/cmake/msdos-program.cmake" | cut -d= -f2)
grep -q "fails above $((limit / 1024)) KB" "$source/docs/msdos.md" || fail "docs/msdos.md does not give the build's limit of $limit bytes"

# What the documents say of a run, each checked in a directory of its own
# with ZLIB.EXE (a script that succeeds) on PATH.
docs_dir=$scratch/said
mkdir -p "$docs_dir/bin" "$docs_dir/work"
printf '#!/bin/sh\nexit 0\n' >"$docs_dir/bin/ZLIB.EXE"
chmod +x "$docs_dir/bin/ZLIB.EXE"
said_run() { (cd "$docs_dir/work" && PATH=$docs_dir/bin "$oblist" "$@" >"$scratch/out" 2>"$scratch/err") && status=0 || status=$?; }
rsp_of() { tr -d '\r' <"$docs_dir/work/\$_ZT_\$.RSP"; }

# A spec that matches nothing: no entry, no error; matching nothing at all
# gives the header, the empty line and the listing line, status 2.
said_run q zt c n 'NONE*.OBJ'
[ "$status" = 2 ] && [ "$(rsp_of)" = $'Q.LIB/B/C\n\nQ.LST;' ] ||
    fail "a spec that matches nothing: status $status, $(rsp_of)"
grep -qF 'A spec that matches nothing is no error and adds no entry.' <<<"$readme_text" &&
    grep -qF 'the status is the selected librarian'"'"'s (2 for ZLIB.EXE)' <<<"$readme_text" ||
    fail "the README does not say what a spec that matches nothing gives"
grep -qF 'A spec that matches nothing is no error and adds no entry;' <<<"$page_text" ||
    fail "the manual page does not say what a spec that matches nothing gives"

# An existing $_zt_$.rsp is removed, and the file made under its exact name.
printf 'stale\n' >"$docs_dir/work/\$_zt_\$.rsp"
said_run q zt c n
[ "$status" = 2 ] && [ ! -e "$docs_dir/work/\$_zt_\$.rsp" ] && [ "$(rsp_of)" = $'Q.LIB/B/C\n\nQ.LST;' ] ||
    fail "an existing \$_zt_\$.rsp: status $status, files $(ls "$docs_dir/work")"
grep -qF '$_zt_$.rsp or any other spelling of its name is removed first' <<<"$page_text" ||
    fail "the manual page does not say that \$_zt_\$.rsp is removed"
grep -qE '\$_zt_\$\.rsp is the response file' <<<"$page_text" && fail "the manual page says \$_zt_\$.rsp is the response file"
rm -f "$docs_dir/work"/*

# A component with a character DOS refuses in a name is looked up as
# given; a path in which a .. takes it away names nothing.
mkdir "$docs_dir/work/A,B"
touch "$docs_dir/work/A,B/X.OBJ" "$docs_dir/work/Y.OBJ"
said_run q zt c n 'A,B/*.OBJ' 'A,B/../*.OBJ'
[ "$(rsp_of)" = $'Q.LIB/B/C\n+X.OBJ &\n\nQ.LST;' ] || fail "A,B and A,B\\..: $(rsp_of)"
rm -r "$docs_dir/work"/*
refused='The same holds for a component that holds a character DOS refuses in a name (one of `"+,:;<=>[]|`): it is looked up as given, and a path in which a `..` takes it away names nothing'
grep -qF "$refused" <<<"$(tr '\n' ' ' <"$source/docs/posix.md" | tr -s ' ')" ||
    fail "docs/posix.md does not say how a refused character is looked up"
grep -qF 'The same holds for a component that holds a character DOS refuses in a name (one of "+,:;<=>[]|): it is looked up as given, and a path in which a .. takes it away names nothing' <<<"$page_text" ||
    fail "the manual page does not say how a refused character is looked up"

# The report that an answer could not be written ends in LF, as the
# answers do; every other line in CR LF.
(cd "$docs_dir/work" && "$oblist" --version >/dev/full 2>"$scratch/err") || true
[ "$(tail -c 1 "$scratch/err" | od -An -tx1 | tr -d ' ')" = 0a ] && ! grep -q $'\r' "$scratch/err" ||
    fail "can't write standard output does not end in LF alone: $(od -c "$scratch/err")"
grep -qF 'All line breaks are CR LF, except in what only the POSIX build writes as its own programs do, with LF: the answers to `--help` and `--version` and, on standard error since standard output refused them, `OBLIST: Error - can'"'"'t write standard output`' <<<"$readme_text" ||
    fail "the README does not say which lines end in LF"
grep -qF 'every line ends in CR LF, except in what only this build writes, as its other programs do, with LF' <<<"$page_text" ||
    fail "the manual page does not say which lines end in LF"

# A library name that names no library: status 249 and the lines that the
# README's status table and the manual page quote.
for refused in '|Library name is empty' 'a b|Library name holds a blank or a control character' \
    't~|Replacement character is not ASCII'; do
    said_run "${refused%%|*}" zt $'\xc3\xa9' n
    line="OBLIST: Error - ${refused#*|}"
    [ "$status" = 249 ] && [ "$(head -n 1 "$scratch/out" | tr -d '\r')" = "$line" ] ||
        fail "oblist '${refused%%|*}' zt é n: status $status, $(cat "$scratch/out")"
    grep -qF "\`${refused#*|}\`" <<<"$(sed -n '/^## Exit status/,/^Statuses/p' "$readme")" ||
        fail "the README's status table does not quote ${refused#*|}"
done
grep -qF 'OBLIST: Error - Library name holds a blank or a control character' <<<"$page_text" ||
    fail "the manual page does not quote the refused library name's line"

# The causes that every build words alike: the table's texts are the ones
# README and the manual page list, and a directory in the response file's
# place gives the report's second line the README shows.
causes=$( (sed -n 's/^    {Error::[A-Z_]*, "\(.*\)"},$/\1/p' "$source/dos/dos_error.cc"
    sed -n 's/^    return "\(.*\)";$/\1/p' "$source/dos/dos_error.cc") | sort)
[ "$(wc -l <<<"$causes")" -ge 10 ] || fail "no causes found in dos/dos_error.cc: $causes"
said_causes=$(grep -o 'It is one of .* and `General failure`' <<<"$readme_text" | tr -s ' ' | grep -o '`[^`]*`' |
    tr -d '`' | sort)
[ "$causes" = "$said_causes" ] || fail "README lists the causes $(echo $said_causes), the program has $(echo $causes)"
page_causes=$(sed -n '/^\.SH DIAGNOSTICS/,/^\.SH /p' "$page" | sed -n 's/^\.IR\? "\([^"]*\)".*/\1/p' | sort)
[ "$causes" = "$page_causes" ] || fail "the manual page lists the causes $(echo $page_causes), the program has $(echo $causes)"
mkdir "$docs_dir/work/\$_ZT_\$.RSP"
said_run q zt c n
[ "$status" = 250 ] && [ "$(tr -d '\r' <"$scratch/err" | sed 1,2d)" = $'$_ZT_$.RSP: can\'t open\n        Access denied\n\a' ] ||
    fail "a directory in the response file's place: status $status, $(od -c "$scratch/err" | tail -n 4)"
rmdir "$docs_dir/work/\$_ZT_\$.RSP"

# The CMake recipe needs ZLIB.EXE on PATH: without any librarian OBLIST
# ends with 254.
rm "$docs_dir/bin/ZLIB.EXE"
said_run calc~ zt S y
[ "$status" = 254 ] || fail "without a librarian on PATH the recipe's call ended with $status, not 254"
sed -n '/^- `examples\/cmake\/CMakeLists.txt`/,/^- /p' "$readme" | tr '\n' ' ' | tr -s ' ' |
    grep -qF '`cmake --build build-calc -j4` with `ZLIB.EXE` on PATH (without it, and without ZORLIB.EXE and LIB.EXE, OBLIST ends with 254' ||
    fail "the README's CMake recipe does not say that ZLIB.EXE must be on PATH"

# The mended faults: the manual page names as many as the README lists,
# in words, and gives each a paragraph.
readme_mends=$(grep -cE '^- M[0-9]+' "$readme")
page_mends=$(sed -n '/^\.SH "MENDED FAULTS"/,/^\.SH /p' "$page" | grep -c '^\.IP \\(bu')
words=(zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen
    seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three)
count_word=${words[$readme_mends]:-many}
[ "$page_mends" = "$readme_mends" ] || fail "the manual page gives $page_mends mended faults, the README $readme_mends"
grep -qiF "${count_word^} faults are mended" <<<"$page_text" ||
    fail "the manual page does not say \"${count_word^} faults are mended\""

# README's build lines build in parallel.
serial=$(grep -n 'cmake --build' "$readme" | grep -v -e ' -j' || true)
[ -z "$serial" ] || fail "README builds without -j: $serial"

# A tier whose tool is missing is skipped with one line that says so, and
# fails under CI: the terminal tier's tmux screen on a PATH without tmux.
mkdir "$scratch/notmux"
skip_out=$(PATH=$scratch/notmux OBLIST_UNDER_CI=0 /bin/bash "$source/tests/terminal/tmux_screen.sh" "$oblist" 2>&1) &&
    got=0 || got=$?
[ "$got" = 77 ] && [ "$skip_out" = 'SKIP: the terminal tier'"'"'s tmux screen: tmux not found (Debian: tmux)' ] ||
    fail "without tmux the tmux screen ended with $got: $skip_out"
(PATH=$scratch/notmux OBLIST_UNDER_CI=1 /bin/bash "$source/tests/terminal/tmux_screen.sh" "$oblist" >/dev/null 2>&1) &&
    got=0 || got=$?
[ "$got" = 1 ] || fail "without tmux under CI the tmux screen ended with $got, not 1"
grep -qF '(`the DOS tier: dosbox not found (Debian: dosbox)`)' <<<"$readme_text" ||
    fail "the README does not show a skip line"
grep -qF 'SKIP: the %s tier: %s not found (Debian: %s)' "$source/tests/support/ci.cc" ||
    fail "the README's skip line is not the one the tiers print"

# Every relative link of the README leads to a file.
for target in $(grep -o '](\([^)#:]*\))' "$readme" | sed 's/^](//; s/)$//'); do
    [ -e "$source/$target" ] || fail "README links to $target, which does not exist"
done

[ "$failures" = 0 ] || exit 1
echo "README and manual page: as checked"
