// Which program files are DOS programs, told by their content: an MZ
// image whose new header is not a PE one (plain DOS, NE-bound and LE/LX
// DOS-extender images included), or a file named .COM that is neither an
// ELF image nor a script ("#!").  Shared by the POSIX backend, which runs
// such a librarian through dosrun, and by dosrun itself.
#ifndef OBLIST_DOS_POSIX_DOS_IMAGE_H
#define OBLIST_DOS_POSIX_DOS_IMAGE_H

#include <stddef.h>

namespace dos {

// Bytes of a file's start that the test needs at most.
constexpr size_t IMAGE_PROBE = 64;

// The test on the first `count` bytes of a file (as many as it has, up to
// IMAGE_PROBE) and its file name.  `pe_signature` tells whether the four
// bytes at the offset that bytes 3Ch-3Fh hold are "PE\0\0" (the caller
// reads them, see new_header_offset).
bool is_dos_image(const unsigned char* start, size_t count, const char* name, bool pe_signature);

// The offset of the new header in an MZ image, or 0 when the start has
// none (not MZ, or shorter than 40h bytes).
unsigned long new_header_offset(const unsigned char* start, size_t count);

// Reads the start of the open file `fd`, named `name`, and tests it; false
// when it cannot be read.
bool is_dos_program_file(int fd, const char* name);

}  // namespace dos

#endif
