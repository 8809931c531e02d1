#!/usr/bin/env bash
# The bash completion (completion/oblist.bash), driven as bash's
# programmable completion drives it: COMP_WORDS and COMP_CWORD are set for
# a command line, the completion function runs, COMPREPLY is compared.
#   completion_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
touch a.obj B.OBJ c.Obj d.txt e.objx NOEXT
mkdir LIBS X.OBJ
touch LIBS/Q.OBJ LIBS/R.LIB

export LC_ALL=C
# shellcheck source=/dev/null
. "$source_dir/completion/oblist.bash"

failures=0
registered=$(complete -p oblist)
[ "$registered" = "complete -F _oblist oblist" ] || { echo "FAIL: registered as: $registered"; failures=1; }

# Each case: the words before the cursor's, the word at the cursor, and
# the completions expected (sorted, one blank between).
check() {
    local before=$1 cur=$2 want=$3
    read -r -a COMP_WORDS <<<"oblist $before"
    COMP_WORDS+=("$cur")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _oblist oblist "$cur" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    got=${got% }
    if [ "$got" != "$want" ]; then
        echo "FAIL: oblist $before [$cur]: got '$got', want '$want'"
        failures=$((failures + 1))
    fi
}

# argument 1, the library name: directories
check "" "" "LIBS X.OBJ"
check "" "L" "LIBS"
# or, begun with --, the two options
check "" "--" "--help --version"
check "" "--v" "--version"
# argument 2: zt or ms, in the case begun with
check "q~" "" "ms zt"
check "q~" "z" "zt"
check "q~" "Z" "ZT"
check "q~" "M" "MS"
check "q~" "x" ""
# argument 3, the replacement character: nothing
check "q~ zt" "" ""
# argument 4: y or n
check "q~ zt c" "" "n y"
check "q~ zt c" "Y" "Y"
check "q~ ZT c" "n" "n"
# further arguments: object files in any case, and directories
check "q~ zt c y" "" "B.OBJ LIBS X.OBJ a.obj c.Obj"
check "q~ zt c y" "a" "a.obj"
check "q~ zt c y B.OBJ" "c" "c.Obj"
check "q~ zt c y" "LIBS/" "LIBS/Q.OBJ"
check "q~ zt c y" "e" ""

[ "$failures" = 0 ] || exit 1
echo "completion: as expected"
