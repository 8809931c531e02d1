# Run by cpack once the files are installed into its staging directory and
# before the package is made (CPACK_PRE_BUILD_SCRIPTS): the directories get
# mode 755 and the files 644 or 755, whatever the umask of the caller
# (cmake/package-tree.cmake).
include(${CPACK_OBLIST_SOURCE_DIR}/cmake/package-tree.cmake)
oblist_normalize_tree("${CPACK_TEMPORARY_DIRECTORY}")
