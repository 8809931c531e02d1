# The format check, then static analysis of the program's own sources:
# clang-tidy (checks in .clang-tidy) for the POSIX build with dosrun (its
# DOS launcher aside), the DOS and the Windows build, and cppcheck.
set -euo pipefail
jobs=$(nproc)

echo "clang-format"
git ls-files '*.cc' '*.h' '*.c' | xargs clang-format --dry-run --Werror
cmake -S . -B build-analysis -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake -S . -B build-analysis-dos --toolchain cmake/msdos.cmake -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake -S . -B build-analysis-win --toolchain cmake/mingw-w64.cmake -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

core=$(git ls-files 'text/*.cc' 'report/*.cc' 'driver/*.cc' 'select/*.cc' 'libname/*.cc' 'response/*.cc' \
  'launch/*.cc' 'dialect/*.cc' 'dos/*.cc' \
  | grep -v '_test\.cc$' | grep -v '^dos/posix/\|^dos/msdos/\|^dos/win32/')
posix=$(git ls-files 'dos/posix/*.cc' 'examples/librarian/*.cc' 'dosrun/*.cc' | grep -v '_test\.cc$' | grep -v '^dosrun/launcher\.cc$')
msdos=$(git ls-files 'dos/msdos/*.cc' | grep -v '_test\.cc$')
win32=$(git ls-files 'dos/win32/*.cc')

# clang-tidy on each file of a build (compile commands in $1), in
# parallel.  The count that it prints for every file of the diagnostics
# that it generated and then filtered out, in system headers or of checks
# not enabled ("1788 warnings generated."), stays out of the log; every other line is shown, and a finding fails the
# step (clang-tidy's status, through xargs, with pipefail).
tidy() {
  local build=$1
  shift
  printf '%s\n' "$@" | xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet 2>&1 |
    { grep -vE '^[0-9]+ warnings? generated\.$' || true; }
}

echo "clang-tidy: POSIX build"
# dosrun includes the launcher's image, which its build makes.
cmake --build build-analysis --target dosrun -j "$jobs" >/dev/null
tidy build-analysis $core $posix
echo "clang-tidy: DOS build"
tidy build-analysis-dos $core $msdos
echo "clang-tidy: Windows build"
tidy build-analysis-win $core $win32

echo "cppcheck"
# useStlAlgorithm: the core is freestanding and has no <algorithm>.
cppcheck --enable=warning,style,performance,portability --std=c++17 --inline-suppr --quiet \
  --error-exitcode=1 --suppress=useStlAlgorithm -I . -I dos/posix $core $posix
# unusedStructMember: the DOS parameter blocks are read by DOS, not by us.
cppcheck --enable=warning,style,performance,portability --std=c++17 --inline-suppr --quiet \
  --error-exitcode=1 --suppress=useStlAlgorithm --suppress=unusedStructMember -I . -I dos/msdos $msdos
cppcheck --enable=warning,style,performance,portability --std=c++17 --inline-suppr --quiet \
  --error-exitcode=1 --suppress=useStlAlgorithm -I . -I dos/win32 $win32 tests/windows/standin.cc tests/windows/trust_test.cc \
  tests/windows/runner.cc
echo "analysis: clean"
