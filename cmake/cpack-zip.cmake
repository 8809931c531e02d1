# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS):
# each .zip is made again from the staging directory by
# cmake/package-tree.cmake, with its members in bytewise order of their
# names, the package date as their time, fixed modes and no owners.  CPack's
# own zip records the caller's uid and gid and the staging directory's
# order, which the file system decides.
include(${CPACK_OBLIST_SOURCE_DIR}/cmake/package-tree.cmake)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    oblist_zip_tree("${CPACK_TEMPORARY_DIRECTORY}" "${package}" "$ENV{SOURCE_DATE_EPOCH}")
  endif()
endforeach()
