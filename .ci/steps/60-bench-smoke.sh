# Smoke run of the benchmarks on small counts: the whole-program benchmark
# with its lookup cases (it fails when a program fails or the response
# files differ; its times are not judged), the DOS benchmark in DOSBox,
# the dosrun benchmark once with a batch of 16 runs (it fails when a run
# fails, is lost, hangs, runs twice or is cut short), then the
# micro-benchmarks, built and run briefly.
set -euo pipefail
bash bench/run.sh --counts 2000 --reps 3 --missing 8000 --emptied 20000 --build build-bench
bash bench/dos_run.sh --count 500 --reps 3 --build build-dos-bench
bash bench/dosrun_bench.sh --reps 1 --batch 16 --build build-bench
cmake -S . -B build-micro -DCMAKE_BUILD_TYPE=Release -DOBLIST_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-micro --target oblist_micro_bench -j "$(nproc)" >/dev/null
build-micro/bench/oblist_micro_bench --benchmark_min_time=0.01 \
  --benchmark_filter='name_matches|find_in_dirs/.*/(1|16)$|case_blind_lookup/.*/(100|2000)$|sort.*/8000$'
