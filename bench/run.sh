#!/usr/bin/env bash
# Times OBLIST writing its response file for many object files in one
# directory against three yardsticks that write the same entries: the bare
# loop (bench/bare_loop.c: readdir, a 64 KiB buffer, the entries in
# directory order), the bare loop with the sort (bench/sorted_loop.cc: the
# same loop keeping the names, then OBLIST's sort, so its file is OBLIST's
# byte for byte) and the floor (bench/floor.c: getdents64 straight into a
# 1 MiB buffer, no name copied, directory order), side by side in one run,
# and records the peak memory of each.
#
# Cases:
# - objects: for each count, a directory of that many empty files
#   N0000000.OBJ upward, some names that "*.OBJ" does not match, and an
#   empty ZLIB.EXE, so that "OBLIST bench zt x n" selects ZLIB and writes
#   "$_ZT_$.RSP" for a new library BENCH.LIB.  Grown from one count to the
#   next.
# - missing: "OBLIST qvmztcab zt x n" over --missing objects (8,000): a new
#   library of eight letters, whose case-blind lookup has 2,048 spellings
#   to rule out.
# - emptied: a directory that held --emptied entries (300,000), all deleted
#   but 2,000 objects, so that its size says far more entries than it
#   holds: "OBLIST qvmztcab zt x n" and "OBLIST nosuchdirectoryx\qvm zt x n"
#   (a missing directory of sixteen letters in the library name).
#
# Each repetition (three times as many for cases of fewer than 20,000
# objects) runs the programs in turn, in rotating order, each once
# for its wall time and once under /usr/bin/time -f %M for its peak
# resident memory (address-space randomisation off, where setarch can).
# The tables show median wall times and median peaks; the notes give
# OBLIST's time over the bare loop's round by round (the two ran side by
# side in each round, so the machine's drift between rounds cancels), its
# median and its spread, as the goals sit within that.  The script fails
# only when a program fails or the response files differ; the goals are
# reported, not enforced.
#
# Usage: bench/run.sh [--counts "2000 200000 2000000"] [--reps N]
#                     [--missing N] [--emptied N]
#                     [--out FILE] [--work DIR] [--build DIR]
#        (--missing 0 or --emptied 0 leaves that case out)
set -euo pipefail
export LC_ALL=C
unset LIB

counts="2000 200000 2000000"
reps=7
missing=8000
emptied=300000
out=""
work_base="${TMPDIR:-/tmp}"
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --counts) counts=${2//,/ }; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --missing) missing=$2; shift 2 ;;
    --emptied) emptied=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --work) work_base=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    -h|--help) awk 'NR > 1 && !/^#/ {exit} NR > 1 {sub(/^# ?/, ""); print}' "$0"; exit 0 ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$reps" in ''|*[!0-9]*|0) echo "run.sh: --reps needs a positive number" >&2; exit 2 ;; esac
for v in "$missing" "$emptied"; do
  case "$v" in ''|*[!0-9]*) echo "run.sh: --missing and --emptied need a number" >&2; exit 2 ;; esac
done
counts=$(printf '%s\n' $counts | sort -n -u | tr '\n' ' ')
for c in $counts; do
  case "$c" in *[!0-9]*) echo "run.sh: bad count $c" >&2; exit 2 ;; esac
done
kept=2000  # objects left in the emptied directory
if [ "$emptied" -gt 0 ] && [ "$emptied" -lt "$kept" ]; then
  echo "run.sh: --emptied needs at least $kept" >&2
  exit 2
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${build:-$repo/build-bench}
mkdir -p "$build"
build=$(cd "$build" && pwd)
out=${out:-$build/bench-results.md}
case "$out" in /*) ;; *) out=$PWD/$out ;; esac
[ -x /usr/bin/time ] || { echo "run.sh: /usr/bin/time is missing (Debian package: time)" >&2; exit 2; }
cc=${CC:-cc}

echo "building OBLIST (Release) and the helpers in $build" >&2
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target oblist -j "$(nproc)" >/dev/null
for helper in bare_loop floor make_objects; do
  "$cc" -O2 -o "$build/$helper" "$repo/bench/$helper.c"
done
"${CXX:-c++}" -std=c++17 -O2 -I"$repo" -o "$build/sorted_loop" "$repo/bench/sorted_loop.cc" "$repo/dos/dos_order.cc" "$repo/text/text.cc"
oblist=$build/oblist

# Room: an inode per name, and three response files of about 17 bytes an
# object besides the directories themselves.
largest=$(printf '%s\n' $counts | tail -1)
largest=${largest:-0}
[ "$missing" -gt "$largest" ] && largest=$missing
[ "$emptied" -gt "$largest" ] && largest=$emptied
need_inodes=$((largest + largest / 100 + largest / 1000 + missing + kept + 100))
need_kib=$(((largest * 100) / 1024 + 1024))
mkdir -p "$work_base"
free_inodes=$(df -P -i "$work_base" | awk 'NR==2 {print $4}')
free_kib=$(df -P -k "$work_base" | awk 'NR==2 {print $4}')
if [[ "$free_inodes" =~ ^[0-9]+$ ]] && [ "$free_inodes" -lt "$need_inodes" ]; then
  echo "run.sh: $work_base has $free_inodes free inodes, $need_inodes needed (--work DIR elsewhere)" >&2
  exit 2
fi
if [ "$free_kib" -lt "$need_kib" ]; then
  echo "run.sh: $work_base has $free_kib KiB free, $need_kib KiB needed (--work DIR elsewhere)" >&2
  exit 2
fi

work=$(mktemp -d "$work_base/oblist-bench.XXXXXX")
scratch=$(mktemp -d)
cleanup() {
  cd /
  echo "removing $work" >&2
  rm -rf "$work" "$scratch"
}
trap cleanup EXIT
fs=$(findmnt -n -o FSTYPE -T "$work" 2>/dev/null | head -1 || true)
fs=${fs:-$(stat -f -c %T "$work")}
memf=$scratch/mem
errf=$scratch/err

# A directory for a case: ZLIB.EXE, a README and the objects.
make_case_dir() {
  mkdir -p "$1"
  : > "$1/ZLIB.EXE"
  : > "$1/README.TXT"
}

# Peak memory moves from run to run with the address-space layout; with
# randomisation off it moves less.
norand=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norand=(setarch "$(uname -m)" -R); fi

fail() {
  echo "run.sh: $1 exited with $2, expected $3:" >&2
  cat "$errf" >&2
  exit 1
}

# One run of a command for its wall time (sets elapsed_us), then one under
# /usr/bin/time for its peak memory (sets peak_kib); either fails when the
# exit status is not the expected one.
measure() {
  local expect=$1; shift
  local t0 t1 rc=0
  t0=$EPOCHREALTIME
  "$@" >/dev/null 2>"$errf" || rc=$?
  t1=$EPOCHREALTIME
  [ "$rc" -eq "$expect" ] || fail "$*" "$rc" "$expect"
  elapsed_us=$((${t1/[.,]/} - ${t0/[.,]/}))
  "${norand[@]}" /usr/bin/time -f %M -o "$memf" "$@" >/dev/null 2>"$errf" || rc=$?
  [ "$rc" -eq "$expect" ] || fail "$*" "$rc" "$expect"
  peak_kib=$(tail -1 "$memf")
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }
least() { printf '%s\n' "$@" | sort -n | head -1; }
most() { printf '%s\n' "$@" | sort -n | tail -1; }
ms() { awk -v us="$1" 'BEGIN {printf "%.1f", us / 1000}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
grouped() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }

# System-call counts of one run: "stats getdents64 writes".
calls() {
  local log=$scratch/strace
  strace -f -c -o "$log" "$@" >/dev/null 2>&1 || true
  awk '$NF ~ /^(newfstatat|fstatat64|stat|lstat|fstat|statx)$/ {s += $4}
       $NF == "getdents64" {d += $4} $NF == "write" {w += $4}
       END {print s + 0, d + 0, w + 0}' "$log"
}

# One case in the current directory: OBLIST with the arguments given, the
# bare loop, the sorted loop and the floor for library NAME, REPS times
# each in rotating order.  Sets t_oblist t_bare t_sorted t_floor (median
# us), m_oblist m_bare m_sorted m_floor (median KiB), the peak ranges,
# bytes and, with strace, the calls.
run_case() {
  local name=$1 case_reps=$2; shift 2
  local args=("$@")
  local o_t=() b_t=() s_t=() f_t=() o_m=() b_m=() s_m=() f_m=() r who
  # Warm up (directory and programs in the cache).
  measure 2 "$oblist" "${args[@]}"
  measure 0 "$build/bare_loop" BARE.RSP "$name"
  measure 0 "$build/sorted_loop" SORTED.RSP "$name"
  measure 0 "$build/floor" FLOOR.RSP "$name"
  for ((r = 0; r < case_reps; r++)); do
    case $((r % 4)) in
      0) order="oblist bare sorted floor" ;;
      1) order="bare sorted floor oblist" ;;
      2) order="sorted floor oblist bare" ;;
      *) order="floor oblist bare sorted" ;;
    esac
    for who in $order; do
      case $who in
        oblist) measure 2 "$oblist" "${args[@]}"; o_t+=("$elapsed_us"); o_m+=("$peak_kib") ;;
        bare) measure 0 "$build/bare_loop" BARE.RSP "$name"; b_t+=("$elapsed_us"); b_m+=("$peak_kib") ;;
        sorted) measure 0 "$build/sorted_loop" SORTED.RSP "$name"; s_t+=("$elapsed_us"); s_m+=("$peak_kib") ;;
        floor) measure 0 "$build/floor" FLOOR.RSP "$name"; f_t+=("$elapsed_us"); f_m+=("$peak_kib") ;;
      esac
    done
  done
  t_oblist=$(median "${o_t[@]}"); t_bare=$(median "${b_t[@]}"); t_sorted=$(median "${s_t[@]}")
  t_floor=$(median "${f_t[@]}")
  m_oblist=$(median "${o_m[@]}"); m_bare=$(median "${b_m[@]}"); m_sorted=$(median "${s_m[@]}")
  m_floor=$(median "${f_m[@]}")
  # The ratio round by round: OBLIST's time over the bare loop's of the
  # same round, which ran next to it, so that the machine's drift between
  # rounds cancels; its median and its spread.
  local pairs=()
  for ((r = 0; r < case_reps; r++)); do pairs+=("$(awk -v a="${o_t[r]}" -v b="${b_t[r]}" 'BEGIN {printf "%.3f", a / b}')"); done
  paired="median $(printf '%s\n' "${pairs[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'), from $(least "${pairs[@]}" | awk '{printf "%.2f", $1}') to $(most "${pairs[@]}" | awk '{printf "%.2f", $1}')"
  max_oblist=$(most "${o_m[@]}")
  range_oblist="$(least "${o_m[@]}")-$(most "${o_m[@]}")"
  range_bare="$(least "${b_m[@]}")-$(most "${b_m[@]}")"
  # OBLIST's file is the sorted loop's byte for byte; the unsorted
  # yardsticks hold the same lines in another order.
  if ! cmp -s '$_ZT_$.RSP' SORTED.RSP; then
    echo "run.sh: the response files of OBLIST and the sorted loop differ in $PWD" >&2
    exit 1
  fi
  if ! cmp -s <(sort SORTED.RSP) <(sort BARE.RSP) || ! cmp -s <(sort BARE.RSP) <(sort FLOOR.RSP); then
    echo "run.sh: the response files of the bare loop and the floor hold other lines than OBLIST's in $PWD" >&2
    exit 1
  fi
  bytes=$(stat -c %s BARE.RSP)
  calls_oblist=""
  if command -v strace >/dev/null; then
    read -r c_stat c_dents c_write < <(calls "$oblist" "${args[@]}")
    read -r b_stat b_dents b_write < <(calls "$build/bare_loop" BARE.RSP "$name")
    calls_oblist="stat calls $c_stat, getdents64 $c_dents (bare loop $b_dents), write $c_write (console lines included; bare loop $b_write)"
  fi
  rm -f BARE.RSP SORTED.RSP FLOOR.RSP
}

# Runs of a few milliseconds move most with the machine's other work:
# cases of fewer than 20,000 objects get three times the repetitions.
reps_for() { if [ "$1" -lt 20000 ]; then echo $((reps * 3)); else echo "$reps"; fi; }

rows=()
notes=()
lookup_rows=()
declare -A t_o t_b m_o mx_o
goal_lines=()
verdict() { awk -v r="$1" -v g="$2" 'BEGIN {print (r <= g) ? "met" : "missed"}'; }

if [ -n "$counts" ]; then
  make_case_dir "$work/objects"
  cd "$work/objects"
  have=0
  for count in $counts; do
    echo "making $count objects" >&2
    "$build/make_objects" . "$have" "$count"
    have=$count
    run_case BENCH "$(reps_for "$count")" bench zt x n
    m_b_first=${m_b_first:-$m_bare}
    t_o[$count]=$t_oblist; t_b[$count]=$t_bare; m_o[$count]=$m_oblist; mx_o[$count]=$max_oblist
    rows+=("| $(grouped "$count") | $(ms "$t_oblist") | $(ms "$t_bare") | $(ms "$t_sorted") | $(ms "$t_floor") | $(ratio "$t_oblist" "$t_bare") | $(ratio "$t_oblist" "$t_sorted") | $m_oblist | $m_bare | $m_sorted | $m_floor |")
    notes+=("- $(grouped "$count") objects: OBLIST / bare loop round by round $paired; response file $(grouped "$bytes") bytes, OBLIST's and the sorted loop's identical, the others' the same lines; peaks over the repetitions OBLIST $range_oblist KiB, bare loop $range_bare KiB${calls_oblist:+; OBLIST }$calls_oblist.")
  done
fi

# A case of the lookups table: label, directory, library name, objects,
# OBLIST's arguments.
lookup_case() {
  local label=$1 dir=$2 name=$3 objects=$4; shift 4
  cd "$dir"
  run_case "$name" "$(reps_for "$objects")" "$@"
  lookup_rows+=("| $label | $(ms "$t_oblist") | $(ms "$t_bare") | $(ms "$t_sorted") | $(ms "$t_floor") | $(ratio "$t_oblist" "$t_bare") | $(ratio "$t_oblist" "$t_sorted") |")
  notes+=("- $label: OBLIST / bare loop round by round $paired${calls_oblist:+; OBLIST }$calls_oblist.")
}

if [ "$missing" -gt 0 ]; then
  echo "making $missing objects for the missing library" >&2
  make_case_dir "$work/missing"
  "$build/make_objects" "$work/missing" 0 "$missing"
  lookup_case "$(grouped "$missing") objects, new library \`qvmztcab\`" "$work/missing" QVMZTCAB "$missing" qvmztcab zt x n
  r=$(ratio "$t_oblist" "$t_bare")
  goal_lines+=("- Wall time at $(grouped "$missing") objects with the new library \`qvmztcab\`: OBLIST / bare loop = $r (goal at 8,000: at most 1.20): $(verdict "$r" 1.20).")
fi

if [ "$emptied" -gt 0 ]; then
  echo "making $emptied entries and deleting all but $kept objects" >&2
  make_case_dir "$work/emptied"
  "$build/make_objects" "$work/emptied" 0 "$emptied"
  find "$work/emptied" -name 'N*' ! -name 'N000[01]*.OBJ' -delete
  find "$work/emptied" -name 'N000[01]*.OBJ' | wc -l | grep -qx "$kept" ||
    { echo "run.sh: the emptied directory does not hold $kept objects" >&2; exit 1; }
  size=$(stat -c %s "$work/emptied")
  notes+=("- The emptied directory held $(grouped "$emptied") entries; with $(grouped "$kept") objects left it is $(grouped "$size") bytes.")
  lookup_case "emptied, new library \`qvmztcab\`" "$work/emptied" QVMZTCAB "$kept" qvmztcab zt x n
  r1=$(ratio "$t_oblist" "$t_bare")
  lookup_case "emptied, \`nosuchdirectoryx\\qvm\`" "$work/emptied" 'NOSUCHDIRECTORYX\QVM' "$kept" 'nosuchdirectoryx\qvm' zt x n
  r2=$(ratio "$t_oblist" "$t_bare")
  goal_lines+=("- In the emptied directory OBLIST / bare loop = $r1 and $r2: a case-blind miss costs no more than one more pass when at most 2.00 (the bare loop is one pass and a process start): $(verdict "$r1" 2.0), $(verdict "$r2" 2.0).")
fi

if [ -n "${t_o[2000]:-}" ]; then
  r=$(ratio "${t_o[2000]}" "${t_b[2000]}")
  goal_lines+=("- Wall time at 2,000 objects: OBLIST / bare loop = $r (goal: at most 1.30): $(verdict "$r" 1.30).")
fi
if [ -n "${t_o[200000]:-}" ]; then
  r=$(ratio "${t_o[200000]}" "${t_b[200000]}")
  goal_lines+=("- Wall time at 200,000 objects: OBLIST / bare loop = $r (goal: at most 1.25): $(verdict "$r" 1.25).")
fi
if [ -n "${t_o[2000000]:-}" ]; then
  r=$(ratio "${t_o[2000000]}" "${t_b[2000000]}")
  goal_lines+=("- Wall time at 2,000,000 objects: OBLIST / bare loop = $r (goal: at most 1.30): $(verdict "$r" 1.30).")
fi
# OBLIST keeps the listing of the directory it reads: its peak may be
# 1.5 MiB plus 24 bytes and the name's bytes (12: N0000000.OBJ) per entry
# above the bare loop's, which keeps nothing.  The largest peak of the
# repetitions is judged.
for c in $counts; do
  allowed=$((m_b_first + 1536 + (c + 3) * 36 / 1024))
  goal_lines+=("- OBLIST's largest peak at $(grouped "$c") objects: ${mx_o[$c]} KiB (goal: at most the bare loop's $m_b_first KiB + 1,536 KiB + 36 bytes an entry = $allowed KiB): $( [ "${mx_o[$c]}" -le "$allowed" ] && echo met || echo missed).")
done

{
  echo "OBLIST response file, $reps repetitions per case ($((reps * 3)) below 20,000 objects): median wall time and median peak memory$([ ${#norand[@]} -gt 0 ] && echo ' (address-space randomisation off)'); $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, Linux $(uname -r), $fs file system."
  echo
  if [ "${#rows[@]}" -gt 0 ]; then
    echo "| objects | OBLIST (ms) | bare loop (ms) | bare loop + sort (ms) | floor (ms) | OBLIST / bare | OBLIST / bare + sort | OBLIST peak (KiB) | bare loop peak (KiB) | bare loop + sort peak (KiB) | floor peak (KiB) |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    printf '%s\n' "${rows[@]}"
    echo
  fi
  if [ "${#lookup_rows[@]}" -gt 0 ]; then
    echo "| lookup case | OBLIST (ms) | bare loop (ms) | bare loop + sort (ms) | floor (ms) | OBLIST / bare | OBLIST / bare + sort |"
    echo "|---|---:|---:|---:|---:|---:|---:|"
    printf '%s\n' "${lookup_rows[@]}"
    echo
  fi
  if [ "${#goal_lines[@]}" -gt 0 ]; then printf '%s\n' "${goal_lines[@]}"; fi
  printf '%s\n' "${notes[@]}"
} > "$scratch/table"
mkdir -p "$(dirname "$out")"
cp "$scratch/table" "$out"
cat "$scratch/table"
echo "(written to $out)" >&2
