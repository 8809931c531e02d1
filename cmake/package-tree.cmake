# The two steps that make a package's files the same whoever packs them,
# shared by the .deb, the Windows .zip and the DOS package:
#
#   oblist_normalize_tree(DIR)
#       every directory below DIR (and DIR) gets mode 755, every file 755
#       when its owner may execute it, else 644: the modes no longer
#       follow the packer's umask;
#   oblist_touch_tree(DIR EPOCH)
#       every entry below DIR (and DIR) gets the time EPOCH;
#   oblist_zip_tree(DIR ZIP EPOCH)
#       ZIP holds every file below DIR, under its path relative to DIR, in
#       the bytewise order of those paths, each with the time EPOCH, its
#       mode from oblist_normalize_tree and no owner: no directory entries,
#       no extra fields (zip -X drops the Unix uid/gid and the extended
#       time stamps), and the DOS times in UTC.  Info-ZIP's zip, deflate
#       at level 9.
# The files' own times are set to EPOCH too (touch -d @EPOCH), so DIR must
# be a staging copy, never the sources.

cmake_policy(VERSION 3.21)

function(oblist_normalize_tree dir)
  # The files that their owner may execute, found in one pass.
  execute_process(COMMAND find "${dir}" -type f -perm -u=x OUTPUT_VARIABLE executables COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" executables "${executables}")
  set(rwxr_xr_x OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${dir}/*")
  foreach(entry IN LISTS entries ITEMS "${dir}")
    if(IS_SYMLINK "${entry}")
      message(FATAL_ERROR "${entry}: a package holds no links")
    elseif(IS_DIRECTORY "${entry}" OR entry IN_LIST executables)
      file(CHMOD "${entry}" PERMISSIONS ${rwxr_xr_x})
    else()
      file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endforeach()
endfunction()

# Every entry below DIR, and DIR, gets the time EPOCH.
function(oblist_touch_tree dir epoch)
  find_program(OBLIST_TOUCH touch)
  if(NOT OBLIST_TOUCH)
    message(FATAL_ERROR "touch is needed to set the times below ${dir}")
  endif()
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${dir}/*")
  execute_process(COMMAND ${OBLIST_TOUCH} -h -d "@${epoch}" ${entries} "${dir}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

function(oblist_zip_tree dir zip epoch)
  find_program(OBLIST_ZIP zip)
  if(NOT OBLIST_ZIP)
    message(FATAL_ERROR "zip (Info-ZIP) is needed to make ${zip}")
  endif()
  oblist_normalize_tree("${dir}")
  oblist_touch_tree("${dir}" "${epoch}")
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/*")
  list(SORT files COMPARE STRING CASE SENSITIVE ORDER ASCENDING)
  list(JOIN files "\n" names)
  get_filename_component(zip "${zip}" ABSOLUTE)
  set(names_file "${zip}.names")
  file(WRITE "${names_file}" "${names}\n")
  file(REMOVE "${zip}")
  # ZIPOPT and ZIP would add options of the caller's.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ZIPOPT --unset=ZIP TZ=UTC0 LC_ALL=C
                          ${OBLIST_ZIP} -X -D -q -9 "${zip}" -@
                  WORKING_DIRECTORY "${dir}" INPUT_FILE "${names_file}" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${names_file}")
endfunction()
