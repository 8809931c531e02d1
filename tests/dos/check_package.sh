#!/usr/bin/env bash
# The DOS package: `cmake --build BUILD_DOS --target dos_package` makes
# OBLIST.ZIP in the FreeDOS layout.  It is read back: its members, all 8.3
# in upper case; OBLIST.LSM's fields; the texts (ASCII, which is code page
# 437 alike, CR LF, at most 79 columns); the program and the sources as
# built; then BIN\OBLIST.COM runs from the unpacked tree in DOSBox.
#   check_package.sh SOURCE_DIR BUILD_DOS
set -euo pipefail
source=$1 build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
in_ci() { [ "${OBLIST_UNDER_CI:-0}" = 1 ] || [ "${OBLIST_UNDER_CI:-}" = ON ]; }

dosbox=${OBLIST_DOSBOX:-$(command -v dosbox || true)}
for tool in zip unzip groff "$dosbox"; do
    if [ -z "$tool" ] || ! command -v "$tool" >/dev/null; then
        in_ci && { echo "${tool:-dosbox} not found: the DOS package cannot be checked under CI" >&2; exit 1; }
        echo "SKIP: the DOS package: ${tool:-dosbox} not found (Debian: ${tool:-dosbox})"
        exit 77
    fi
done

cmake --build "$build" --target dos_package >"$scratch/build.log" 2>&1 || {
    cat "$scratch/build.log" >&2
    exit 1
}
zip=$build/OBLIST.ZIP
expected="APPINFO/OBLIST.LSM BIN/OBLIST.COM DOC/OBLIST/BUILDLIB.BAT DOC/OBLIST/LICENSE.TXT DOC/OBLIST/OBLIST.TXT SOURCE/OBLIST/SOURCES.ZIP "
listed=$(unzip -Z1 "$zip" | tr '\n' ' ')
[ "$listed" = "$expected" ] || fail "OBLIST.ZIP holds: $listed"
while read -r member; do
    IFS=/ read -r -a parts <<<"$member"
    for part in "${parts[@]}"; do
        [[ $part =~ ^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$ ]] || fail "$member: $part is no 8.3 name in upper case"
    done
done < <(unzip -Z1 "$zip")

tree=$scratch/c
mkdir "$tree"
unzip -q "$zip" -d "$tree"

# The texts: ASCII, every line ending in CR LF, at most 79 columns.
for text in APPINFO/OBLIST.LSM DOC/OBLIST/OBLIST.TXT DOC/OBLIST/LICENSE.TXT DOC/OBLIST/BUILDLIB.BAT; do
    f=$tree/$text
    LC_ALL=C grep -q -P '[^\x00-\x7F]' "$f" && fail "$text holds bytes outside ASCII"
    [ "$(tail -c 2 "$f" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "$text does not end in CR LF"
    lf=$(tr -cd '\n' <"$f" | wc -c)
    crlf=$(LC_ALL=C grep -c $'\r$' "$f" || true)
    [ "$lf" = "$crlf" ] || fail "$text: $lf lines, $crlf of them end in CR LF"
    long=$(tr -d '\r' <"$f" | awk 'length > 79 {print NR ": " length}' | head -n 3)
    [ -z "$long" ] || fail "$text has lines over 79 columns: $long"
done
cmp -s <(tr -d '\r' <"$tree/DOC/OBLIST/LICENSE.TXT") "$source/packaging/copyright" ||
    fail "LICENSE.TXT is not packaging/copyright"
cmp -s <(tr -d '\r' <"$tree/DOC/OBLIST/BUILDLIB.BAT") <(tr -d '\r' <"$source/examples/dos/BUILDLIB.BAT") ||
    fail "BUILDLIB.BAT is not examples/dos/BUILDLIB.BAT"
grep -q 'OBLIST.COM' "$tree/DOC/OBLIST/OBLIST.TXT" && grep -q '^ON DOS' "$tree/DOC/OBLIST/OBLIST.TXT" ||
    fail "OBLIST.TXT is not the DOS manual"
grep -q -e '/usr/' -e 'oblist.exe' "$tree/DOC/OBLIST/OBLIST.TXT" && fail "OBLIST.TXT speaks of another build"
cmp -s "$tree/BIN/OBLIST.COM" "$build/OBLIST.COM" || fail "BIN/OBLIST.COM is not the OBLIST.COM built"

# OBLIST.LSM: the fields of a DOS package description, between Begin3 and
# End.
lsm=$(tr -d '\r' <"$tree/APPINFO/OBLIST.LSM")
[ "$(head -n 1 <<<"$lsm")" = Begin3 ] && [ "$(tail -n 1 <<<"$lsm")" = End ] ||
    fail "OBLIST.LSM is not enclosed by Begin3 and End"
for field in "Title: *OBLIST" "Version: *1\.01" "Entered-date: *[0-9]{4}-[0-9]{2}-[0-9]{2}" "Description: .+" \
             "Keywords: .+" "Author: .+" "Maintained-by: .+" "Platforms: *DOS.*" "Copying-policy: .+"; do
    grep -q -x -E "$field" <<<"$lsm" || fail "OBLIST.LSM has no line $field"
done

# The sources: every file of the source tree under its own name, the same
# bytes, and no file of a build tree.
mkdir "$scratch/src"
unzip -q "$tree/SOURCE/OBLIST/SOURCES.ZIP" -d "$scratch/src"
for f in CMakeLists.txt dos/msdos/com.ld driver/main.cc cmake/dos-package.cmake; do
    [ -f "$scratch/src/$f" ] || fail "SOURCES.ZIP has no $f"
done
unzip -Z1 "$tree/SOURCE/OBLIST/SOURCES.ZIP" >"$scratch/sources.txt"
outside=$(grep -E '^(build|\.git(/|$))' "$scratch/sources.txt" || true)
[ -z "$outside" ] || fail "SOURCES.ZIP holds $outside"
differ=$(diff <(cd "$scratch/src" && xargs -d '\n' sha256sum <"$scratch/sources.txt") \
              <(cd "$source" && xargs -d '\n' sha256sum <"$scratch/sources.txt") 2>&1 || true)
[ -z "$differ" ] || fail "SOURCES.ZIP does not hold the sources' bytes: $differ"

# BIN\OBLIST.COM from the unpacked tree, mounted as C:, in a directory
# with one object file and a librarian: a new library, status 2.
mkdir "$tree/WORK"
printf 'obj' >"$tree/WORK/A.OBJ"
printf 'lib' >"$tree/WORK/ZLIB.EXE"
printf '@ECHO OFF\r\nC:\r\nCD \\WORK\r\nC:\\BIN\\OBLIST.COM qvm~ zt s n >OUT.TXT\r\nIF ERRORLEVEL 3 GOTO END\r\nIF ERRORLEVEL 2 ECHO 2 >STATUS.TXT\r\n:END\r\nECHO done >C:\\DONE.TXT\r\n' >"$tree/RUN.BAT"
cat >"$scratch/dosbox.conf" <<EOF
[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
cycles=max
[mixer]
nosound=true
[autoexec]
mount c "$tree"
c:
call RUN.BAT
exit
EOF
status=0
HOME=$scratch SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 "$dosbox" -conf "$scratch/dosbox.conf" \
    -noconsole >"$scratch/dosbox.log" 2>&1 || status=$?
if [ ! -f "$tree/DONE.TXT" ]; then
    fail "DOSBox ended (status $status) before RUN.BAT did"
    cat "$scratch/dosbox.log" >&2
else
    [ -f "$tree/WORK/STATUS.TXT" ] || fail "BIN\\OBLIST.COM did not end with status 2 (ZLIB selected)"
    printf 'QVMS.LIB/B/C\r\n+A.OBJ &\r\n\r\nQVMS.LST;\r\n' | cmp -s - "$tree/WORK/\$_ZT_\$.RSP" ||
        fail "the response file: $(cat -A "$tree/WORK/\$_ZT_\$.RSP" 2>&1)"
    grep -q 'OBLIST: \$_ZT_\$.RSP written' "$tree/WORK/OUT.TXT" || fail "OUT.TXT: $(cat "$tree/WORK/OUT.TXT")"
fi

[ "$failures" = 0 ] || exit 1
echo "OBLIST.ZIP: $(unzip -Z1 "$zip" | wc -l) members, OBLIST.COM runs from it in DOSBox"
