# Run by cpack after it has made the .deb (CPACK_POST_BUILD_SCRIPTS): the
# modes of the three ar members (debian-binary, control.tar.gz,
# data.tar.gz) are set to 100644.  The generator takes them from the files
# it wrote, so they follow the caller's umask (rw------- under umask 077),
# which a script cannot change for it; everything inside the tarballs is
# set right before (cmake/cpack-staging.cmake, and root/root by the
# generator).  Each member's header is 60 bytes: name (16), date (12),
# uid (6), gid (6), mode (8), size (10), "`\n"; members start on even
# offsets after the 8-byte "!<arch>\n".  The mode field is rewritten in
# place with dd.
find_program(OBLIST_DD dd)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  if(NOT OBLIST_DD)
    message(FATAL_ERROR "dd is needed to set the modes of ${package}'s members")
  endif()
  file(SIZE "${package}" size)
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is no ar archive")
  endif()
  set(offset 8)
  while(offset LESS size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(SUBSTRING "${header}" 58 2 end)
    string(STRIP "${member_size}" member_size)
    if(NOT end STREQUAL "`\n" OR NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at offset ${offset}")
    endif()
    if(NOT mode STREQUAL "100644  ")
      math(EXPR mode_offset "${offset} + 40")
      execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "100644  "
                      COMMAND ${OBLIST_DD} "of=${package}" bs=1 seek=${mode_offset} count=8 conv=notrunc status=none
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
