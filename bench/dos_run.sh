#!/usr/bin/env bash
# Times OBLIST.COM writing its response file for many object files in one
# directory against BARELOOP.COM (bench/dos_bare_loop.cc), the least DOS
# program that writes the same file, both built with the DOS toolchain
# (cmake/msdos.cmake), in one DOSBox session at fixed cycles.
#
# The objects directory is mounted as C: (N0000000.OBJ upward, some names
# that "*.OBJ" does not match, an empty ZLIB.EXE, so that "OBLIST bench zt
# x n" selects ZLIB and writes "$_ZT_$.RSP" for a new library BENCH.LIB),
# the programs as E:, and a folder for marker files as D:.  The batch file
# runs the two programs in alternating order (OBLIST first, then BARELOOP
# first, and so on), REPS times each, with a marker file written before
# the first run and after every run; NULL.COM, a program that only ends,
# runs in between for the cost of a program start and a marker.
# bench/dos_clock.c, on the host, takes the time of each marker's creation,
# so a run's time is the gap between the markers around it.  At fixed
# cycles DOSBox executes that many instructions a millisecond and does the
# DOS calls themselves on the host, between them: the times are, in
# effect, the instructions each program executes.
#
# The table shows the median time of each program, their ratio, and the
# emulated cycles per object beyond the start (the median less NULL.COM's,
# times the cycles a millisecond, divided by the objects).  The script
# fails only when a program fails or the two response files differ.
#
# Usage: bench/dos_run.sh [--count N] [--reps N] [--cycles N]
#                         [--out FILE] [--work DIR] [--build DIR]
set -euo pipefail
export LC_ALL=C
unset LIB

count=2000
reps=9
cycles=3000
out=""
work_base="${TMPDIR:-/tmp}"
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --cycles) cycles=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --work) work_base=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    -h|--help) awk 'NR > 1 && !/^#/ {exit} NR > 1 {sub(/^# ?/, ""); print}' "$0"; exit 0 ;;
    *) echo "dos_run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
for v in "$count" "$reps" "$cycles"; do
  case "$v" in ''|*[!0-9]*|0) echo "dos_run.sh: --count, --reps and --cycles need positive numbers" >&2; exit 2 ;; esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${build:-$repo/build-dos-bench}
mkdir -p "$build"
build=$(cd "$build" && pwd)
out=${out:-$build/dos-bench-results.md}
case "$out" in /*) ;; *) out=$PWD/$out ;; esac
dosbox=$(command -v dosbox || true)
[ -n "$dosbox" ] || { echo "dos_run.sh: dosbox is missing (Debian package: dosbox)" >&2; exit 2; }
cc=${CC:-cc}

echo "building OBLIST.COM and BARELOOP.COM in $build" >&2
cmake -S "$repo" -B "$build" --toolchain "$repo/cmake/msdos.cmake" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target oblist_com bare_loop_com -j "$(nproc)" >/dev/null
mkdir -p "$build/host"
"$cc" -O2 -o "$build/host/dos_clock" "$repo/bench/dos_clock.c"
"$cc" -O2 -o "$build/host/make_objects" "$repo/bench/make_objects.c"

work=$(mktemp -d "$work_base/oblist-dos-bench.XXXXXX")
clock_pid=""
cleanup() {
  if [ -n "$clock_pid" ]; then kill "$clock_pid" 2>/dev/null || true; fi
  cd /
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/C" "$work/D" "$work/E"
cp "$build/OBLIST.COM" "$build/BARELOOP.COM" "$work/E/"
printf '\303' > "$work/E/NULL.COM"  # RET: back to the INT 20h at PSP:0
: > "$work/C/ZLIB.EXE"
: > "$work/C/README.TXT"
echo "making $count objects" >&2
"$build/host/make_objects" "$work/C" 0 "$count"

# The batch file: a marker before the first run and after each run; the
# exit statuses are checked after the marker, outside the timed gaps.
# Marker names are M0000.TXT upward; END.TXT ends the clock, BAD.TXT
# reports a failed run.
{
  echo "@ECHO OFF"
  echo "C:"
  m=0
  marker() { printf 'ECHO x >D:\\M%04d.TXT\n' "$m"; m=$((m + 1)); }
  # A run of each before the clock starts: the first program after
  # DOSBox's start runs at a different pace.
  echo 'E:\OBLIST bench zt x n >NUL'
  echo 'E:\BARELOOP >NUL'
  marker
  for ((r = 1; r <= reps; r++)); do
    if ((r % 2)); then order="oblist bare"; else order="bare oblist"; fi
    for who in $order null; do
      case $who in
        oblist)
          echo 'E:\OBLIST bench zt x n >NUL'; marker
          echo 'IF ERRORLEVEL 3 GOTO BAD'; echo 'IF NOT ERRORLEVEL 2 GOTO BAD' ;;
        bare)
          echo 'E:\BARELOOP >NUL'; marker
          echo 'IF ERRORLEVEL 1 GOTO BAD' ;;
        null)
          echo 'E:\NULL >NUL'; marker ;;
      esac
    done
  done
  echo 'GOTO END'
  echo ':BAD'
  echo 'ECHO x >D:\BAD.TXT'
  echo ':END'
  echo 'ECHO x >D:\END.TXT'
} | sed 's/$/\r/' > "$work/C/RUN.BAT"

cat > "$work/dosbox.conf" <<EOF
[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
core=normal
cputype=386
cycles=fixed $cycles
[mixer]
nosound=true
[autoexec]
mount c "$work/C"
mount d "$work/D"
mount e "$work/E"
c:
call RUN.BAT
exit
EOF

# Generous: 400 cycles an object for each run, four times over, and the
# start of DOSBox.
timeout_s=$((60 + reps * 3 * count * 400 * 4 / cycles / 1000))
"$build/host/dos_clock" "$work/D" "$timeout_s" > "$work/times" &
clock_pid=$!
for ((i = 0; i < 500; i++)); do
  grep -q '^ready$' "$work/times" 2>/dev/null && break
  sleep 0.01
done
grep -q '^ready$' "$work/times" || { echo "dos_run.sh: the marker clock did not start" >&2; exit 1; }
echo "running DOSBox at $cycles cycles, $reps repetitions" >&2
mkdir -p "$work/home"
HOME=$work/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout "$timeout_s" "$dosbox" -conf "$work/dosbox.conf" -noconsole > "$work/dosbox.log" 2>&1 || true
rc=0
wait "$clock_pid" || rc=$?
clock_pid=""
if [ -e "$work/D/BAD.TXT" ]; then
  echo "dos_run.sh: a program in DOSBox ended with an unexpected status" >&2
  exit 1
fi
if [ "$rc" -ne 0 ] || ! grep -qi '^END.TXT ' "$work/times"; then
  echo "dos_run.sh: DOSBox did not finish the batch file (log: $(tail -3 "$work/dosbox.log"))" >&2
  exit 1
fi
if ! cmp -s "$work/C/\$_ZT_\$.RSP" "$work/C/BARE.RSP"; then
  echo "dos_run.sh: the response files of OBLIST.COM and of BARELOOP.COM differ" >&2
  exit 1
fi
bytes=$(stat -c %s "$work/C/BARE.RSP")

# The gaps: marker k+1 less marker k is the run that came between them,
# in the order the batch file ran them.
mapfile -t order < <(for ((r = 1; r <= reps; r++)); do
  if ((r % 2)); then printf '%s\n' oblist bare null; else printf '%s\n' bare oblist null; fi
done)
mapfile -t stamps < <(awk 'toupper($1) ~ /^M[0-9]+\.TXT$/ {print $2}' "$work/times")
if [ "${#stamps[@]}" -ne $((${#order[@]} + 1)) ]; then
  echo "dos_run.sh: ${#stamps[@]} markers seen, $((${#order[@]} + 1)) expected" >&2
  exit 1
fi
o_t=(); b_t=(); n_t=()
for ((i = 0; i < ${#order[@]}; i++)); do
  gap=$((stamps[i + 1] - stamps[i]))
  case ${order[i]} in
    oblist) o_t+=("$gap") ;;
    bare) b_t+=("$gap") ;;
    null) n_t+=("$gap") ;;
  esac
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }
ms() { awk -v us="$1" 'BEGIN {printf "%.1f", us / 1000}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
per_object() { awk -v us="$1" -v n="$2" -v c="$cycles" -v k="$count" 'BEGIN {v = (us - n) / 1000 * c / k; printf "%.0f", v < 0 ? 0 : v}'; }
grouped() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }
range() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.1f-%.1f", lo / 1000, hi / 1000}'; }
ot=$(median "${o_t[@]}"); bt=$(median "${b_t[@]}"); nt=$(median "${n_t[@]}")
r=$(ratio "$ot" "$bt")
size=$(stat -c %s "$build/OBLIST.COM")

{
  echo "OBLIST.COM response file in DOSBox $("$dosbox" -version 2>/dev/null | awk '/version/ {print $3; exit}' | tr -d ,) (core normal, fixed $cycles cycles a millisecond), $reps repetitions: median times; $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo
  echo "| objects | OBLIST.COM (ms) | BARELOOP.COM (ms) | ratio | OBLIST.COM cycles/object | BARELOOP.COM cycles/object |"
  echo "|---:|---:|---:|---:|---:|---:|"
  echo "| $(grouped "$count") | $(ms "$ot") | $(ms "$bt") | $r | $(per_object "$ot" "$nt") | $(per_object "$bt" "$nt") |"
  echo
  if [ "$count" -eq 2000 ]; then
    verdict=$(awk -v r="$r" 'BEGIN {print (r <= 1.10) ? "met" : "missed"}')
    echo "- Time at 2,000 objects: OBLIST.COM / BARELOOP.COM = $r (goal: at most 1.10): $verdict."
  fi
  echo "- Response file $(grouped "$bytes") bytes, identical from both; OBLIST.COM is $(grouped "$size") bytes."
  echo "- Ranges over the repetitions: OBLIST.COM $(range "${o_t[@]}") ms, BARELOOP.COM $(range "${b_t[@]}") ms; NULL.COM (a start and a marker) $(ms "$nt") ms."
} > "$work/table"
mkdir -p "$(dirname "$out")"
cp "$work/table" "$out"
cat "$work/table"
echo "(written to $out)" >&2
