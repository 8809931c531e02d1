// Writing a whole buffer to a descriptor, through short writes and
// interrupted calls.
#ifndef OBLIST_DOS_POSIX_WRITE_ALL_H
#define OBLIST_DOS_POSIX_WRITE_ALL_H

#include <errno.h>
#include <stddef.h>
#include <unistd.h>

namespace dos {

// True when every byte was written.
inline bool write_all(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace dos

#endif
