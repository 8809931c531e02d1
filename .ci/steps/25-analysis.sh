# The format check, then static analysis of the program's own sources:
# clang-tidy (checks in .clang-tidy) for the POSIX and the DOS build, and
# cppcheck.
set -euo pipefail
jobs=$(nproc)

echo "clang-format"
git ls-files '*.cc' '*.h' '*.c' | xargs clang-format --dry-run --Werror
cmake -S . -B build-analysis -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake -S . -B build-analysis-dos --toolchain cmake/msdos.cmake -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

core=$(git ls-files 'text/*.cc' 'report/*.cc' 'driver/*.cc' 'select/*.cc' 'libname/*.cc' 'response/*.cc' \
  'launch/*.cc' 'dos/*.cc' \
  | grep -v '_test\.cc$' | grep -v '^dos/posix/\|^dos/msdos/')
posix=$(git ls-files 'dos/posix/*.cc' 'examples/librarian/*.cc' | grep -v '_test\.cc$')
msdos=$(git ls-files 'dos/msdos/*.cc' | grep -v '_test\.cc$')

echo "clang-tidy: POSIX build"
printf '%s\n' $core $posix | xargs -P "$jobs" -n 1 clang-tidy -p build-analysis --quiet
echo "clang-tidy: DOS build"
printf '%s\n' $core $msdos | xargs -P "$jobs" -n 1 clang-tidy -p build-analysis-dos --quiet

echo "cppcheck"
# useStlAlgorithm: the core is freestanding and has no <algorithm>.
cppcheck --enable=warning,style,performance,portability --std=c++17 --inline-suppr --quiet \
  --error-exitcode=1 --suppress=useStlAlgorithm -I . -I dos/posix $core $posix
# unusedStructMember: the DOS parameter blocks are read by DOS, not by us.
cppcheck --enable=warning,style,performance,portability --std=c++17 --inline-suppr --quiet \
  --error-exitcode=1 --suppress=useStlAlgorithm --suppress=unusedStructMember -I . -I dos/msdos $msdos
echo "analysis: clean"
