# The format check, then static analysis of the program's own sources:
# clang-tidy (checks in .clang-tidy) for the POSIX, the DOS and the Windows
# build, and cppcheck.
set -euo pipefail
jobs=$(nproc)

echo "clang-format"
git ls-files '*.cc' '*.h' '*.c' | xargs clang-format --dry-run --Werror
cmake -S . -B build-analysis -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake -S . -B build-analysis-dos --toolchain cmake/msdos.cmake -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake -S . -B build-analysis-win --toolchain cmake/mingw-w64.cmake -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

core=$(git ls-files 'text/*.cc' 'report/*.cc' 'driver/*.cc' 'select/*.cc' 'libname/*.cc' 'response/*.cc' \
  'launch/*.cc' 'dos/*.cc' \
  | grep -v '_test\.cc$' | grep -v '^dos/posix/\|^dos/msdos/\|^dos/win32/')
posix=$(git ls-files 'dos/posix/*.cc' 'examples/librarian/*.cc' | grep -v '_test\.cc$')
msdos=$(git ls-files 'dos/msdos/*.cc' | grep -v '_test\.cc$')
win32=$(git ls-files 'dos/win32/*.cc')

echo "clang-tidy: POSIX build"
printf '%s\n' $core $posix | xargs -P "$jobs" -n 1 clang-tidy -p build-analysis --quiet
echo "clang-tidy: DOS build"
printf '%s\n' $core $msdos | xargs -P "$jobs" -n 1 clang-tidy -p build-analysis-dos --quiet

echo "clang-tidy: Windows build"
printf '%s\n' $core $win32 | xargs -P "$jobs" -n 1 clang-tidy -p build-analysis-win --quiet

echo "cppcheck"
# useStlAlgorithm: the core is freestanding and has no <algorithm>.
cppcheck --enable=warning,style,performance,portability --std=c++17 --inline-suppr --quiet \
  --error-exitcode=1 --suppress=useStlAlgorithm -I . -I dos/posix $core $posix
# unusedStructMember: the DOS parameter blocks are read by DOS, not by us.
cppcheck --enable=warning,style,performance,portability --std=c++17 --inline-suppr --quiet \
  --error-exitcode=1 --suppress=useStlAlgorithm --suppress=unusedStructMember -I . -I dos/msdos $msdos
cppcheck --enable=warning,style,performance,portability --std=c++17 --inline-suppr --quiet \
  --error-exitcode=1 --suppress=useStlAlgorithm -I . -I dos/win32 $win32 tests/windows/standin.cc \
  tests/windows/runner.cc
echo "analysis: clean"
