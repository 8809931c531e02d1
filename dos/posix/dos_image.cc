#include "dos_image.h"

#include <string.h>
#include <unistd.h>

namespace dos {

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
