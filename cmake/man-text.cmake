# Renders the manual page from its template TEMPLATE as plain text into
# OUT, with CR LF line breaks for Windows editors
# (cmake -DGROFF=... -DTEMPLATE=... -DVERSION=... -DOUT=... -P).  The paths
# of its FILES section are those of the Debian package.
set(OBLIST_VERSION "${VERSION}")
set(OBLIST_LIBEXECDIR /usr/libexec)
set(OBLIST_DOCDIR /usr/share/doc/oblist)
set(OBLIST_DATADIR /usr/share)
configure_file("${TEMPLATE}" "${OUT}.1" @ONLY)
execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u "${OUT}.1"
                OUTPUT_VARIABLE page RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "groff could not render ${TEMPLATE}")
endif()
# What groff still overstrikes (the bullets, "+" over "o") keeps its
# last character.
string(ASCII 8 backspace)
string(REGEX REPLACE ".${backspace}" "" page "${page}")
string(REPLACE "\n" "\r\n" page "${page}")
file(WRITE ${OUT} "${page}")
