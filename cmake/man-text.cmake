# Renders a manual in groff's man macros from its template TEMPLATE as
# plain text into OUT, with CR LF line breaks for DOS and Windows editors
# (cmake -DGROFF=... -DTEMPLATE=... -DVERSION=... -DOUT=... [-DCOLUMNS=79]
# -P).  The text is ASCII, which code page 437 and every ANSI code page
# show alike; with COLUMNS, no line is longer (the build fails otherwise).
# The paths that a template may name are those of the Debian package.
set(OBLIST_VERSION "${VERSION}")
set(OBLIST_LIBEXECDIR /usr/libexec)
set(OBLIST_DOCDIR /usr/share/doc/oblist)
set(OBLIST_DATADIR /usr/share)
configure_file("${TEMPLATE}" "${OUT}.man" @ONLY)
set(width)
if(COLUMNS)
  set(width -rLL=${COLUMNS}n)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${GROFF} -man -Tascii -P-c -P-b -P-u ${width} "${OUT}.man"
                OUTPUT_VARIABLE page RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "groff could not render ${TEMPLATE}")
endif()
# What groff still overstrikes (the bullets, "+" over "o") keeps its
# last character.
string(ASCII 8 backspace)
string(REGEX REPLACE ".${backspace}" "" page "${page}")
if(COLUMNS)
  math(EXPR too_long "${COLUMNS} + 1")
  string(REPEAT "[^\n]" ${too_long} pattern)
  string(REGEX MATCH "${pattern}[^\n]*" line "${page}")
  if(line)
    message(FATAL_ERROR "${TEMPLATE}: a line of more than ${COLUMNS} columns: ${line}")
  endif()
endif()
string(REPLACE "\n" "\r\n" page "${page}")
file(WRITE ${OUT} "${page}")
