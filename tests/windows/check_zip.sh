#!/usr/bin/env bash
# The Windows package: `cpack` in the Windows build tree makes
# oblist-<version>-win64.zip, read back here: oblist.exe (with its version
# information and manifest, and without debugging sections or time stamp),
# the Windows manual oblist.txt, copyright.txt and BUILDLIB.BAT, the texts
# with CR LF line breaks, and nothing else.  And what docs/windows.md says
# of that program: the DLLs it imports, and that the build it shows (the
# toolchain alone, as the tier builds) is a Release build.
# Usage: check_zip.sh BUILD_WIN SOURCE_DIR OBLIST (the POSIX program, whose
# banner holds the maker's notice)
set -euo pipefail
build=$1 source=$2 oblist=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

(cd "$build" && cpack -G ZIP -B "$scratch/out" >"$scratch/cpack.log") || {
  cat "$scratch/cpack.log" >&2
  exit 1
}
zips=("$scratch"/out/oblist-*-win64.zip)
[ -f "${zips[0]}" ] || { echo "no .zip was made" >&2; exit 1; }
mkdir "$scratch/x"
(cd "$scratch/x" && unzip -q "${zips[0]}")
listed=$(cd "$scratch/x" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "./BUILDLIB.BAT ./copyright.txt ./oblist.exe ./oblist.txt " ] || fail "the .zip holds: $listed"
x=$scratch/x

# The texts: every line ends in CR LF, no formatting escapes, ASCII.
for text in oblist.txt copyright.txt BUILDLIB.BAT; do
  lf=$(tr -cd '\n' <"$x/$text" | wc -c)
  crlf=$(LC_ALL=C grep -c $'\r$' "$x/$text" || true)
  [ "$lf" -gt 0 ] && [ "$lf" = "$crlf" ] || fail "$text: $lf lines, $crlf of them end in CR LF"
  LC_ALL=C grep -q -P '[\x08\x1B]|[^\x00-\x7F]' "$x/$text" && fail "$text holds formatting escapes or non-ASCII bytes"
done
cmp -s <(tr -d '\r' <"$x/copyright.txt") "$source/packaging/copyright" || fail "copyright.txt is not packaging/copyright"
cmp -s <(tr -d '\r' <"$x/BUILDLIB.BAT") <(tr -d '\r' <"$source/examples/dos/BUILDLIB.BAT") ||
  fail "BUILDLIB.BAT is not examples/dos/BUILDLIB.BAT"
# The Windows manual, not the POSIX manual page: what Windows users need
# and nothing of the POSIX build.
manual=$(tr -d '\r' <"$x/oblist.txt")
for heading in SYNOPSIS "EXIT STATUS" ENVIRONMENT "ON WINDOWS" EXAMPLES; do
  grep -qx "$heading" <<<"$manual" || fail "oblist.txt has no section $heading"
done
for posix in /usr/ libexec bash "DOS SEMANTICS ON POSIX" SIGINT; do
  grep -q -F "$posix" <<<"$manual" && fail "oblist.txt speaks of the POSIX build ($posix)"
done
long=$(awk 'length > 79 {print NR ": " length}' <<<"$manual" | head -n 3)
[ -z "$long" ] || fail "oblist.txt has lines over 79 columns: $long"

# oblist.exe: a Windows program without debugging sections and with no
# time stamp in its header.
exe=$x/oblist.exe
head -c 2 "$exe" | grep -q '^MZ' || fail "oblist.exe is not a Windows program"
objdump=$(command -v x86_64-w64-mingw32-objdump || true)
windres=$(command -v x86_64-w64-mingw32-windres || true)
if [ -z "$objdump" ] || [ -z "$windres" ]; then
  fail "x86_64-w64-mingw32-objdump or -windres not found"
else
  sections=$("$objdump" -h "$exe")
  grep -q -e '\.debug' <<<"$sections" && fail "oblist.exe has debugging sections"
  # The DLLs that docs/windows.md names are those the program imports.
  imported=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr a-z A-Z | LC_ALL=C sort | tr '\n' ' ')
  named=$(tr '\n' ' ' <"$source/docs/windows.md" | grep -o 'needs no DLL beyond those every Windows has ([^)]*)' |
    grep -o '[A-Z0-9]*\.DLL' | LC_ALL=C sort | tr '\n' ' ' || true)
  [ -n "$named" ] && [ "$imported" = "$named" ] ||
    fail "docs/windows.md names the DLLs '$named', oblist.exe imports '$imported'"
  stamp=$("$objdump" -p "$exe" | sed -n 's/^Time\/Date[[:space:]]*//p')
  [[ $stamp == *1970* ]] || fail "oblist.exe has a time stamp: $stamp"
  # The version information: product, version, description and the maker's
  # notice as the banner shows it.
  resources=$("$windres" -i "$exe" -O rc)
  notice=$("$oblist" 2>&1 >/dev/null | tr -d '\r' | sed -n 2p || true)
  [ "${#notice}" = 49 ] || fail "the banner's second line is not the 49-character notice: $notice"
  for value in "\"ProductName\", \"OBLIST\"" "\"ProductVersion\", \"1.01\"" "\"FileVersion\", \"1.01\"" \
               "\"FileDescription\", \"OBLIST librarian response file generator\"" \
               "\"LegalCopyright\", \"$notice\"" "\"OriginalFilename\", \"oblist.exe\""; do
    grep -q -F "VALUE $value" <<<"$resources" || fail "the version information has no $value"
  done
  grep -q -F 'FILEVERSION 1, 1, 0, 0' <<<"$resources" || fail "FILEVERSION is not 1.1.0.0"
  # The manifest: the supported versions up to Windows 10 and 11, run as
  # the caller, and neither a UTF-8 code page nor long-path awareness.
  manifest=$(sed -n '/RT_MANIFEST/,/^END/p' <<<"$resources")
  for os in e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
            4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
            8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
    grep -q -F "supportedOS Id=\"\"{$os}\"\"" <<<"$manifest" || fail "the manifest does not declare {$os}"
  done
  grep -q -F 'requestedExecutionLevel level=""asInvoker""' <<<"$manifest" ||
    fail "the manifest does not run the program as the caller"
  grep -q -i -e activeCodePage -e longPathAware <<<"$manifest" &&
    fail "the manifest sets a code page or long-path awareness"
fi
# The build type that the toolchain file gives where none is given.
grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" ||
  fail "the toolchain build is not a Release build: $(grep '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt")"
[ "$failures" = 0 ] || exit 1
echo "$(basename "${zips[0]}"): oblist.exe, oblist.txt, copyright.txt, BUILDLIB.BAT"
