# Copies the text file IN to OUT with CR LF line breaks, for DOS and
# Windows editors: cmake -DIN=... -DOUT=... -P cmake/crlf-text.cmake.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
