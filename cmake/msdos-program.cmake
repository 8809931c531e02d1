# The DOS build: OBLIST.COM from the program's floors with the INT 21h
# backend, and, with BUILD_TESTING, the two small programs that the DOS
# tests use.  Included by the top-level CMakeLists.txt when the toolchain
# cmake/msdos.cmake is in use.
set(OBLIST_COM_SCRIPT ${PROJECT_SOURCE_DIR}/dos/msdos/com.ld)

# Link with ld.lld into a flat binary at offset 100h.
set(CMAKE_CXX_LINK_EXECUTABLE
    "${CMAKE_LINKER} -m elf_i386 -T ${OBLIST_COM_SCRIPT} --oformat binary --gc-sections -Map <TARGET>.map <OBJECTS> <LINK_LIBRARIES> -o <TARGET>")

add_library(oblist_msdos_runtime OBJECT
  dos/msdos/command_line.cc
  dos/msdos/start.cc
  dos/msdos/runtime.cc
)
target_link_libraries(oblist_msdos_runtime PRIVATE oblist_dos oblist_freestanding)

# A .COM program of the given sources, linked by the project's script.
function(oblist_com_program target name)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE oblist_freestanding)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${name} SUFFIX .COM
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    LINK_DEPENDS ${OBLIST_COM_SCRIPT})
endfunction()

oblist_com_program(oblist_com OBLIST driver/main.cc $<TARGET_OBJECTS:oblist_msdos_runtime>)
target_link_libraries(oblist_com PRIVATE oblist_driver)
add_custom_command(TARGET oblist_com POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:oblist_com> -DLIMIT=16384
          -P ${PROJECT_SOURCE_DIR}/cmake/msdos-size.cmake
  VERBATIM)

# The DOS package, build-dos/OBLIST.ZIP (cmake/dos-package.cmake):
#   cmake --build --preset dos --target dos_package
find_program(OBLIST_GROFF groff)
find_program(OBLIST_ZIP zip)
if(OBLIST_GROFF AND OBLIST_ZIP)
  add_custom_target(dos_package
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${PROJECT_BINARY_DIR}
            -DCOM=$<TARGET_FILE:oblist_com> -DGROFF=${OBLIST_GROFF} -DVERSION=${PROJECT_VERSION}
            -DOUT=${PROJECT_BINARY_DIR}/OBLIST.ZIP -P ${PROJECT_SOURCE_DIR}/cmake/dos-package.cmake
    DEPENDS oblist_com
    BYPRODUCTS ${PROJECT_BINARY_DIR}/OBLIST.ZIP
    COMMENT "The DOS package OBLIST.ZIP"
    VERBATIM)
else()
  message(STATUS "groff or zip not found: no DOS package (target dos_package)")
endif()

option(BUILD_TESTING "Build the programs that the DOS tests use" ON)
if(BUILD_TESTING)
  # The stand-in librarian: records its command tail and exits with the
  # code patched into its image (tests/dos/standin.cc).
  oblist_com_program(standin_com STANDIN tests/dos/standin.cc)
  # ERRCAP.COM: runs a program with standard error going to a file
  # (tests/dos/errcap.cc).
  oblist_com_program(errcap_com ERRCAP tests/dos/errcap.cc dos/msdos/runtime.cc)
  target_include_directories(errcap_com PRIVATE ${PROJECT_SOURCE_DIR})
  # STANDIN.EXE: the stand-in DOS librarian of the dosrun tier, an MZ .EXE
  # (dos/msdos/exe.ld; tests/dosrun/standin_exe.cc), linked by a script of
  # its own.
  set(OBLIST_EXE_SCRIPT ${PROJECT_SOURCE_DIR}/dos/msdos/exe.ld)
  add_library(standin_exe_objects OBJECT tests/dosrun/standin_exe.cc dos/msdos/runtime.cc)
  target_link_libraries(standin_exe_objects PRIVATE oblist_freestanding)
  target_include_directories(standin_exe_objects PRIVATE ${PROJECT_SOURCE_DIR})
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/STANDIN.EXE
    COMMAND ${CMAKE_LINKER} -m elf_i386 -T ${OBLIST_EXE_SCRIPT} --oformat binary --gc-sections
            $<TARGET_OBJECTS:standin_exe_objects> -o ${PROJECT_BINARY_DIR}/STANDIN.EXE
    DEPENDS $<TARGET_OBJECTS:standin_exe_objects> ${OBLIST_EXE_SCRIPT}
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(standin_exe ALL DEPENDS ${PROJECT_BINARY_DIR}/STANDIN.EXE)
  # The objects' target is built first: a dependency on its object files
  # alone orders nothing in a parallel build.
  add_dependencies(standin_exe standin_exe_objects)
endif()

# BARELOOP.COM, the yardstick of the DOS benchmark (bench/dos_run.sh):
# built only when asked for.
oblist_com_program(bare_loop_com BARELOOP EXCLUDE_FROM_ALL bench/dos_bare_loop.cc dos/msdos/runtime.cc)
target_include_directories(bare_loop_com PRIVATE ${PROJECT_SOURCE_DIR})
