#!/usr/bin/env bash
# The Windows package: `cpack` in the Windows build tree makes
# oblist-<version>-win64.zip, which holds oblist.exe and the manual page as
# text with CR LF line breaks, and nothing else.
# Usage: check_zip.sh BUILD_WIN
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G ZIP -B "$scratch/out" >"$scratch/cpack.log") || {
  cat "$scratch/cpack.log" >&2
  exit 1
}
zips=("$scratch"/out/oblist-*-win64.zip)
[ -f "${zips[0]}" ] || { echo "no .zip was made" >&2; exit 1; }
mkdir "$scratch/x"
(cd "$scratch/x" && cmake -E tar xf "${zips[0]}")
listed=$(cd "$scratch/x" && find . -type f | sort | tr '\n' ' ')
[ "$listed" = "./oblist.exe ./oblist.txt " ] || { echo "the .zip holds: $listed" >&2; exit 1; }
head -c 2 "$scratch/x/oblist.exe" | grep -q '^MZ' || { echo "oblist.exe is not a Windows program" >&2; exit 1; }
grep -q 'OBLIST' "$scratch/x/oblist.txt" || { echo "oblist.txt is not the manual page" >&2; exit 1; }
# Every line ends in CR LF, and no formatting escapes are left.
if tr -d '\r' <"$scratch/x/oblist.txt" | cmp -s - "$scratch/x/oblist.txt"; then
  echo "oblist.txt has no CR LF line breaks" >&2
  exit 1
fi
if grep -q $'\b' "$scratch/x/oblist.txt" || grep -q $'\e' "$scratch/x/oblist.txt"; then
  echo "oblist.txt holds formatting escapes" >&2
  exit 1
fi
echo "$(basename "${zips[0]}"): oblist.exe and oblist.txt"
