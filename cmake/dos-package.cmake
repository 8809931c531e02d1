# The DOS package, OBLIST.ZIP, in the layout DOS users install from
# (the FreeDOS package layout), every name 8.3 and upper case:
#
#   APPINFO/OBLIST.LSM       the package's description (packaging/dos/)
#   BIN/OBLIST.COM           the program
#   DOC/OBLIST/OBLIST.TXT    the DOS manual (man/oblist-dos.in) as text
#   DOC/OBLIST/LICENSE.TXT   packaging/copyright
#   DOC/OBLIST/BUILDLIB.BAT  the batch-file recipe (examples/dos/)
#   SOURCE/OBLIST/SOURCES.ZIP  the source tree under its own long names
#
# Texts are ASCII (the same bytes in code page 437) with CR LF line breaks,
# the manual at most 79 columns wide (an 80-column line doubles up under
# TYPE | MORE).  The sources are one zip in the package, as DOS packages
# carry them, so that no long source name needs an 8.3 name of its own:
# every file of the source tree except .git and the build trees (the
# top-level entries whose names begin with "build", and BINARY_DIR).  Both
# zips are made by cmake/package-tree.cmake: the package date as every
# member's time (SOURCE_DATE_EPOCH, else packaging/changelog's latest
# entry, also the LSM's Entered-date), members in bytewise order, fixed
# modes, no owners.
#
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DCOM=.../OBLIST.COM -DGROFF=...
#         -DVERSION=1.01 -DOUT=.../OBLIST.ZIP -P cmake/dos-package.cmake
cmake_policy(VERSION 3.21)
include(${SOURCE_DIR}/cmake/package-date.cmake)
include(${SOURCE_DIR}/cmake/package-tree.cmake)

oblist_package_date(${SOURCE_DIR}/packaging/changelog epoch)
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP OBLIST_ENTERED_DATE "%Y-%m-%d" UTC)
set(OBLIST_VERSION ${VERSION})

set(stage ${BINARY_DIR}/dos-package)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/APPINFO ${stage}/BIN ${stage}/DOC/OBLIST ${stage}/SOURCE/OBLIST)

configure_file(${SOURCE_DIR}/packaging/dos/OBLIST.LSM.in ${stage}/OBLIST.LSM @ONLY)
foreach(text ${stage}/OBLIST.LSM:APPINFO/OBLIST.LSM ${SOURCE_DIR}/packaging/copyright:DOC/OBLIST/LICENSE.TXT
             ${SOURCE_DIR}/examples/dos/BUILDLIB.BAT:DOC/OBLIST/BUILDLIB.BAT)
  string(REGEX MATCH "^[^:]+" from "${text}")
  string(REGEX MATCH "[^:]+$" to "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DIN=${from} -DOUT=${stage}/${to} -P ${SOURCE_DIR}/cmake/crlf-text.cmake
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE ${stage}/OBLIST.LSM)
file(COPY ${COM} DESTINATION ${stage}/BIN)
execute_process(COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF} -DTEMPLATE=${SOURCE_DIR}/man/oblist-dos.in
                        -DVERSION=${VERSION} -DOUT=${stage}/DOC/OBLIST/OBLIST.TXT -DCOLUMNS=79
                        -P ${SOURCE_DIR}/cmake/man-text.cmake
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${stage}/DOC/OBLIST/OBLIST.TXT.man)

# The sources, copied so that their times and modes can be set.
set(sources ${BINARY_DIR}/dos-sources)
file(REMOVE_RECURSE ${sources})
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
get_filename_component(binary_dir ${BINARY_DIR} ABSOLUTE)
foreach(file IN LISTS files)
  string(FIND "${SOURCE_DIR}/${file}" "${binary_dir}/" in_binary_dir)
  if(file MATCHES "^(\\.git(/|$)|build)" OR in_binary_dir EQUAL 0)
    continue()
  endif()
  get_filename_component(dir ${file} DIRECTORY)
  file(COPY ${SOURCE_DIR}/${file} DESTINATION ${sources}/${dir})
endforeach()
oblist_zip_tree(${sources} ${stage}/SOURCE/OBLIST/SOURCES.ZIP ${epoch})
file(REMOVE_RECURSE ${sources})

# Every member's name is 8.3 in upper case.
file(GLOB_RECURSE members LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/*)
foreach(member IN LISTS members)
  string(REPLACE "/" ";" parts "${member}")
  foreach(part IN LISTS parts)
    string(REGEX MATCH "^([A-Z0-9_]+)(\\.([A-Z0-9_]+))?$" ok "${part}")
    string(LENGTH "${CMAKE_MATCH_1}" base)
    string(LENGTH "${CMAKE_MATCH_3}" extension)
    if(NOT ok OR base GREATER 8 OR extension GREATER 3)
      message(FATAL_ERROR "the DOS package would hold ${member}, which is no 8.3 name in upper case")
    endif()
  endforeach()
endforeach()

oblist_zip_tree(${stage} ${OUT} ${epoch})
