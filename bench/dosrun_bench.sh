#!/usr/bin/env bash
# Times dosrun against a bare DOSBox run of the same DOS program, side by
# side in one run:
#   bare     dosbox -conf FILE -c STANDIN.EXE -c exit, FILE holding the
#            settings dosrun writes (headless, no sound, dynamic core,
#            fixed 1000000 cycles) and the mount of the program's folder;
#   dosrun   dosrun STANDIN.EXE (its private folder, configuration,
#            launcher, result and output files, the copy of the output);
#   busy     dosrun on the stand-in counting down 2*10^7 times, the CPU
#            speed dosrun runs DOS programs at;
#   slow     the same count in a bare DOSBox at its default cycles (auto,
#            3000 cycles a millisecond in real mode).
# The stand-in is tests/dosrun/standin_exe.cc (STANDIN.EXE of the DOS
# build).  Each is run REPS times, alternating; the table shows the
# medians and dosrun's overhead over the bare run.  The script fails only
# when a run fails.
#
# Usage: bench/dosrun_bench.sh [--reps N] [--build DIR] [--dos-build DIR] [--out FILE]
set -euo pipefail
export LC_ALL=C
reps=7
build=build
dos_build=""
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --reps) reps=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --dos-build) dos_build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: $0 [--reps N] [--build DIR] [--dos-build DIR] [--out FILE]" >&2; exit 2 ;;
  esac
done
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
[ -n "$dos_build" ] || dos_build=$build/build-dos
if [ ! -x "$build/dosrun" ]; then
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" --target dosrun -j4 >/dev/null
fi
if [ ! -f "$dos_build/STANDIN.EXE" ]; then
  cmake -S . -B "$dos_build" --toolchain cmake/msdos.cmake >/dev/null
  cmake --build "$dos_build" --target standin_exe -j4 >/dev/null
fi
dosbox=${OBLIST_DOSBOX:-$(command -v dosbox || true)}
[ -n "$dosbox" ] || { echo "dosbox not found" >&2; exit 1; }
dosrun=$(cd "$build" && pwd)/dosrun

work=$(mktemp -d /tmp/DBXXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/home"
# The stand-in, patched: exit code 0 ('x'), or a count of 20 ('b').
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
printf '%s\n[dosbox]\nmemsize=16\n[cpu]\ncore=dynamic\ncycles=fixed 1000000\n[autoexec]\nmount c %s\nc:\n' \
  "$settings" "$work/run" >"$work/fast.conf"
printf '%s\n[autoexec]\nmount c %s\nc:\n' "$settings" "$work/run" >"$work/slow.conf"

now() { date +%s%N; }
declare -A times
run_case() {
  local name=$1 start end
  shift
  start=$(now)
  (cd "$work/run" && env HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TMPDIR=/tmp "$@" \
    </dev/null >"$work/out.txt" 2>&1) || { echo "$name failed:"; cat "$work/out.txt"; exit 1; } >&2
  end=$(now)
  times[$name]+="$(((end - start) / 1000000)) "
}
for ((i = 0; i < reps; i++)); do
  run_case bare "$dosbox" -conf "$work/fast.conf" -c 'STANDIN.EXE' -c exit
  run_case dosrun "$dosrun" STANDIN.EXE
  run_case busy "$dosrun" BUSY.EXE
  run_case slow "$dosbox" -conf "$work/slow.conf" -c 'BUSY.EXE' -c exit
done
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
bare=$(median "${times[bare]}")
runner=$(median "${times[dosrun]}")
busy=$(median "${times[busy]}")
slow=$(median "${times[slow]}")
{
  echo "dosrun benchmark: $reps runs each, medians in ms"
  printf '| %-46s | %8s |\n' "run" "ms"
  printf '|%s|%s|\n' "------------------------------------------------" "----------"
  printf '| %-46s | %8s |\n' "bare dosbox -conf FILE -c STANDIN.EXE -c exit" "$bare" \
    "dosrun STANDIN.EXE" "$runner" "dosrun's overhead" "$((runner - bare))" \
    "dosrun BUSY.EXE (2*10^7 countdown)" "$busy" "bare dosbox, default cycles, BUSY.EXE" "$slow"
  echo "busy at default cycles / under dosrun: $(awk -v a="$slow" -v b="$busy" 'BEGIN {printf "%.1f", a / b}')x"
} | tee ${out:+"$out"}
