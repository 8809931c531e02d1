#!/usr/bin/env bash
# Two builds of one source tree give the same packages, byte for byte:
# the .deb, oblist.exe and its .zip, OBLIST.COM and the DOS package.
#   check_reproducible.sh SOURCE_DIR BUILD_DIR
#
# Build A is the test run's own: BUILD_DIR and the Windows and DOS builds
# inside it (BUILD_DIR/build-win, BUILD_DIR/build-dos), packed here under
# umask 022 with TZ=UTC and LC_ALL=C, and as an ordinary user under
# fakeroot.  Build B is made here: a copy of the sources made in the
# reverse order (another directory order), in a deeper directory of
# another name, on a tmpfs where there is one (another directory order
# again), outside any git checkout, built inside the copy as the
# presets build, umask 077 for the build and the packing, TZ=JST-9,
# LC_ALL=C.UTF-8, another number of jobs; as root it runs as the user
# nobody.  Neither sets SOURCE_DATE_EPOCH.  Each package is compared; where
# two differ, the members that differ are named.  Then A's packages are
# checked for the package date (packaging/changelog's latest entry) and for
# build paths, and a packing with SOURCE_DATE_EPOCH set takes that date.
set -euo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
scratch=$(mktemp -d)
# B lies on another file system where there is one, a tmpfs (whose
# directories list entries in another order than ext4's hash order).
elsewhere=$scratch
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -f -c %T /dev/shm)" = tmpfs ] &&
    [ "$(stat -f -c %T "$scratch")" != tmpfs ]; then
    elsewhere=$(mktemp -d -p /dev/shm)
fi
trap 'rm -rf "$scratch" "$elsewhere"' EXIT
chmod 755 "$elsewhere"
chmod 755 "$scratch"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
in_ci() { [ "${OBLIST_UNDER_CI:-0}" = 1 ] || [ "${OBLIST_UNDER_CI:-}" = ON ]; }

missing=()
for tool in clang++ ld.lld zip unzip groff dpkg-deb ar; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
command -v x86_64-w64-mingw32-g++-posix >/dev/null || command -v x86_64-w64-mingw32-g++ >/dev/null ||
    missing+=(x86_64-w64-mingw32-g++)
if [ "${#missing[@]}" -gt 0 ]; then
    in_ci && { echo "not found: ${missing[*]}: the packages cannot be built under CI" >&2; exit 1; }
    echo "SKIP: the packages' second build: ${missing[*]} not found"
    exit 77
fi

# B's builds, in OUT/posix, OUT/win and OUT/dos, side by side, and their
# packing.
build_b() {
    local src=$1 out=$2 jobs=$3 werror=$4 pids=() status=0 pid
    (cmake -S "$src" -B "$out/posix" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
         -DOBLIST_WERROR="$werror" && cmake --build "$out/posix" -j "$jobs" &&
         cd "$out/posix" && cpack -G DEB) &
    pids+=($!)
    (cmake -S "$src" -B "$out/win" --toolchain "$src/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
         -DBUILD_TESTING=OFF -DOBLIST_WERROR="$werror" && cmake --build "$out/win" -j "$jobs" &&
         cd "$out/win" && cpack) &
    pids+=($!)
    (cmake -S "$src" -B "$out/dos" --toolchain "$src/cmake/msdos.cmake" -DBUILD_TESTING=OFF \
         -DOBLIST_WERROR="$werror" && cmake --build "$out/dos" -j "$jobs" &&
         cmake --build "$out/dos" --target dos_package) &
    pids+=($!)
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    return "$status"
}

# A's packing, of the build trees that the test run made, into OUT.
pack_a() {
    local out=$1
    mkdir -p "$out/posix" "$out/win" "$out/dos"
    (cd "$build" && $PACKER cpack -G DEB -B "$out/posix")
    (cd "$build/build-win" && $PACKER cpack -B "$out/win")
    cp "$build/build-win/oblist.exe" "$out/win/"
    $PACKER cmake --build "$build/build-dos" --target dos_package
    cp "$build/build-dos/OBLIST.COM" "$build/build-dos/OBLIST.ZIP" "$out/dos/"
}

for tree in "$build" "$build/build-win" "$build/build-dos"; do
    [ -f "$tree/CMakeCache.txt" ] || { echo "no build in $tree" >&2; exit 1; }
done
werror=$(sed -n 's/^OBLIST_WERROR:BOOL=//p' "$build/CMakeCache.txt")

# The copy for B: every file but .git and the build trees, created in the
# reverse order of their names.
copy=$elsewhere/another-place/with-a-longer-name/src
mkdir -p "$copy"
(cd "$source" && find . -path ./.git -prune -o -path './build*' -prune -o -type f -print) | LC_ALL=C sort -r \
    >"$scratch/files"
(cd "$source" && tar -cf - --no-recursion -T "$scratch/files") | tar -xf - -C "$copy"

a_out=$scratch/a
b_out=$copy/build
packer_a=""
as_b=()
if [ "$(id -u)" = 0 ]; then
    chown -R nobody:nogroup "$elsewhere/another-place"
    as_b=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$elsewhere/another-place")
elif command -v fakeroot >/dev/null; then
    packer_a=fakeroot
fi
export -f build_b

(umask 077 && env -u SOURCE_DATE_EPOCH "${as_b[@]}" TZ=JST-9 LC_ALL=C.UTF-8 LANG=C.UTF-8 \
    bash -c 'build_b "$@"' side "$copy" "$b_out" 2 "${werror:-OFF}" >"$scratch/b.log" 2>&1) &
b_pid=$!
a_status=0 b_status=0
(umask 022 && export TZ=UTC LC_ALL=C PACKER="$packer_a" && unset SOURCE_DATE_EPOCH && pack_a "$a_out") \
    >"$scratch/a.log" 2>&1 || a_status=$?
wait "$b_pid" || b_status=$?
for side in a b; do
    status_var=${side}_status
    if [ "${!status_var}" != 0 ]; then
        echo "build $side failed:" >&2
        tail -n 40 "$scratch/$side.log" >&2
        exit 1
    fi
done

# What differs between two zips: their member lists with the details of
# each member, and the members whose contents differ (a zip inside
# another is opened in turn).
zip_members() {
    # Every detail that unzip -Zv shows of each member (its times, modes,
    # extra fields and their bytes, sizes...) but the offset, one a line,
    # after the member's name.
    unzip -Zv "$1" | awk '
        /^Central directory entry #/ { name = ""; inside = 1; next }
        /There are an extra [0-9]+ bytes preceding this file/ { next }
        inside && name == "" && /^  [^ ]/ { name = substr($0, 3); next }
        /offset of local header/ || /^ +\([0-9a-f]+h\) bytes$/ { next }
        name != "" && NF > 0 { gsub(/  +/, " "); print name ":" $0 }'
}

explain_zip() {
    local a=$1 b=$2 label=$3 x
    diff <(zip_members "$a") <(zip_members "$b") | grep '^[<>]' | sed "s|^|  $label: |" >&2 || true
    x=$(mktemp -d -p "$scratch")
    (cd "$x" && mkdir a b && unzip -q "$a" -d a && unzip -q "$b" -d b)
    explain_trees "$x/a" "$x/b" "$label"
}

# What differs between two .debs: the ar members, both tar listings, and
# the files whose contents differ.
explain_deb() {
    local a=$1 b=$2 label=$3 x side
    diff <(ar tv "$a") <(ar tv "$b") | sed "s|^|  $label ar: |" >&2 || true
    diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") | sed "s|^|  $label data: |" >&2 || true
    x=$(mktemp -d -p "$scratch")
    for side in a b; do
        local deb=$a
        [ "$side" = b ] && deb=$b
        mkdir -p "$x/$side/data" "$x/$side/control"
        dpkg-deb -x "$deb" "$x/$side/data"
        dpkg-deb -e "$deb" "$x/$side/control"
    done
    diff <(tar tvf <(cd "$x/a" && ar p "$a" control.tar.gz) --full-time 2>/dev/null) \
         <(tar tvf <(cd "$x/b" && ar p "$b" control.tar.gz) --full-time 2>/dev/null) |
        sed "s|^|  $label control: |" >&2 || true
    explain_trees "$x/a" "$x/b" "$label"
}

explain_trees() {
    local a=$1 b=$2 label=$3 f
    while read -r f; do
        if [ ! -f "$b/$f" ]; then
            echo "  $label: $f only in A" >&2
        elif ! cmp -s "$a/$f" "$b/$f"; then
            echo "  $label: $f differs ($(cmp -l "$a/$f" "$b/$f" 2>/dev/null | wc -l) bytes," \
                 "the first at offset $(cmp "$a/$f" "$b/$f" | sed -n 's/.*byte \([0-9]*\).*/\1/p'))" >&2
            case $f in *.ZIP | *.zip) explain_zip "$a/$f" "$b/$f" "$label $f" ;; esac
        fi
    done < <(cd "$a" && find . -type f | sort)
    (cd "$b" && find . -type f | sort) | while read -r f; do
        [ -f "$a/$f" ] || echo "  $label: $f only in B" >&2
    done
}

packages=(posix/oblist_1.01_amd64.deb win/oblist.exe win/oblist-1.01-win64.zip dos/OBLIST.COM dos/OBLIST.ZIP)
for p in "${packages[@]}"; do
    a=$a_out/$p b=$b_out/$p
    if [ ! -f "$a" ] || [ ! -f "$b" ]; then
        fail "$p was not made by both builds"
        continue
    fi
    if cmp -s "$a" "$b"; then
        echo "same: $p ($(sha256sum <"$a" | cut -c1-16))"
        continue
    fi
    fail "$p differs between the builds"
    case $p in
    *.deb) explain_deb "$a" "$b" "$p" ;;
    *.zip | *.ZIP) explain_zip "$a" "$b" "$p" ;;
    *) echo "  $p: $(cmp -l "$a" "$b" | wc -l) bytes differ; $(cmp "$a" "$b" || true)" >&2 ;;
    esac
done

# The package date is the latest changelog entry's, in UTC.
entry=$(sed -n 's/^ -- .*>  //p' "$source/packaging/changelog" | head -n 1)
stamp=$(date -u -d "$entry" '+%Y-%m-%d %H:%M')
zip_stamp=$(date -u -d "$entry" '+%Y%m%d.%H%M%S')
lsm_date=$(date -u -d "$entry" '+%Y-%m-%d')
times=$(dpkg-deb -c "$a_out/posix/oblist_1.01_amd64.deb" | awk '{print $4, $5}' | sort -u)
[ "$times" = "$stamp" ] || fail "the .deb's times are not the changelog's date $stamp: $times"
for zip in win/oblist-1.01-win64.zip dos/OBLIST.ZIP; do
    times=$(unzip -Z -T -l "$a_out/$zip" | awk '/^[-d]r/ {print $8}' | sort -u)
    [ "$times" = "$zip_stamp" ] || fail "$zip: member times are not the changelog's date $zip_stamp: $times"
done
lsm=$(unzip -p "$a_out/dos/OBLIST.ZIP" APPINFO/OBLIST.LSM | tr -d '\r')
grep -qx "Entered-date: *$lsm_date" <<<"$lsm" || fail "OBLIST.LSM's Entered-date is not $lsm_date"

# No build path in any file of the packages.
x=$scratch/contents
mkdir -p "$x/deb" "$x/win" "$x/dos" "$x/src"
dpkg-deb -x "$a_out/posix/oblist_1.01_amd64.deb" "$x/deb"
unzip -q "$a_out/win/oblist-1.01-win64.zip" -d "$x/win"
unzip -q "$a_out/dos/OBLIST.ZIP" -d "$x/dos"
unzip -q "$x/dos/SOURCE/OBLIST/SOURCES.ZIP" -d "$x/src"
found=$(grep -rl -a -F -e "$scratch" -e "$elsewhere" -e "$source" -e "$build" "$x" || true)
[ -z "$found" ] || fail "build paths in: $found"

# SOURCE_DATE_EPOCH, when set, is the date instead.
(cd "$build" && SOURCE_DATE_EPOCH=1700000000 cpack -G DEB -B "$scratch/epoch" >/dev/null)
times=$(dpkg-deb -c "$scratch"/epoch/oblist_*.deb | awk '{print $4, $5}' | sort -u)
[ "$times" = "2023-11-14 22:13" ] || fail "with SOURCE_DATE_EPOCH=1700000000 the .deb's times are $times"
SOURCE_DATE_EPOCH=1700000000 cmake --build "$b_out/dos" --target dos_package >/dev/null
lsm=$(unzip -p "$b_out/dos/OBLIST.ZIP" APPINFO/OBLIST.LSM | tr -d '\r')
grep -qx 'Entered-date: *2023-11-14' <<<"$lsm" ||
    fail "with SOURCE_DATE_EPOCH=1700000000 OBLIST.LSM's Entered-date is not 2023-11-14"

[ "$failures" = 0 ] || exit 1
echo "reproducible: ${#packages[@]} packages the same from both builds"
