#!/usr/bin/env bash
# The recipes in examples/, run as a user runs them: OBLIST and the example
# librarian (as ZLIB.EXE) on PATH, the build in an empty directory, four
# jobs at once.  Each must build the four memory-model libraries with real
# modules, and a failing OBLIST must fail the build with its own status.
#   recipes_test.sh make|cmake SOURCE_DIR BUILD_DIR
set -euo pipefail
mode=$1 source=$2 build=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
unset MAKEFLAGS MFLAGS MAKELEVEL

# bin/ has oblist and the librarian; nolib/ has oblist alone, so that the
# Zortech librarian and LIB.EXE are found nowhere (status 254).
mkdir "$scratch/bin" "$scratch/nolib"
ln -s "$build/oblist" "$scratch/bin/oblist"
ln -s "$build/examples/librarian" "$scratch/bin/ZLIB.EXE"
ln -s "$build/oblist" "$scratch/nolib/oblist"

# Builds in DIR with PATH; the output goes to DIR.log.
run_recipe() {
    local dir=$1 path=$2
    mkdir -p "$dir"
    case $mode in
    make)
        (cd "$dir" && PATH=$path make -f "$source/examples/make/Makefile" -j4) >"$dir.log" 2>&1
        ;;
    cmake)
        PATH=$path cmake -S "$source/examples/cmake" -B "$dir" -DOBLIST="$build/oblist" >"$dir.log" 2>&1 &&
            PATH=$path cmake --build "$dir" -j4 >>"$dir.log" 2>&1
        ;;
    esac
}

case $mode in
make) modules="add.obj mul.obj neg.obj" ;;
cmake) modules="ADD.OBJ MUL.OBJ NEG.OBJ" ;;
*) echo "usage: $0 make|cmake SOURCE_DIR BUILD_DIR" >&2; exit 2 ;;
esac

work=$scratch/work
run_recipe "$work" "$scratch/bin:/usr/bin:/bin" || fail "the $mode recipe failed: $(cat "$work.log")"
for model in S M C L; do
    library=$work/CALC$model.LIB
    if [ ! -f "$library" ]; then fail "CALC$model.LIB not built"; continue; fi
    members=$(ar t "$library" | sort | tr '\n' ' ')
    [ "$members" = "$modules " ] || fail "CALC$model.LIB holds: $members"
    left=$(find "$work/$model" -iname '$_*_$.RSP')
    [ -z "$left" ] || fail "a response file was left: $left"
done
# The library is a real one: a program links with it.
if [ -f "$work/CALCL.LIB" ]; then
    cc "$source/examples/src/main.c" "$work/CALCL.LIB" -o "$scratch/calc" &&
        [ "$("$scratch/calc")" = "add(2, 3) = 5, mul(4, 5) = 20, neg(6) = -6" ] ||
        fail "a program linked with CALCL.LIB does not run as it should"
fi

# No librarian anywhere: OBLIST ends with 254, and so does the recipe
# that ran it; the build stops with no library made.
broken=$scratch/broken
if run_recipe "$broken" "$scratch/nolib:/usr/bin:/bin"; then
    fail "the $mode recipe succeeded without a librarian"
fi
grep -q 'Error 254' "$broken.log" || fail "the build does not report OBLIST's status 254: $(cat "$broken.log")"
made=$(find "$broken" -maxdepth 1 -iname '*.LIB')
[ -z "$made" ] || fail "libraries made without a librarian: $made"

[ "$failures" = 0 ] || exit 1
echo "$mode recipe: as expected"
