# Toolchain for the real-mode MS-DOS program OBLIST.COM: clang++ emitting
# 16-bit code for a 386 or later, freestanding, linked by ld.lld into a
# flat .COM image with the project's linker script (dos/msdos/com.ld).
#
#   cmake -S . -B build-dos --toolchain cmake/msdos.cmake
#   cmake --build build-dos          # leaves build-dos/OBLIST.COM
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(OBLIST_TARGET_MSDOS ON)

find_program(OBLIST_MSDOS_CXX NAMES clang++ clang++-14 REQUIRED)
find_program(OBLIST_MSDOS_LLD NAMES ld.lld ld.lld-14 REQUIRED)
set(CMAKE_CXX_COMPILER ${OBLIST_MSDOS_CXX})
set(CMAKE_LINKER ${OBLIST_MSDOS_LLD})

# Nothing can be linked and run while CMake checks the compiler.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-stack-protector -fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-unwind-tables -falign-functions=1 -nostdlib -nostdinc")
# Every configuration optimises for size (the compiler's defaults for a
# configuration would otherwise be appended).
foreach(config RELEASE MINSIZEREL RELWITHDEBINFO DEBUG)
  set(CMAKE_CXX_FLAGS_${config} "-Os" CACHE STRING "Flags of the DOS build")
endforeach()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
