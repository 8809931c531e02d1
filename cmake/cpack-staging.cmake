# Run by cpack once the files are installed (and stripped) into its
# staging directory and before the package is made
# (CPACK_PRE_BUILD_SCRIPTS):
# - the directories get mode 755 and the files 644 or 755, whatever the
#   umask of the caller (cmake/package-tree.cmake);
# - every ELF file loses its .comment section when CPACK_OBLIST_OBJCOPY
#   names objcopy: the compilers' notes ("GCC: (Debian ...)", also from the
#   C run-time's start files) serve nobody in a package.
include(${CPACK_OBLIST_SOURCE_DIR}/cmake/package-tree.cmake)
if(CPACK_OBLIST_OBJCOPY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
  foreach(file IN LISTS files)
    if(IS_SYMLINK "${file}")
      continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      execute_process(COMMAND "${CPACK_OBLIST_OBJCOPY}" --remove-section=.comment "${file}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
endif()
oblist_normalize_tree("${CPACK_TEMPORARY_DIRECTORY}")
