# Renders the manual page PAGE as plain text into OUT, with CR LF line
# breaks for Windows editors (cmake -DGROFF=... -DPAGE=... -DOUT=... -P).
execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u ${PAGE}
                OUTPUT_VARIABLE page RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" page "${page}")
file(WRITE ${OUT} "${page}")
