# Both compilers, warnings as errors.
set -euo pipefail
for compiler in g++ clang++; do
  dir=build-warnings-${compiler}
  CXX=$compiler cmake -S . -B "$dir" -DOBLIST_WERROR=ON >/dev/null
  cmake --build "$dir" -j "$(nproc)"
done
