# The DOS build: OBLIST.COM from the core sources and the INT 21h backend,
# and the two small programs that the DOS tests use.  Included by the
# top-level CMakeLists.txt when the toolchain cmake/msdos.cmake is in use.
set(OBLIST_COM_SCRIPT ${PROJECT_SOURCE_DIR}/dos/msdos/com.ld)

# Link with ld.lld into a flat binary at offset 100h.
set(CMAKE_CXX_LINK_EXECUTABLE
    "${CMAKE_LINKER} -m elf_i386 -T ${OBLIST_COM_SCRIPT} --oformat binary --gc-sections -Map <TARGET>.map <OBJECTS> <LINK_LIBRARIES> -o <TARGET>")

add_library(oblist_msdos_runtime OBJECT
  dos/msdos/command_line.cc
  dos/msdos/start.cc
  dos/msdos/runtime.cc
)
target_include_directories(oblist_msdos_runtime PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/dos/msdos)

add_library(oblist_dos STATIC dos/msdos/dos_msdos.cc)
target_include_directories(oblist_dos PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/dos/msdos)

add_library(oblist_core STATIC ${OBLIST_CORE_SOURCES})
target_link_libraries(oblist_core PUBLIC oblist_dos)

foreach(t oblist_msdos_runtime oblist_dos oblist_core)
  target_compile_options(${t} PRIVATE -ffunction-sections -fdata-sections)
endforeach()

add_executable(oblist_com driver/main.cc $<TARGET_OBJECTS:oblist_msdos_runtime>)
target_link_libraries(oblist_com PRIVATE oblist_core)
set_target_properties(oblist_com PROPERTIES
  OUTPUT_NAME OBLIST SUFFIX .COM
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  LINK_DEPENDS ${OBLIST_COM_SCRIPT})

# The stand-in librarian: records its command tail and exits with the code
# patched into its image (tests/dos/standin.cc).
add_executable(standin_com tests/dos/standin.cc)
target_compile_options(standin_com PRIVATE -ffunction-sections -fdata-sections)
set_target_properties(standin_com PROPERTIES
  OUTPUT_NAME STANDIN SUFFIX .COM
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  LINK_DEPENDS ${OBLIST_COM_SCRIPT})

# ERRCAP.COM: runs a program with standard error going to a file, for the
# DOS tests (tests/dos/errcap.cc).
add_executable(errcap_com tests/dos/errcap.cc dos/msdos/runtime.cc)
target_include_directories(errcap_com PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(errcap_com PRIVATE -ffunction-sections -fdata-sections)
set_target_properties(errcap_com PROPERTIES
  OUTPUT_NAME ERRCAP SUFFIX .COM
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  LINK_DEPENDS ${OBLIST_COM_SCRIPT})

add_custom_command(TARGET oblist_com POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:oblist_com> -DLIMIT=16384
          -P ${PROJECT_SOURCE_DIR}/cmake/msdos-size.cmake
  VERBATIM)
