// The entries of a host directory, in the order the host gives them, read
// with Linux's getdents64 straight into the stream's own buffer, with no
// lock taken and nothing copied per entry (readdir takes its stream's
// lock on every call).
#ifndef OBLIST_DOS_POSIX_DIR_STREAM_H
#define OBLIST_DOS_POSIX_DIR_STREAM_H

#include <dirent.h>

namespace dos {

struct DirStream {
    int fd;
    long filled;  // bytes of entries in the buffer
    long at;      // where the next entry begins
    alignas(8) char buffer[32 * 1024];
};

// One entry: its name (valid until the next step) and its type (DT_DIR,
// DT_UNKNOWN, ...).
struct DirEntry {
    const char* name;
    unsigned char type;
};

// Opens the directory: false when it cannot be read (errno tells why).
bool open_dir(DirStream& stream, const char* path);

// The next entry: false at the end (errno unchanged), or when the
// directory cannot be read further (errno tells why).
bool next_entry(DirStream& stream, DirEntry& entry);

void close_dir(DirStream& stream);

}  // namespace dos

#endif
