#!/usr/bin/env bash
# Installing and packaging, checked from the outside.
#   check_install.sh install SOURCE_DIR BUILD_DIR   cmake --install into a scratch prefix
#   check_install.sh deb SOURCE_DIR BUILD_DIR       cpack -G DEB, then dpkg-deb
set -euo pipefail
mode=$1 source=$2 build=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The installed tree under ROOT (a prefix): the program runs, the manual
# page is the one in the sources, the example is there, nothing else.
check_tree() {
    local root=$1
    [ -x "$root/bin/oblist" ] || fail "bin/oblist missing or not executable"
    local status=0
    "$root/bin/oblist" ? >/dev/null 2>&1 || status=$?
    [ "$status" = 100 ] || fail "installed oblist ? ended with $status, not 100"
    cmp -s "$source/man/oblist.1" "$root/share/man/man1/oblist.1" ||
        fail "share/man/man1/oblist.1 differs from man/oblist.1"
    [ -x "$root/share/oblist/examples/librarian" ] || fail "the example librarian is missing"
    for f in librarian.cc response_reader.cc response_reader.h; do
        [ -f "$root/share/oblist/examples/$f" ] || fail "share/oblist/examples/$f missing"
    done
    local extra
    extra=$(cd "$root" && find . -type f | sort | grep -v -x -e ./bin/oblist \
        -e ./share/man/man1/oblist.1 -e './share/oblist/examples/[a-z_.]*' || true)
    [ -z "$extra" ] || fail "unexpected files installed: $extra"
}

case $mode in
install)
    cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
    check_tree "$scratch/prefix"
    ;;
deb)
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
    debs=("$scratch"/out/*.deb)
    [ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || { fail "no single .deb made"; exit 1; }
    deb=${debs[0]}
    [ "$(dpkg-deb -f "$deb" Package)" = oblist ] || fail "package name"
    [ "$(dpkg-deb -f "$deb" Version)" = 1.01 ] || fail "version is not 1.01"
    contents=$(dpkg-deb -c "$deb")
    for entry in "-rwxr-xr-x root/root .* ./usr/bin/oblist" \
                 "-rw-r--r-- root/root .* ./usr/share/man/man1/oblist.1" \
                 "-rwxr-xr-x root/root .* ./usr/share/oblist/examples/librarian"; do
        grep -q -e "^$entry\$" <<<"$contents" || fail "dpkg-deb -c shows no $entry"
    done
    dpkg-deb -x "$deb" "$scratch/root"
    check_tree "$scratch/root/usr"
    ;;
*)
    echo "usage: $0 install|deb SOURCE_DIR BUILD_DIR" >&2
    exit 2
    ;;
esac
[ "$failures" = 0 ] || exit 1
echo "$mode: as expected"
