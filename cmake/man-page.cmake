# The manual page for one install prefix, run as a script:
#   cmake -DTEMPLATE=man/oblist.1.in -DVERSION=1.01 -DPREFIX=/usr/local
#         -DLIBEXECDIR=libexec -DDOCDIR=share/doc/oblist -DDATADIR=share
#         -DOUTPUT=oblist.1 [-DGZIP=/usr/bin/gzip] -P cmake/man-page.cmake
# writes OUTPUT with the installed paths filled in and, given GZIP, also
# OUTPUT.gz (gzip -9n).  A directory that is not absolute lies under PREFIX.
foreach(dir LIBEXECDIR DOCDIR DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    set(OBLIST_${dir} "${${dir}}")
  else()
    set(OBLIST_${dir} "${PREFIX}/${${dir}}")
  endif()
endforeach()
set(OBLIST_VERSION "${VERSION}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
if(GZIP)
  execute_process(COMMAND "${GZIP}" -9n -c "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${OUTPUT}: ${status}")
  endif()
endif()
