# Toolchain for the native Windows program oblist.exe: mingw-w64's g++ for
# 64-bit Windows (the POSIX-thread flavour, as Debian packages it), linked
# statically, so that the program needs no DLL beyond the system's.  The
# build type is Release unless one is given (CMAKE_BUILD_TYPE, on the
# command line or in the environment).
#
#   cmake -S . -B build-win --toolchain cmake/mingw-w64.cmake
#   cmake --build build-win          # leaves build-win/oblist.exe
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OBLIST_TARGET_WIN32 ON)
# What the first project() makes CMAKE_BUILD_TYPE when it is not given.
set(CMAKE_BUILD_TYPE_INIT Release)

find_program(OBLIST_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++ REQUIRED)
find_program(OBLIST_MINGW_RC NAMES x86_64-w64-mingw32-windres)
set(CMAKE_CXX_COMPILER ${OBLIST_MINGW_CXX})
if(OBLIST_MINGW_RC)
  set(CMAKE_RC_COMPILER ${OBLIST_MINGW_RC})
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
