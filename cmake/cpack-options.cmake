# Read by cpack at its start (CPACK_PROJECT_CONFIG_FILE of the .deb and the
# Windows .zip): the environment that every step of the packing sees, so
# that two packings of one source tree give the same bytes whoever runs
# them, wherever and when.
# - SOURCE_DATE_EPOCH, the date of every file in the package: the caller's
#   when set, else the date of packaging/changelog's latest entry
#   (cmake/package-date.cmake).  The .deb generator sets its ar and tar
#   times to it, and the strip of the Windows build its PE time stamp.
# - TZ=UTC0: a zip's member times are local times.
# - LC_ALL=C: no tool's output follows the caller's locale.
# The modes (the caller's umask) and the zip's member order and owners are
# set right by cmake/cpack-staging.cmake and cmake/cpack-zip.cmake.
include(${CPACK_OBLIST_SOURCE_DIR}/cmake/package-date.cmake)
oblist_package_date(${CPACK_OBLIST_SOURCE_DIR}/packaging/changelog oblist_epoch)
set(ENV{SOURCE_DATE_EPOCH} ${oblist_epoch})
set(ENV{TZ} UTC0)
set(ENV{LC_ALL} C)
