# Every fuzz target for a bounded number of inputs from its seed corpus
# (clang, libFuzzer, address and undefined-behaviour sanitizers).
set -euo pipefail
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"
ctest --preset fuzz
