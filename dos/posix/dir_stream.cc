#include "dir_stream.h"

#include <fcntl.h>
#include <stddef.h>
#include <unistd.h>

namespace dos {

#ifdef __linux__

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

int dir_fd(const DirStream& stream) {
    return stream.fd;
}

void close_dir(DirStream& stream) {
    (void)close(stream.fd);
    stream.fd = -1;
}

#else

bool open_dir(DirStream& stream, const char* path) {
    stream.dir = opendir(path);
    return stream.dir != nullptr;
}

bool next_entry(DirStream& stream, DirEntry& entry) {
    const dirent* e = readdir(stream.dir);
    if (e == nullptr) return false;
    entry.name = e->d_name;
    entry.type = e->d_type;
    return true;
}

int dir_fd(const DirStream& stream) {
    return dirfd(stream.dir);
}

void close_dir(DirStream& stream) {
    (void)closedir(stream.dir);
    stream.dir = nullptr;
}

#endif

}  // namespace dos
