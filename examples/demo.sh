#!/usr/bin/env bash
# OBLIST doing the whole job: it builds the program and the example
# librarian, compiles a few C sources into object files with DOS names,
# and has OBLIST write the response file and run the librarian, which
# builds a real library with the system archiver.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac

step() { printf '\n== %s\n' "$*"; }
# What OBLIST's exit status tells the batch or make file that called it
# (README.md, Exit status): 0 to 2 are successes and name the librarian.
meaning() {
    case $1 in
    0) echo "LIB.EXE selected and all went well" ;;
    1) echo "ZORLIB.EXE selected and all went well" ;;
    2) echo "ZLIB.EXE selected and all went well" ;;
    3) echo "the answer to --help or --version could not be written" ;;
    100) echo "the help screen shown" ;;
    249) echo "the library name names no library" ;;
    250) echo "the response file could not be created or written" ;;
    251) echo "the librarian failed to start or returned an error" ;;
    252) echo "the library name is too long" ;;
    253) echo "the second argument is neither zt nor ms" ;;
    254) echo "LIB.EXE is needed and found nowhere" ;;
    255) echo "too few arguments" ;;
    *) echo "no status of OBLIST's" ;;
    esac
}
oblist() {
    local status=0
    "$build/oblist" "$@" || status=$?
    echo "(exit status $status: $(meaning "$status"))"
}

step "Building OBLIST and the example librarian"
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target oblist oblist_librarian >/dev/null

demo=$build/demo
rm -rf "$demo"
mkdir -p "$demo/bin" "$demo/work"
# The librarian, under the DOS names OBLIST looks for along PATH.
ln -s "$build/examples/librarian" "$demo/bin/ZLIB.EXE"
ln -s "$build/examples/librarian" "$demo/bin/LIB.EXE"
export PATH="$demo/bin:$PATH"
cd "$demo/work"

step "Object files with DOS names"
cc -c "$root/examples/src/add.c" -o ADD.OBJ
cc -c "$root/examples/src/mul.c" -o MUL.OBJ
ls

step "oblist calc~ zt x n: the response file only"
oblist calc~ zt x n
tr -d '\r' <'$_ZT_$.RSP'

step "oblist calc~ zt x y: ZLIB.EXE builds CALCX.LIB"
oblist calc~ zt x y
echo "ar t CALCX.LIB:"
ar t CALCX.LIB

step "A third module; oblist calc~ ms x y: LIB.EXE replaces and adds"
cc -c "$root/examples/src/neg.c" -o NEG.OBJ
oblist calc~ ms x n >/dev/null 2>&1
tr -d '\r' <'$_MS_$.RSP'
oblist calc~ ms x y
echo "ar t CALCX.LIB:"
ar t CALCX.LIB

step "A program linked with the library"
cc "$root/examples/src/main.c" CALCX.LIB -o calc
./calc
