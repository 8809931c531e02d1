#!/usr/bin/env bash
# Times OBLIST writing its response file for many object files in one
# directory against the least possible program that writes the same file
# (bench/bare_loop.c), side by side in one run, and records the peak memory
# of both.
#
# For each count the directory holds that many empty files N0000000.OBJ
# upward, some names that "*.OBJ" does not match, and an empty ZLIB.EXE so
# that "OBLIST bench zt x n" selects ZLIB and writes "$_ZT_$.RSP" for a new
# library BENCH.LIB.  The directory is made once, in a scratch directory,
# grown from one count to the next, and removed at the end.
#
# Each repetition runs both programs, in alternating order, each once for
# its wall time and once under /usr/bin/time -f %M for its peak resident
# memory (address-space randomisation off, where setarch can).  The table
# shows the median wall time and the smallest peak of each: the peak of the
# same program still moves between two values 128 KiB apart, as the kernel
# maps pages in groups, and the notes give that range.  The script fails only when a program fails or the
# two response files differ; the goals are reported, not enforced.
#
# Usage: bench/run.sh [--counts "2000 200000 2000000"] [--reps N]
#                     [--out FILE] [--work DIR] [--build DIR]
set -euo pipefail
export LC_ALL=C
unset LIB

counts="2000 200000 2000000"
reps=7
out=""
work_base="${TMPDIR:-/tmp}"
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --counts) counts=${2//,/ }; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --work) work_base=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    -h|--help) awk 'NR > 1 && !/^#/ {exit} NR > 1 {sub(/^# ?/, ""); print}' "$0"; exit 0 ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$reps" in ''|*[!0-9]*|0) echo "run.sh: --reps needs a positive number" >&2; exit 2 ;; esac
counts=$(printf '%s\n' $counts | sort -n -u | tr '\n' ' ')
for c in $counts; do
  case "$c" in *[!0-9]*) echo "run.sh: bad count $c" >&2; exit 2 ;; esac
done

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
"$cc" -O2 -o "$build/bare_loop" "$repo/bench/bare_loop.c"
"$cc" -O2 -o "$build/make_objects" "$repo/bench/make_objects.c"
oblist=$build/oblist
bare=$build/bare_loop

# Room: an inode per name, and two response files of about 17 bytes an
# object besides the directory itself.
largest=$(printf '%s\n' $counts | tail -1)
need_inodes=$((largest + largest / 100 + largest / 1000 + 100))
need_kib=$(((largest * 80) / 1024 + 1024))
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
cleanup() { cd /; echo "removing $work" >&2; rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
: > ZLIB.EXE
: > README.TXT
fs=$(findmnt -n -o FSTYPE -T "$work" 2>/dev/null || stat -f -c %T "$work")

scratch=$(mktemp -d)
trap 'cleanup; rm -rf "$scratch"' EXIT
memf=$scratch/mem
errf=$scratch/err

# Peak memory moves by some 10% from run to run with the address-space
# layout; with randomisation off it is the same every time.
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

# System-call counts of one run: directory reads, writes.
calls() {
  local log=$scratch/strace
  strace -f -c -o "$log" "$@" >/dev/null 2>&1 || true
  local d w
  d=$(awk '$NF == "getdents64" {print $4}' "$log")
  w=$(awk '$NF == "write" {print $4}' "$log")
  echo "${d:-0} ${w:-0}"
}

rows=()
notes=()
declare -A oblist_ms bare_ms oblist_kib
have=0
for count in $counts; do
  echo "making $count objects in $work" >&2
  "$build/make_objects" "$work" "$have" "$count"
  have=$count

  # Warm up both (directory and programs in the cache), then alternate.
  measure 2 "$oblist" bench zt x n
  measure 0 "$bare"
  o_t=(); b_t=(); o_m=(); b_m=()
  for ((r = 1; r <= reps; r++)); do
    if ((r % 2)); then order="oblist bare"; else order="bare oblist"; fi
    for who in $order; do
      if [ "$who" = oblist ]; then
        measure 2 "$oblist" bench zt x n; o_t+=("$elapsed_us"); o_m+=("$peak_kib")
      else
        measure 0 "$bare"; b_t+=("$elapsed_us"); b_m+=("$peak_kib")
      fi
    done
  done
  ot=$(median "${o_t[@]}"); bt=$(median "${b_t[@]}")
  om=$(least "${o_m[@]}"); bm=$(least "${b_m[@]}")
  om_max=$(most "${o_m[@]}"); bm_max=$(most "${b_m[@]}")
  oblist_ms[$count]=$ot; bare_ms[$count]=$bt; oblist_kib[$count]=$om

  # The same bytes from both.
  measure 2 "$oblist" bench zt x n
  measure 0 "$bare" BARE.RSP
  if ! cmp -s '$_ZT_$.RSP' BARE.RSP; then
    echo "run.sh: the response files of OBLIST and of the bare loop differ at $count objects" >&2
    exit 1
  fi
  bytes=$(stat -c %s BARE.RSP)
  rm -f BARE.RSP

  rows+=("| $(grouped "$count") | $(ms "$ot") | $(ms "$bt") | $(ratio "$ot" "$bt") | $om | $bm |")
  if command -v strace >/dev/null; then
    read -r od ow < <(calls "$oblist" bench zt x n)
    read -r bd bw < <(calls "$bare")
    notes+=("- $(grouped "$count") objects: response file $(grouped "$bytes") bytes, identical from both; peak memory over the repetitions OBLIST $om-$om_max KiB, bare loop $bm-$bm_max KiB; getdents64 calls OBLIST $od, bare loop $bd; write calls OBLIST $ow (console lines included), bare loop $bw.")
  else
    notes+=("- $(grouped "$count") objects: response file $(grouped "$bytes") bytes, identical from both; peak memory over the repetitions OBLIST $om-$om_max KiB, bare loop $bm-$bm_max KiB (strace not installed: no system-call counts).")
  fi
done

goal_lines=()
if [ -n "${oblist_ms[200000]:-}" ]; then
  r=$(ratio "${oblist_ms[200000]}" "${bare_ms[200000]}")
  verdict=$(awk -v r="$r" 'BEGIN {print (r <= 1.25) ? "met" : "missed"}')
  goal_lines+=("- Wall time at 200,000 objects: OBLIST / bare loop = $r (goal: at most 1.25): $verdict.")
fi
if [ -n "${oblist_kib[2000]:-}" ] && [ -n "${oblist_kib[2000000]:-}" ]; then
  r=$(ratio "${oblist_kib[2000000]}" "${oblist_kib[2000]}")
  verdict=$(awk -v r="$r" 'BEGIN {print (r >= 0.9 && r <= 1.1) ? "met" : "missed"}')
  goal_lines+=("- OBLIST peak memory at 2,000,000 objects / at 2,000 = $r (goal: within 10%): $verdict.")
fi

{
  echo "OBLIST response file, $reps repetitions per count: median wall time, smallest peak memory$([ ${#norand[@]} -gt 0 ] && echo ' (address-space randomisation off)'); $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, Linux $(uname -r), $fs file system."
  echo
  echo "| objects | OBLIST (ms) | bare loop (ms) | ratio | OBLIST peak (KiB) | bare loop peak (KiB) |"
  echo "|---:|---:|---:|---:|---:|---:|"
  printf '%s\n' "${rows[@]}"
  echo
  if [ "${#goal_lines[@]}" -gt 0 ]; then printf '%s\n' "${goal_lines[@]}"; fi
  printf '%s\n' "${notes[@]}"
} > "$scratch/table"
mkdir -p "$(dirname "$out")"
cp "$scratch/table" "$out"
cat "$scratch/table"
echo "(written to $out)" >&2
