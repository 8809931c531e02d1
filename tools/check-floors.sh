#!/usr/bin/env bash
# Keeps the floors of the program: a file may include headers of its own
# folder and of the floors below it, never of a floor above it or of
# another folder on its own floor.  The core (every floor but the backends
# in dos/posix/, dos/msdos/ and dos/win32/) also includes no system header
# and holds no conditional compilation, so that it builds freestanding for
# real-mode DOS.  Tests (*_test.cc) beside the code are not part of it.
#
# The order, bottom up; folders on one line share a floor.
floors='
text
dos
report
dialect
select
libname response launch
driver
'
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank
level=0
while read -r line; do
  [ -n "$line" ] || continue
  for folder in $line; do rank[$folder]=$level; done
  level=$((level + 1))
done <<<"$floors"

status=0
fail() {
  echo "$1" >&2
  status=1
}

while IFS= read -r file; do
  folder=${file%%/*}
  [ -n "${rank[$folder]+set}" ] || continue
  case "$file" in *_test.cc) continue ;; esac
  backend=no
  case "$file" in dos/posix/* | dos/msdos/* | dos/win32/*) backend=yes ;; esac
  while IFS=: read -r number include; do
    target=$(sed -E 's/^#include[[:space:]]*"([^"]*)".*/\1/' <<<"$include")
    [ "$target" != "$include" ] || continue
    other=${target%%/*}
    [ "$other" != "$target" ] || continue         # a header beside the file
    [ -n "${rank[$other]+set}" ] || continue
    [ "$other" = "$folder" ] && continue
    if [ "${rank[$other]}" -gt "${rank[$folder]}" ]; then
      fail "$file:$number: includes $target, a floor above $folder/"
    elif [ "${rank[$other]}" -eq "${rank[$folder]}" ]; then
      fail "$file:$number: includes $target, beside $folder/ on the same floor"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
  if [ "$backend" = no ]; then
    while IFS= read -r hit; do
      fail "$file:$hit (the core includes no system header)"
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$file" || true)
    while IFS= read -r hit; do
      fail "$file:$hit (no conditional compilation in the core)"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b' "$file" | grep -v '_H$' || true)
  fi
done < <(git ls-files '*.cc' '*.h')

[ "$status" -eq 0 ] && echo "floors: every include points down"
exit "$status"
