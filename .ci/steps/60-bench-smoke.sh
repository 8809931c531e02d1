# Smoke run of the benchmarks on a small count: the whole-program benchmark
# (it fails when a program fails or the two response files differ; its
# times are not judged), then the micro-benchmarks, built and run briefly.
set -euo pipefail
bash bench/run.sh --counts 2000 --reps 3 --build build-bench
cmake -S . -B build-micro -DCMAKE_BUILD_TYPE=Release -DOBLIST_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-micro --target oblist_micro_bench -j "$(nproc)" >/dev/null
build-micro/bench/oblist_micro_bench --benchmark_min_time=0.01 \
  --benchmark_filter='name_matches|find_in_dirs/.*/(1|16)$|case_blind_lookup/.*/(100|2000)$'
