# A file's bytes as a C++ array, run as a script:
#   cmake -DINPUT=L.COM -DOUTPUT=launcher_image.h -DNAME=dosrun_launcher -P cmake/embed-bytes.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Made by cmake/embed-bytes.cmake from ${INPUT}.\n"
  "#pragma once\n"
  "static const unsigned char ${NAME}[] = {\n    ${bytes}\n};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
