// Code page 437 characters in UTF-8, for showing the banner and the help
// screen on a terminal that expects UTF-8.
#ifndef OBLIST_DOS_POSIX_CP437_H
#define OBLIST_DOS_POSIX_CP437_H

#include <stddef.h>

namespace dos {

// Longest UTF-8 form of one code page 437 character.
constexpr size_t CP437_UTF8_MAX = 3;

// Writes the UTF-8 form of the code page 437 byte to `out` and returns
// its length.  Bytes 80h to FFh and the two pointers 10h (►) and 11h (◄)
// become the characters they show; every other byte stays as it is.
size_t cp437_to_utf8(unsigned char byte, char out[CP437_UTF8_MAX]);

}  // namespace dos

#endif
