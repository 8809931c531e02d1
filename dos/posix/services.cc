// The DOS services on a POSIX host: start-up, attributes from mode bits,
// files, the directory search and free memory.  DOS-form paths reach
// their host entries through host_path.h; the program start is in
// program_start.cc, the directory lock in lock.cc.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "dir_stream.h"
#include "dos/dos.h"
#include "dos/dos_match.h"
#include "dos/dos_name.h"
#include "host_path.h"
#include "signals.h"
#include "text/text.h"
#include "write_all.h"

namespace dos {
namespace {

bool is_directory_entry(const DirStream& d, const DirEntry& e) {
    if (e.type == DT_DIR) return true;
    if (e.type != DT_UNKNOWN && e.type != DT_LNK) return false;
    struct stat st;
    return fstatat(dir_fd(d), e.name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// Whether the open directory is the host's root, the root directory of
// the DOS drive: there DOS lists no "." and ".." entries.
bool is_root_directory(const DirStream& d) {
    struct stat dir;
    struct stat root;
    return fstat(dir_fd(d), &dir) == 0 && stat("/", &root) == 0 && dir.st_dev == root.st_dev &&
           dir.st_ino == root.st_ino;
}

bool is_dot_entry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

unsigned long available_memory() {
    unsigned long bytes = 0;
    bool known = false;
    const int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf - 1);
        close(fd);
        if (n > 0) {
            buf[n] = '\0';
            const char* line = strstr(buf, "MemAvailable:");
            if (line != nullptr) {
                bytes = strtoul(line + 13, nullptr, 10) * 1024UL;
                known = true;
            }
        }
    }
    if (!known) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long size = sysconf(_SC_PAGESIZE);
        if (pages > 0 && size > 0)
            bytes = static_cast<unsigned long>(pages) * static_cast<unsigned long>(size);
    }
    const int limits[] = {RLIMIT_AS, RLIMIT_DATA};
    for (const int which : limits) {
        struct rlimit rl;
        if (getrlimit(which, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < bytes) {
            bytes = static_cast<unsigned long>(rl.rlim_cur);
        }
    }
    return bytes;
}

}  // namespace

void start_up() {
    note_start_dispositions();
    (void)signal(SIGPIPE, SIG_IGN);
    // A write beyond the file size limit fails like a write to a full
    // disk, instead of ending the program.
    (void)signal(SIGXFSZ, SIG_IGN);
    // A caller may have left SIGCHLD ignored (that survives exec); the
    // system would then reap the librarian itself and the wait for its
    // status would find no child.
    (void)signal(SIGCHLD, SIG_DFL);
    // Within the run, a case-blind lookup is made once.
    remember_lookups(true);
}

void exit_process(int status) {
    _exit(status & 0xFF);
}

const char* get_env(const char* name) {
    return getenv(name);
}

bool get_attributes(const char* path, unsigned char* attributes) {
    Resolved r;
    if (!resolve_existing(path, r)) return false;
    unsigned char a = S_ISDIR(r.status.st_mode) ? ATTR_DIRECTORY : ATTR_ARCHIVE;
    if ((r.status.st_mode & S_IWUSR) == 0) a |= ATTR_READ_ONLY;
    *attributes = a;
    return true;
}

int open_read(const char* path) {
    Resolved r;
    if (!resolve_existing(path, r) || S_ISDIR(r.status.st_mode)) return -1;
    // Non-blocking, so that a FIFO (or a device) of that name cannot hold
    // the open until a writer comes; nothing is read through the handle.
    const int fd = open(r.path.text, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool write_file(int handle, const char* bytes, text::Size count) {
    return write_all(handle, bytes, count);
}

bool close_file(int handle) {
    return close(handle) == 0;
}

bool find_first(const char* spec, unsigned char mask, FindRecord* record) {
    record->open = false;
    const char* pattern = file_part(spec);
    record->pattern = prepare_pattern(pattern);
    record->mask = mask;
    record->unreadable = false;
    record->root = false;
    record->name = "";
    const size_t dir_count = static_cast<size_t>(pattern - spec);
    const char* host_dir = ".";
    Resolved r;
    if (dir_count != 0 && !(dir_count == 2 && spec[1] == ':')) {
        if (!resolve(spec, dir_count, Resolve::EXISTING, r)) {
            // A directory on the way that cannot be searched or read is
            // told as the spec's own directory would be.
            record->unreadable = r.unreadable;
            return false;
        }
        host_dir = r.path.text;
    }
    if (!open_dir(record->directory, host_dir)) {
        // A missing directory is no match; one that exists but cannot be
        // read (access denied, a read error, not a directory) is told.
        record->unreadable = errno != ENOENT;
        return false;
    }
    record->open = true;
    record->root = is_root_directory(record->directory);
    return find_next(record);
}

bool find_next(FindRecord* record) {
    if (!record->open) return false;
    DirEntry e;
    for (;;) {
        errno = 0;  // set again only by a failed read
        if (!next_entry(record->directory, e)) break;
        if (record->root && is_dot_entry(e.name)) continue;
        if (!pattern_matches(record->pattern, e.name, strlen(e.name))) continue;
        if ((record->mask & ATTR_DIRECTORY) == 0 && is_directory_entry(record->directory, e)) continue;
        record->name = e.name;
        return true;
    }
    record->unreadable = errno != 0;
    return false;
}

bool find_unreadable(const FindRecord* record) {
    return record->unreadable;
}

void find_end(FindRecord* record) {
    if (record->open) close_dir(record->directory);
    record->open = false;
}

FreeMemory free_memory() {
    return available_memory() / 16 * 16;
}

}  // namespace dos
