# The README's main job: the demo builds a real library with the example
# librarian; its modules must be in it afterwards.
set -euo pipefail
bash examples/demo.sh
members=$(ar t build/demo/work/CALCX.LIB | sort | tr '\n' ' ')
if [ "$members" != "ADD.OBJ MUL.OBJ NEG.OBJ " ]; then
    echo "CALCX.LIB holds: $members" >&2
    exit 1
fi
[ "$(build/demo/work/calc)" = "add(2, 3) = 5, mul(4, 5) = 20, neg(6) = -6" ]
echo "demo: CALCX.LIB built"
