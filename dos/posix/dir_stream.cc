#include "dir_stream.h"

#include <fcntl.h>
#include <stddef.h>
#include <unistd.h>

namespace dos {

bool open_dir(DirStream& stream, const char* path) {
    stream.fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    stream.filled = 0;
    stream.at = 0;
    return stream.fd >= 0;
}

bool next_entry(DirStream& stream, DirEntry& entry) {
    if (stream.at >= stream.filled) {
        const ssize_t got = getdents64(stream.fd, stream.buffer, sizeof stream.buffer);
        if (got <= 0) return false;
        stream.filled = got;
        stream.at = 0;
    }
    const dirent64* e = reinterpret_cast<const dirent64*>(stream.buffer + stream.at);
    stream.at += e->d_reclen;
    entry.name = e->d_name;
    entry.type = e->d_type;
    return true;
}

void close_dir(DirStream& stream) {
    (void)close(stream.fd);
    stream.fd = -1;
}

}  // namespace dos
