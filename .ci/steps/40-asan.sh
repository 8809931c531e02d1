# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), the DOS build's own tests and the fuzz targets excepted.
set -euo pipefail
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)"
