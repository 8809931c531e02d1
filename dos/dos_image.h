// Which program files are DOS programs, told by their content: an MZ
// image whose new header is not a PE one (plain DOS, NE-bound and LE/LX
// DOS-extender images included), or a file named .COM that is neither an
// ELF image nor a script ("#!").  The rule alone, on the bytes a backend
// read from the file: the POSIX backend runs such a librarian through
// dosrun (and dosrun runs only such programs); the Windows backend, on a
// system that runs no DOS program, says how to run it instead.
#ifndef OBLIST_DOS_DOS_IMAGE_H
#define OBLIST_DOS_DOS_IMAGE_H

#include "text/text.h"

namespace dos {

// Bytes of a file's start that the test needs at most.
constexpr text::Size IMAGE_PROBE = 64;

// The offset of the new header in an MZ image, or 0 when the start has
// none (not MZ, or shorter than 40h bytes).
inline unsigned long new_header_offset(const unsigned char* start, text::Size count) {
    if (count < 0x40 || start[0] != 'M' || start[1] != 'Z') return 0;
    return static_cast<unsigned long>(start[0x3C]) | static_cast<unsigned long>(start[0x3D]) << 8 |
           static_cast<unsigned long>(start[0x3E]) << 16 | static_cast<unsigned long>(start[0x3F]) << 24;
}

// Whether the file name ends in ".COM", in any letter case.
inline bool ends_in_com(const char* name) {
    text::Size n = 0;
    while (name[n] != '\0') ++n;
    if (n < 4 || name[n - 4] != '.') return false;
    const char* e = name + n - 3;
    return text::upper(e[0]) == 'C' && text::upper(e[1]) == 'O' && text::upper(e[2]) == 'M';
}

// The test on the first `count` bytes of a file (as many as it has, up to
// IMAGE_PROBE) and its file name.  `pe_signature` tells whether the four
// bytes at the offset that bytes 3Ch-3Fh hold are "PE\0\0" (the caller
// reads them, see new_header_offset).
inline bool is_dos_image(const unsigned char* start, text::Size count, const char* name, bool pe_signature) {
    if (count >= 2 && start[0] == 'M' && start[1] == 'Z') return !pe_signature;
    if (!ends_in_com(name)) return false;
    if (count >= 4 && start[0] == 0x7F && start[1] == 'E' && start[2] == 'L' && start[3] == 'F') return false;
    return !(count >= 2 && start[0] == '#' && start[1] == '!');
}

}  // namespace dos

#endif
