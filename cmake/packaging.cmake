# Installing the POSIX program and its Debian package, included from the
# top CMakeLists.txt before the program's targets are made:
# - the link and hardening flags below apply to every target made after it;
# - the install rules and CPack are set up once the top directory has been
#   read (a deferred call), when the targets exist.
#
#   cmake --install build --prefix /usr/local
#   cd build && cpack -G DEB
# The DOS build has no installation, and the Windows build its own
# (cmake/win32-program.cmake).
if(OBLIST_TARGET_MSDOS OR OBLIST_TARGET_WIN32)
  return()
endif()

include(GNUInstallDirs)
include(CheckCXXCompilerFlag)

set(OBLIST_MAINTAINER "OBLIST developers <oblist@example.org>"
    CACHE STRING "The Debian package's Maintainer field: a name and a mail address")

# The program uses nothing of the C++ library: linked as needed, it needs
# libc alone.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_link_options(-Wl,--as-needed)
endif()

# The release builds get Debian's hardening flags (those of dpkg-buildflags
# with hardening=+all): fortified C library calls, stack protector and
# stack-clash protection, control-flow protection where the target has it,
# read-only relocations and immediate binding.  Builds with sanitizers or
# libFuzzer are left as they are.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT OBLIST_SANITIZE AND NOT OBLIST_FUZZ)
  set(oblist_hardening -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "OBLIST_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      list(APPEND oblist_hardening ${flag})
    endif()
  endforeach()
  set(oblist_release "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options("$<${oblist_release}:${oblist_hardening}>")
  add_link_options("$<${oblist_release}:-Wl,-z,relro;-Wl,-z,now>")
endif()

find_program(OBLIST_GZIP gzip)

# The manual page names the installed paths: it is made from
# man/oblist.1.in for a prefix by cmake/man-page.cmake.  The build tree has
# one for the configured prefix, to read before installing
# (man -l build/oblist.1); installing makes it again for the prefix that it
# installs into, compressed.
set(oblist_man_page_settings
    -DTEMPLATE=${PROJECT_SOURCE_DIR}/man/oblist.1.in -DVERSION=${PROJECT_VERSION}
    -DLIBEXECDIR=${CMAKE_INSTALL_LIBEXECDIR} -DDOCDIR=${CMAKE_INSTALL_DOCDIR}
    -DDATADIR=${CMAKE_INSTALL_DATADIR})
execute_process(COMMAND ${CMAKE_COMMAND} ${oblist_man_page_settings} -DPREFIX=${CMAKE_INSTALL_PREFIX}
                        -DOUTPUT=${PROJECT_BINARY_DIR}/oblist.1 -P ${CMAKE_CURRENT_LIST_DIR}/man-page.cmake
                COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/man/oblist.1.in ${CMAKE_CURRENT_LIST_DIR}/man-page.cmake)

function(oblist_install_rules)
  install(TARGETS oblist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The example librarian is a helper program of the package, not a
  # command: it goes to the libexec directory, its sources to the
  # documentation.
  install(TARGETS oblist_librarian RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/oblist)
  install(FILES examples/librarian/librarian.cc examples/librarian/response_reader.cc
                examples/librarian/response_reader.h
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/librarian)

  install(FILES completion/oblist.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME oblist)
  install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # What lintian reports of the package on purpose: the help screen's kept
  # spelling.
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME oblist)

  if(NOT OBLIST_GZIP)
    message(FATAL_ERROR "gzip is needed to install the manual page and the changelog")
  endif()
  # The changelog and the manual page are compressed as Debian wants them,
  # with gzip -9n (no name or time stamp: the same sources give the same
  # bytes).
  set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(OUTPUT ${changelog_gz}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
                     COMMAND ${OBLIST_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog_gz}
                     DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
  add_custom_target(oblist_changelog ALL DEPENDS ${changelog_gz})
  install(FILES ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

  string(REPLACE ";" "\" \"" settings "\"${oblist_man_page_settings}\"")
  # Each install makes its page in a directory of its own, so that two
  # installs of one build tree at once (a package and a prefix, say) never
  # write or read each other's page.
  install(CODE "
    string(RANDOM LENGTH 16 tag)
    set(dir \"${PROJECT_BINARY_DIR}/packaging/page-\${tag}\")
    set(page \"\${dir}/oblist.1\")
    execute_process(COMMAND \"${CMAKE_COMMAND}\" ${settings} \"-DPREFIX=\${CMAKE_INSTALL_PREFIX}\"
                            \"-DOUTPUT=\${page}\" \"-DGZIP=${OBLIST_GZIP}\"
                            -P \"${PROJECT_SOURCE_DIR}/cmake/man-page.cmake\"
                    COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL \"\${page}.gz\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
    file(REMOVE_RECURSE \"\${dir}\")
  ")

  # A Debian package: `cpack -G DEB` in the build tree.
  set(CPACK_PACKAGE_NAME oblist)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "${OBLIST_MAINTAINER}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "librarian response file generator with DOS semantics")
  set(CPACK_PACKAGE_DESCRIPTION
      "OBLIST finds an object-module librarian (the Zortech ZLIB or ZORLIB, or\n"
      "the Microsoft LIB), writes its response file for every object file that\n"
      "matches DOS wildcard specs, optionally runs the librarian and tells a\n"
      "batch or make file through its exit status what happened.\n"
      "\n"
      "This build carries the DOS semantics of names, paths and wildcards onto\n"
      "a POSIX file system.  An example librarian that builds the library with\n"
      "ar comes with it, and dosrun, which runs the DOS librarians themselves\n"
      "(and other DOS tools) in DOSBox.")
  string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Installed with DESTDIR, so that the prefix that the manual page names is
  # /usr and not the staging directory.
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # binutils for the example librarian, dosbox for DOS librarians (dosrun).
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "binutils, dosbox")
  set(CPACK_STRIP_FILES TRUE)
  # The same package from every packing of one source tree: the date,
  # time zone and locale (cmake/cpack-options.cmake), the modes
  # (cmake/cpack-staging.cmake), and the times, owners, order and
  # Installed-Size (cmake/cpack-deb.cmake, which makes the .deb again with
  # dpkg-deb) are set by cpack itself, not left to the caller or the file
  # system.  cmake/cpack-staging.cmake also drops the compilers' .comment
  # notes from every program in the package.
  set(CPACK_OBLIST_SOURCE_DIR ${PROJECT_SOURCE_DIR})
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-options.cmake)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-staging.cmake)
  set(CPACK_OBLIST_OBJCOPY "${CMAKE_OBJCOPY}")
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-deb.cmake)
  include(CPack)
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL oblist_install_rules)
