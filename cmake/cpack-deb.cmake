# Run by cpack after it has made the .deb (CPACK_POST_BUILD_SCRIPTS): the
# .deb is made again by dpkg-deb from its own contents, so that nothing in
# it follows the packer's file system, umask or user:
# - the control file's Installed-Size, which the generator sums from the
#   sizes that the file system gives the staged files and directories (a
#   directory is 4096 bytes on ext4 and less on tmpfs), is computed again
#   as dpkg-gencontrol does: each file's size in KiB rounded up, and 1 KiB
#   for each directory;
# - the ar members, which the generator writes with the modes of the files
#   it made (rw------- under umask 077), get dpkg-deb's fixed 644;
# - every file and directory gets mode 644 or 755
#   (cmake/package-tree.cmake) and the time SOURCE_DATE_EPOCH, and root as
#   its owner (--root-owner-group), with the members in the order of their
#   names.
include(${CPACK_OBLIST_SOURCE_DIR}/cmake/package-tree.cmake)
find_program(OBLIST_DPKG_DEB dpkg-deb)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  if(NOT OBLIST_DPKG_DEB)
    message(FATAL_ERROR "dpkg-deb is needed to make ${package} again")
  endif()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/deb-contents")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${OBLIST_DPKG_DEB} --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)

  set(kib 0)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^DEBIAN(/|$)")
      continue()
    elseif(IS_DIRECTORY "${tree}/${entry}" OR IS_SYMLINK "${tree}/${entry}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${tree}/${entry}" size)
      math(EXPR kib "${kib} + (${size} + 1023) / 1024")
    endif()
  endforeach()
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")

  oblist_normalize_tree("${tree}")
  oblist_touch_tree("${tree}" "$ENV{SOURCE_DATE_EPOCH}")
  file(REMOVE "${package}")
  execute_process(COMMAND ${OBLIST_DPKG_DEB} --root-owner-group -Zgzip --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
