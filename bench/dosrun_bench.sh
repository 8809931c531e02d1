#!/usr/bin/env bash
# Times dosrun against a bare DOSBox run of the same DOS program, side by
# side in one run, each case REPS times, alternating:
#   bare      dosbox -conf FILE -c STANDIN.EXE -c exit, FILE holding the
#             settings dosrun writes (headless, no sound, dynamic core,
#             fixed 1000000 cycles) and the mount of the program's folder;
#   early     the same bare run ended early by the signal dosrun sends
#             (bench/early_signal.c: one SIGINT once SigCgt shows SDL's
#             hook), the least a DOSBox start costs;
#   dosrun    dosrun STANDIN.EXE (its private folder, configuration,
#             launcher, the handshake, result and output files, the copy
#             of the output);
#   oblist    oblist q zt c y with the stand-in as ZLIB.EXE, the DOS
#             librarian it starts through dosrun;
#   busy      dosrun on the stand-in counting down 2*10^7 times, the CPU
#             speed dosrun runs DOS programs at;
#   slow      the same count in a bare DOSBox at its default cycles (auto,
#             3000 cycles a millisecond in real mode).
# Then 50 DOS tool calls (the stand-in making one file each) as make
# targets through dosrun at -j1 and -j4, against the same 50 in one DOSBox
# session (a batch file), min(REPS, 3) times each; then BATCH dosrun runs,
# 8 at a time, each program making a numbered file that must be new: the
# runs lost (a status other than 0 or no file), hung (the time limit
# ended them), run twice (the file was there), cut short, and the number
# of DOSBox starts that were started again (dosrun's DOSRUN_VERBOSE lines).
# The stand-in is tests/dosrun/standin_exe.cc (STANDIN.EXE of the DOS
# build).  The table shows the medians in ms and the ratios against their
# goals; the script fails only when a run fails, or when a batch run is
# lost, hung, run twice or cut short.
#
# Usage: bench/dosrun_bench.sh [--reps N] [--batch N] [--build DIR] [--dos-build DIR] [--out FILE]
set -euo pipefail
export LC_ALL=C
reps=7
batch=1000
build=build
dos_build=""
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --reps) reps=$2; shift 2 ;;
    --batch) batch=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --dos-build) dos_build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: $0 [--reps N] [--batch N] [--build DIR] [--dos-build DIR] [--out FILE]" >&2; exit 2 ;;
  esac
done
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
[ -n "$dos_build" ] || dos_build=$build/build-dos
if [ ! -x "$build/dosrun" ] || [ ! -x "$build/oblist" ]; then
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" --target dosrun oblist -j4 >/dev/null
fi
if [ ! -f "$dos_build/STANDIN.EXE" ]; then
  cmake -S . -B "$dos_build" --toolchain cmake/msdos.cmake >/dev/null
  cmake --build "$dos_build" --target standin_exe -j4 >/dev/null
fi
dosbox=${OBLIST_DOSBOX:-$(command -v dosbox || true)}
[ -n "$dosbox" ] || { echo "dosbox not found" >&2; exit 1; }
bin=$(cd "$build" && pwd)
make=$(command -v make)

work=$(mktemp -d /tmp/DBXXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/home" "$work/lib" "$work/calls" "$work/batch" "$work/logs" "$work/cache"
cc -O2 -o "$work/early_signal" bench/early_signal.c
# The stand-in, patched: its action and the byte it reads (exit code 0 and
# 'x'; a count of 20 and 'b'; markers, 'm', with a count of 5).
patch() {
  python3 - "$dos_build/STANDIN.EXE" "$2" "$3" "$1" <<'PY'
import sys
image = bytearray(open(sys.argv[1], 'rb').read())
at = image.index(b'OBLIST-DOSRUN-STANDIN:') + len('OBLIST-DOSRUN-STANDIN:')
image[at] = int(sys.argv[2]); image[at + 1] = ord(sys.argv[3])
open(sys.argv[4], 'wb').write(image)
PY
}
patch "$work/run/STANDIN.EXE" 0 x
patch "$work/run/BUSY.EXE" 20 b
patch "$work/lib/ZLIB.EXE" 0 x
: >"$work/lib/A.OBJ"
patch "$work/calls/MARK.EXE" 0 m
patch "$work/batch/MARK.EXE" 5 m

settings='[sdl]
priority=normal,normal
output=surface
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false'
fast='[dosbox]\nmemsize=16\n[cpu]\ncore=dynamic\ncycles=fixed 1000000\n'
printf "%s\n$fast[autoexec]\nmount c %s\nc:\n" "$settings" "$work/run" >"$work/fast.conf"
printf '%s\n[autoexec]\nmount c %s\nc:\n' "$settings" "$work/run" >"$work/slow.conf"
printf "%s\n$fast[autoexec]\nmount c %s\nc:\n" "$settings" "$work/calls" >"$work/calls.conf"
# The 50 calls: make targets, and one batch file.
: >"$work/calls/RUN50.BAT"
: >"$work/Makefile"
targets=""
for ((i = 1; i <= 50; i++)); do
  n=$(printf 'N%02d' "$i")
  targets+=" $n.END"
  printf '%s.END:\n\t"%s" MARK.EXE %s\n' "$n" "$bin/dosrun" "$n" >>"$work/Makefile"
  printf 'MARK.EXE %s\r\n' "$n" >>"$work/calls/RUN50.BAT"
done
printf 'all:%s\n' "$targets" | cat - "$work/Makefile" >"$work/Makefile.all"

now() { date +%s%N; }
declare -A times
# run_case NAME DIR STATUS COMMAND...: one timed run in DIR, which must end
# with STATUS.
run_case() {
  local name=$1 dir=$2 want=$3 start end status=0
  shift 3
  start=$(now)
  (cd "$dir" && env HOME="$work/home" XDG_CACHE_HOME="$work/cache" SDL_VIDEODRIVER=dummy \
    SDL_AUDIODRIVER=dummy TMPDIR=/tmp PATH="$bin:/usr/bin:/bin" "$@" </dev/null >"$work/out.txt" 2>&1) ||
    status=$?
  end=$(now)
  [ "$status" = "$want" ] || { echo "$name failed ($status):"; cat "$work/out.txt"; exit 1; } >&2
  times[$name]+="$(((end - start) / 1000000)) "
}
# The first dosrun run asks DOSBox its version; later ones find it kept.
run_case warm "$work/run" 0 "$bin/dosrun" STANDIN.EXE
for ((i = 0; i < reps; i++)); do
  run_case bare "$work/run" 0 "$dosbox" -conf "$work/fast.conf" -c 'STANDIN.EXE' -c exit
  run_case early "$work/run" 0 "$work/early_signal" "$dosbox" -conf "$work/fast.conf" -c 'STANDIN.EXE' -c exit
  run_case dosrun "$work/run" 0 "$bin/dosrun" STANDIN.EXE
  run_case oblist "$work/lib" 2 "$bin/oblist" q zt c y
  run_case busy "$work/run" 0 "$bin/dosrun" BUSY.EXE
  run_case slow "$work/run" 0 "$dosbox" -conf "$work/slow.conf" -c 'BUSY.EXE' -c exit
done
for ((i = 0; i < (reps < 3 ? reps : 3); i++)); do
  rm -f "$work/calls/"N*
  run_case make_j1 "$work/calls" 0 "$make" -s -f "$work/Makefile.all" -j1
  rm -f "$work/calls/"N*
  run_case make_j4 "$work/calls" 0 "$make" -s -f "$work/Makefile.all" -j4
  rm -f "$work/calls/"N*
  run_case session "$work/calls" 0 "$dosbox" -conf "$work/calls.conf" -c 'CALL RUN50.BAT' -c exit
  [ "$(ls "$work/calls" | grep -c 'END$')" = 50 ] || { echo "the session made no 50 files" >&2; exit 1; }
done

# The batch: BATCH runs, 8 at a time.
one_run() {
  local n=$1 status=0
  (cd "$work/batch" && env HOME="$work/home" XDG_CACHE_HOME="$work/cache" TMPDIR=/tmp DOSRUN_VERBOSE=1 \
    DOSRUN_TIME_LIMIT=30 PATH=/usr/bin:/bin "$bin/dosrun" MARK.EXE "R$n" </dev/null \
    >/dev/null 2>"$work/logs/$n.err") || status=$?
  echo "$status" >"$work/logs/$n.status"
}
export -f one_run
export work bin
batch_start=$(now)
seq -f '%04g' 1 "$batch" | xargs -P 8 -I{} bash -c 'one_run {}'
batch_ms=$((($(now) - batch_start) / 1000000))
lost=0 hung=0 twice=0 cut=0
for ((i = 1; i <= batch; i++)); do
  n=$(printf '%04d' "$i")
  status=$(cat "$work/logs/$n.status")
  if grep -q 'did not end within' "$work/logs/$n.err"; then
    hung=$((hung + 1))
  elif [ "$status" = 3 ]; then
    twice=$((twice + 1))
  elif grep -q 'cut short' "$work/logs/$n.err"; then
    cut=$((cut + 1))
  elif [ "$status" != 0 ] || [ ! -e "$work/batch/R$n.END" ]; then
    lost=$((lost + 1))
  fi
done
again=$(cat "$work/logs/"*.err | grep -c 'started again' || true)
hangs=$(cat "$work/logs/"*.err | grep -c 'no START' || true)

median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN {print (r <= g ? "met" : "NOT met")}'; }
for name in bare early dosrun oblist busy slow make_j1 make_j4 session; do
  declare "m_$name=$(median "${times[$name]}")"
done
{
  echo "dosrun benchmark: $reps runs each (the 50 calls: $((reps < 3 ? reps : 3))), medians in ms"
  printf '| %-52s | %8s |\n' "run" "ms"
  printf '|%s|%s|\n' "------------------------------------------------------" "----------"
  printf '| %-52s | %8s |\n' \
    "bare dosbox -conf FILE -c STANDIN.EXE -c exit" "$m_bare" \
    "the same, ended early by the signal" "$m_early" \
    "dosrun STANDIN.EXE" "$m_dosrun" \
    "oblist q zt c y, ZLIB.EXE a DOS librarian" "$m_oblist" \
    "dosrun BUSY.EXE (2*10^7 countdown)" "$m_busy" \
    "bare dosbox, default cycles, BUSY.EXE" "$m_slow" \
    "50 DOS tool calls through dosrun, make -j1" "$m_make_j1" \
    "50 DOS tool calls through dosrun, make -j4" "$m_make_j4" \
    "the same 50 in one DOSBox session" "$m_session"
  r=$(ratio "$m_dosrun" "$m_bare")
  echo "dosrun / bare: ${r}x (goal 0.15x: $(verdict "$r" 0.15))"
  r=$(ratio "$m_dosrun" "$m_early")
  echo "dosrun / bare ended early: ${r}x (goal 1.2x: $(verdict "$r" 1.2))"
  r=$(ratio "$m_oblist" "$m_bare")
  echo "oblist with a DOS librarian / bare: ${r}x (goal 0.2x: $(verdict "$r" 0.2))"
  echo "busy at default cycles / under dosrun: $(ratio "$m_slow" "$m_busy")x"
  echo "batch: $batch dosrun runs, 8 at a time, in $batch_ms ms: $lost lost, $hung hung, $twice run twice," \
    "$cut cut short; $again started again ($hangs of them after a start that hung)"
} | tee ${out:+"$out"}
[ $((lost + hung + twice + cut)) = 0 ]
