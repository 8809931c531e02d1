# The Windows build: oblist.exe from the program's floors with the Win32
# backend, its installation and a .zip of it, and, with BUILD_TESTING, the
# two small Windows programs that the windows test tier uses.  Included by
# the top-level CMakeLists.txt when the toolchain cmake/mingw-w64.cmake is
# in use.
add_executable(oblist driver/main.cc)
target_link_libraries(oblist PRIVATE oblist_driver oblist_freestanding)
# The program starts at wmain (dos/win32/start.cc), which reads the command
# line as UTF-16 and calls main, an ordinary function in a freestanding
# compile.
target_link_options(oblist PRIVATE -municode)
set_source_files_properties(dos/win32/start.cc PROPERTIES COMPILE_OPTIONS -ffreestanding)
set_target_properties(oblist PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# The manual page as plain text with CR LF line breaks, for the .zip.
find_program(OBLIST_GROFF groff)
if(OBLIST_GROFF)
  set(OBLIST_MAN_TEXT ${PROJECT_BINARY_DIR}/oblist.txt)
  add_custom_command(OUTPUT ${OBLIST_MAN_TEXT}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${OBLIST_GROFF} -DTEMPLATE=${PROJECT_SOURCE_DIR}/man/oblist.1.in
            -DVERSION=${PROJECT_VERSION} -DOUT=${OBLIST_MAN_TEXT} -P ${PROJECT_SOURCE_DIR}/cmake/man-text.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/man/oblist.1.in ${PROJECT_SOURCE_DIR}/cmake/man-text.cmake
    VERBATIM)
  add_custom_target(oblist_man_text ALL DEPENDS ${OBLIST_MAN_TEXT})
else()
  message(STATUS "groff not found: the .zip leaves out the manual page")
endif()

# Installing, and `cpack` in the build tree: oblist-1.01-win64.zip with
# oblist.exe and the manual page as text.
install(TARGETS oblist RUNTIME DESTINATION .)
if(OBLIST_GROFF)
  install(FILES ${OBLIST_MAN_TEXT} DESTINATION .)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME oblist)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "librarian response file generator with DOS semantics")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES TRUE)
include(CPack)

option(BUILD_TESTING "Build the programs that the windows test tier uses" ON)
if(BUILD_TESTING)
  # The stand-in librarian (tests/windows/standin.cc) and the runner that
  # starts every case of the tier in one Wine start (tests/windows/runner.cc).
  add_executable(oblist_win_standin tests/windows/standin.cc)
  add_executable(oblist_win_runner tests/windows/runner.cc)
  set_target_properties(oblist_win_standin oblist_win_runner PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  set_target_properties(oblist_win_standin PROPERTIES OUTPUT_NAME standin)
  target_link_options(oblist_win_standin PRIVATE -s)  # the tier lays out many copies
  set_target_properties(oblist_win_runner PROPERTIES OUTPUT_NAME runner)
endif()
