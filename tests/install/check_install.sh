#!/usr/bin/env bash
# Installing and packaging, checked from the outside.
#   check_install.sh install SOURCE_DIR BUILD_DIR   cmake --install into a scratch prefix
#   check_install.sh deb SOURCE_DIR BUILD_DIR       cpack -G DEB, then dpkg-deb
#   check_install.sh without-gtest SOURCE_DIR BUILD_DIR
#                                  configure and build as on a machine without GoogleTest
set -euo pipefail
mode=$1 source=$2 build=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Under CI (the one answer of tests/CMakeLists.txt, handed over by ctest)
# a check that cannot run fails.
in_ci() { [ "${OBLIST_UNDER_CI:-0}" = 1 ]; }

# A file compressed as Debian wants it, gzip -9n: no name, no time stamp,
# the slowest (best) compression.
check_gzip_9n() {
    local file=$1 header
    header=$(od -An -tx1 -N10 "$file" | tr -d ' \n')
    # id 1f8b, method 08, flags 00 (no name), mtime 00000000, xfl 02 (-9)
    [[ $header == 1f8b080000000000* ]] || fail "$file: not gzip -n (header $header)"
    [ "${header:16:2}" = 02 ] || fail "$file: not gzip -9 (xfl ${header:16:2})"
}

# The installed tree: PREFIX is where the files lie, as the manual page
# names them; ROOT is what the files' names are under (a DESTDIR, or empty).
check_tree() {
    local root=$1 prefix=$2
    local top=$root$prefix
    [ -x "$top/bin/oblist" ] || fail "bin/oblist missing or not executable"
    local status=0
    "$top/bin/oblist" '?' >/dev/null 2>&1 || status=$?
    [ "$status" = 100 ] || fail "installed oblist '?' ended with $status, not 100"
    [ -x "$top/libexec/oblist/librarian" ] || fail "libexec/oblist/librarian missing or not executable"
    # dosrun lies beside oblist, which starts it from there.  A build
    # without clang++ or ld.lld has none (under CI configuring fails then).
    if [ "${OBLIST_HAS_DOSRUN:-1}" = 1 ]; then
        [ -x "$top/bin/dosrun" ] || fail "bin/dosrun missing or not executable"
        [[ $("$top/bin/dosrun" --help) == "usage: dosrun PROGRAM"* ]] || fail "installed dosrun --help"
    else
        echo "SKIP: dosrun installed ($mode): dosrun was not built, clang++ or ld.lld not found (Debian: clang, lld)"
    fi
    for f in librarian.cc response_reader.cc response_reader.h; do
        cmp -s "$source/examples/librarian/$f" "$top/share/doc/oblist/examples/librarian/$f" ||
            fail "share/doc/oblist/examples/librarian/$f is not the example's source"
    done
    cmp -s "$source/completion/oblist.bash" "$top/share/bash-completion/completions/oblist" ||
        fail "share/bash-completion/completions/oblist is not completion/oblist.bash"
    cmp -s "$source/packaging/copyright" "$top/share/doc/oblist/copyright" ||
        fail "share/doc/oblist/copyright is not packaging/copyright"
    cmp -s "$source/packaging/lintian-overrides" "$top/share/lintian/overrides/oblist" ||
        fail "share/lintian/overrides/oblist is not packaging/lintian-overrides"

    local gz
    local pages=share/man/man1/oblist.1.gz
    [ "${OBLIST_HAS_DOSRUN:-1}" = 1 ] && pages+=" share/man/man1/dosrun.1.gz"
    for gz in $pages share/doc/oblist/changelog.gz; do
        if [ -f "$top/$gz" ]; then check_gzip_9n "$top/$gz"; else fail "$gz missing"; fi
    done
    cmp -s "$source/packaging/changelog" <(gzip -dc "$top/share/doc/oblist/changelog.gz") ||
        fail "changelog.gz does not hold packaging/changelog"

    # The manual page is the one in the sources with the installed paths
    # filled in, and each path that FILES names is there.
    local page
    page=$(gzip -dc "$top/share/man/man1/oblist.1.gz")
    grep -q '@[A-Z_]*@' <<<"$page" && fail "the manual page has a placeholder left"
    local files
    files=$(sed -n '/^\.SH FILES/,/^\.SH /p' <<<"$page" | sed -n 's/^\.I \(\/.*\)$/\1/p')
    [ "$(wc -l <<<"$files")" -ge 3 ] || fail "FILES names no installed paths: $files"
    local f
    for f in $files; do
        case $f in "$prefix"/*) ;; *) fail "FILES names $f, outside $prefix" ;; esac
        [ -e "$root$f" ] || fail "FILES names $f, which is not installed"
    done

    local extra
    extra=$(cd "$top" && find . -type f | sort | grep -v -x -e ./bin/oblist -e ./libexec/oblist/librarian \
        -e ./bin/dosrun -e ./share/man/man1/dosrun.1.gz \
        -e ./share/man/man1/oblist.1.gz -e ./share/bash-completion/completions/oblist \
        -e ./share/doc/oblist/copyright -e ./share/doc/oblist/changelog.gz -e ./share/lintian/overrides/oblist \
        -e './share/doc/oblist/examples/librarian/[a-z_]*\.[ch]*' || true)
    [ -z "$extra" ] || fail "unexpected files installed: $extra"
}

# bash-completion, given the installed data directory, finds and loads
# the completion when the command is first completed.
check_completion_found() {
    local datadir=$1 loader=/usr/share/bash-completion/bash_completion
    if [ ! -f "$loader" ]; then
        if in_ci; then fail "bash-completion is not installed"; else echo "bash-completion not installed: not checked"; fi
        return
    fi
    local found
    found=$(XDG_DATA_DIRS=$datadir bash --norc --noprofile -c \
        ". $loader; __load_completion oblist; complete -p oblist" 2>&1 || true)
    [ "$found" = "complete -F _oblist oblist" ] || fail "bash-completion does not find it: $found"
}

# The program links libc alone (a sanitizer build also needs the
# sanitizers' libraries); a release build without sanitizers is hardened.
check_binary() {
    local program=$1 dynamic segments symbols needed
    # Each listing is read whole before it is searched: grep -q stops at
    # the first match, and under pipefail readelf's broken pipe would fail
    # the check.
    dynamic=$(readelf -d "$program")
    segments=$(readelf -lW "$program")
    symbols=$(readelf -sW --dyn-syms "$program")
    cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
    [ "$(cached OBLIST_SANITIZE)" = ON ] && return
    needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic" | tr '\n' ' ')
    [ "$needed" = "libc.so.6 " ] || fail "$program needs $needed (only libc.so.6 expected)"
    case $(cached CMAKE_BUILD_TYPE) in
    Release | RelWithDebInfo | MinSizeRel)
        grep -q 'BIND_NOW' <<<"$dynamic" || fail "$program is not linked with -z now"
        grep -q 'GNU_RELRO' <<<"$segments" || fail "$program has no RELRO segment"
        grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
        ;;
    esac
}

case $mode in
install)
    cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
    check_tree "" "$scratch/prefix"
    check_binary "$scratch/prefix/bin/oblist"
    check_completion_found "$scratch/prefix/share"
    ;;
deb)
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
    debs=("$scratch"/out/*.deb)
    [ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || { fail "no single .deb made"; exit 1; }
    deb=${debs[0]}
    [ "$(dpkg-deb -f "$deb" Package)" = oblist ] || fail "package name"
    [ "$(dpkg-deb -f "$deb" Version)" = 1.01 ] || fail "version is not 1.01"
    maintainer=$(sed -n 's/^OBLIST_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
    [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "Maintainer is not OBLIST_MAINTAINER"
    # Depends is computed from the programs (dpkg-shlibdeps): libc with a
    # version, and the C++ library only for the example librarian.
    depends=$(dpkg-deb -f "$deb" Depends)
    [[ $depends == *"libc6 (>= "* ]] || fail "Depends has no versioned libc6: $depends"
    # Every line of the description fits in 80 columns.
    long=$(dpkg-deb -f "$deb" Description | awk 'length > 80' || true)
    [ -z "$long" ] || fail "description lines over 80 columns: $long"
    contents=$(dpkg-deb -c "$deb")
    for entry in "-rwxr-xr-x root/root .* ./usr/bin/oblist" \
                 "-rwxr-xr-x root/root .* ./usr/libexec/oblist/librarian" \
                 "-rw-r--r-- root/root .* ./usr/share/man/man1/oblist.1.gz" \
                 "-rw-r--r-- root/root .* ./usr/share/doc/oblist/copyright"; do
        grep -q -e "^$entry\$" <<<"$contents" || fail "dpkg-deb -c shows no $entry"
    done
    dpkg-deb -x "$deb" "$scratch/root"
    check_tree "$scratch/root" /usr
    # No compiler notes (.comment) in the package's programs.
    for program in "$scratch/root/usr/bin/oblist" "$scratch/root/usr/libexec/oblist/librarian"; do
        sections=$(readelf -SW "$program")
        grep -q -F ' .comment ' <<<"$sections" && fail "$program has a .comment section"
    done
    check_binary "$scratch/root/usr/bin/oblist"
    ;;
without-gtest)
    # CI is unset: under CI a missing GoogleTest is an error.
    out=$(env -u CI cmake -S "$source" -B "$scratch/build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1) ||
        { fail "configure without GoogleTest failed: $out"; exit 1; }
    grep -q 'GoogleTest not found .*: the program is built without its tests' <<<"$out" ||
        fail "configure does not say that the tests are left out: $out"
    cmake --build "$scratch/build" -j 4 >/dev/null || fail "the build without GoogleTest failed"
    status=0
    "$scratch/build/oblist" '?' >/dev/null 2>&1 || status=$?
    [ "$status" = 100 ] || fail "oblist built without GoogleTest: '?' ended with $status, not 100"
    tests=$(ctest --test-dir "$scratch/build" -N | sed -n 's/^Total Tests: //p')
    [ "$tests" = 0 ] || fail "$tests tests registered without GoogleTest"
    ;;
*)
    echo "usage: $0 install|deb|without-gtest SOURCE_DIR BUILD_DIR" >&2
    exit 2
    ;;
esac
[ "$failures" = 0 ] || exit 1
echo "$mode: as expected"
