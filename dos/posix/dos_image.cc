#include "dos_image.h"

#include <string.h>
#include <unistd.h>

namespace dos {
namespace {

bool ends_in_com(const char* name) {
    const size_t n = strlen(name);
    if (n < 4 || name[n - 4] != '.') return false;
    const char* e = name + n - 3;
    return (e[0] == 'c' || e[0] == 'C') && (e[1] == 'o' || e[1] == 'O') && (e[2] == 'm' || e[2] == 'M');
}

}  // namespace

unsigned long new_header_offset(const unsigned char* start, size_t count) {
    if (count < 0x40 || start[0] != 'M' || start[1] != 'Z') return 0;
    return static_cast<unsigned long>(start[0x3C]) | static_cast<unsigned long>(start[0x3D]) << 8 |
           static_cast<unsigned long>(start[0x3E]) << 16 | static_cast<unsigned long>(start[0x3F]) << 24;
}

bool is_dos_image(const unsigned char* start, size_t count, const char* name, bool pe_signature) {
    if (count >= 2 && start[0] == 'M' && start[1] == 'Z') return !pe_signature;
    if (!ends_in_com(name)) return false;
    if (count >= 4 && memcmp(start,
                             "\x7f"
                             "ELF",
                             4) == 0)
        return false;
    if (count >= 2 && start[0] == '#' && start[1] == '!') return false;
    return true;
}

bool is_dos_program_file(int fd, const char* name) {
    unsigned char start[IMAGE_PROBE];
    const ssize_t n = pread(fd, start, sizeof start, 0);
    if (n < 0) return false;
    const size_t count = static_cast<size_t>(n);
    bool pe = false;
    const unsigned long at = new_header_offset(start, count);
    if (at != 0) {
        unsigned char signature[4];
        pe = pread(fd, signature, sizeof signature, static_cast<off_t>(at)) == 4 &&
             memcmp(signature, "PE\0\0", 4) == 0;
    }
    return is_dos_image(start, count, name, pe);
}

}  // namespace dos
