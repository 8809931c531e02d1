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

# The resources: the version information (product name, version,
# description and the maker's notice, the banner's second line, read from
# report/report.cc) and the application manifest
# (packaging/windows/oblist.manifest).  FILEVERSION takes numbers: 1.01 is
# 1,1,0,0.
file(STRINGS ${PROJECT_SOURCE_DIR}/report/report.cc OBLIST_MAKERS_NOTICE REGEX "MAKERS_NOTICE\\[\\] = ")
string(REGEX MATCH "\"[^\"]*\"" OBLIST_MAKERS_NOTICE "${OBLIST_MAKERS_NOTICE}")
string(REPLACE "\"" "" OBLIST_MAKERS_NOTICE "${OBLIST_MAKERS_NOTICE}")
string(LENGTH "${OBLIST_MAKERS_NOTICE}" notice_length)
if(NOT notice_length EQUAL 49)
  message(FATAL_ERROR "report/report.cc: the maker's notice was not found (${OBLIST_MAKERS_NOTICE})")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/report/report.cc)
set(OBLIST_VERSION ${PROJECT_VERSION})
math(EXPR version_minor "${PROJECT_VERSION_MINOR}")
set(OBLIST_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${version_minor}.0.0)
set(OBLIST_FILE_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${version_minor},0,0)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/oblist.rc.in ${PROJECT_BINARY_DIR}/oblist.rc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/oblist.manifest ${PROJECT_BINARY_DIR}/oblist.manifest @ONLY)
target_sources(oblist PRIVATE ${PROJECT_BINARY_DIR}/oblist.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/oblist.rc PROPERTIES
  OBJECT_DEPENDS ${PROJECT_BINARY_DIR}/oblist.manifest)

# No time stamp in the PE header (two links give the same bytes), and the
# release builds linked without symbols and debugging sections (the static
# run-time's DWARF, which makes the file several times larger).  The file
# is not stripped again by cpack: a strip writes the time of the strip into
# the header.
target_link_options(oblist PRIVATE -Wl,--no-insert-timestamp "$<$<CONFIG:Release,MinSizeRel>:-s>")

# The Windows manual (man/oblist-windows.in), the copyright file and the
# batch-file recipe as text with CR LF line breaks, for the .zip.
find_program(OBLIST_GROFF groff)
if(OBLIST_GROFF)
  set(OBLIST_MAN_TEXT ${PROJECT_BINARY_DIR}/oblist.txt)
  add_custom_command(OUTPUT ${OBLIST_MAN_TEXT}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${OBLIST_GROFF} -DTEMPLATE=${PROJECT_SOURCE_DIR}/man/oblist-windows.in
            -DVERSION=${PROJECT_VERSION} -DOUT=${OBLIST_MAN_TEXT} -DCOLUMNS=79
            -P ${PROJECT_SOURCE_DIR}/cmake/man-text.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/man/oblist-windows.in ${PROJECT_SOURCE_DIR}/cmake/man-text.cmake
    VERBATIM)
  add_custom_target(oblist_man_text ALL DEPENDS ${OBLIST_MAN_TEXT})
else()
  message(STATUS "groff not found: the .zip leaves out the Windows manual")
endif()
set(OBLIST_COPYRIGHT_TEXT ${PROJECT_BINARY_DIR}/copyright.txt)
add_custom_command(OUTPUT ${OBLIST_COPYRIGHT_TEXT}
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/packaging/copyright -DOUT=${OBLIST_COPYRIGHT_TEXT}
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf-text.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_SOURCE_DIR}/cmake/crlf-text.cmake
  VERBATIM)
# The batch-file recipe, with CR LF line breaks as cmd.exe wants them.
set(OBLIST_RECIPE_TEXT ${PROJECT_BINARY_DIR}/BUILDLIB.BAT)
add_custom_command(OUTPUT ${OBLIST_RECIPE_TEXT}
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/examples/dos/BUILDLIB.BAT -DOUT=${OBLIST_RECIPE_TEXT}
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf-text.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/examples/dos/BUILDLIB.BAT ${PROJECT_SOURCE_DIR}/cmake/crlf-text.cmake
  VERBATIM)
add_custom_target(oblist_package_texts ALL DEPENDS ${OBLIST_COPYRIGHT_TEXT} ${OBLIST_RECIPE_TEXT})

# Installing, and `cpack` in the build tree: oblist-1.01-win64.zip with
# oblist.exe, the Windows manual, the copyright file and BUILDLIB.BAT.  The .zip is the
# same from every packing of one source tree: cpack sets the date, time
# zone and locale itself (cmake/cpack-options.cmake), and the .zip is made
# again with its members in a fixed order, with fixed modes and times and
# no owners (cmake/cpack-zip.cmake).
install(TARGETS oblist RUNTIME DESTINATION .)
if(OBLIST_GROFF)
  install(FILES ${OBLIST_MAN_TEXT} DESTINATION .)
endif()
install(FILES ${OBLIST_COPYRIGHT_TEXT} ${OBLIST_RECIPE_TEXT} DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME oblist)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "librarian response file generator with DOS semantics")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES FALSE)
set(CPACK_OBLIST_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-options.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-zip.cmake)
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
  # The shared-host rules of the backend, checked under Wine in the same
  # start (tests/windows/trust_test.cc): started, as oblist.exe is, at the
  # backend's wmain.
  add_executable(oblist_win_trust_test tests/windows/trust_test.cc)
  target_link_libraries(oblist_win_trust_test PRIVATE oblist_dos)
  target_link_options(oblist_win_trust_test PRIVATE -municode)
  set_target_properties(oblist_win_trust_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
                                                         OUTPUT_NAME trusttst)
endif()
