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

#include "dos/dos.h"
#include "dos/dos_match.h"
#include "dos/dos_name.h"
#include "failure.h"
#include "host_path.h"
#include "listing.h"
#include "lock.h"
#include "signals.h"
#include "text/text.h"
#include "write_all.h"

namespace dos {
namespace {

// Whether the listing's entry is a directory; an entry whose type the
// directory does not tell (or a link) is examined.
bool is_directory_entry(const Listing& l, size_t i) {
    const unsigned char type = entry_type(l, i);
    if (type == DT_DIR) return true;
    if (type != DT_UNKNOWN && type != DT_LNK) return false;
    HostPath path;
    text::Builder b = text::builder(path.text, sizeof path.text);
    text::append(b, l.path);
    text::append(b, "/");
    OrderName room;
    text::append(b, entry_name(l, i, room));
    struct stat st;
    return !b.overflow && stat(path.text, &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether the listed directory is the host's root, the root directory of
// the DOS drive: there DOS lists no "." and ".." entries.
bool is_root_directory(const Listing& l) {
    struct stat root;
    return stat("/", &root) == 0 && l.device == root.st_dev && l.inode == root.st_ino;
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

// Standard input, output and error that the caller left closed are
// opened read-only on /dev/null (where there is none, on the root
// directory), so that no file the program opens later takes one of their
// numbers and receives the console's lines.  A write to them still fails,
// as to a closed descriptor.  A descriptor is opened on the lowest free
// number: 0, 1 and 2 are mended in that order.
void open_closed_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        int got = open("/dev/null", O_RDONLY | O_NOCTTY);
        if (got < 0) got = open("/", O_RDONLY | O_DIRECTORY);
        // Should neither open, or another number come, the stream stays
        // closed: nothing else can be done before the first line.
        if (got >= 0 && got != fd) (void)close(got);
    }
}

}  // namespace

void start_up() {
    open_closed_streams();
    note_start_dispositions();
    (void)signal(SIGPIPE, SIG_IGN);
    // A write beyond the file size limit fails like a write to a full
    // disk, instead of ending the program.
    (void)signal(SIGXFSZ, SIG_IGN);
    // A caller may have left SIGCHLD ignored (that survives exec); the
    // system would then reap the librarian itself and the wait for its
    // status would find no child.
    (void)signal(SIGCHLD, SIG_DFL);
    // Within the run a directory is read once.
    keep_listings(true);
}

void exit_process(int status) {
    remove_directory_lock();
    _exit(status & 0xFF);
}

const char* get_env(const char* name) {
    return getenv(name);
}

Answer get_attributes(const char* path, unsigned char* attributes) {
    Resolved r;
    if (!resolve_existing(path, r)) return r.failed ? Answer::FAILED : Answer::NO;
    unsigned char a = S_ISDIR(r.status.st_mode) ? ATTR_DIRECTORY : ATTR_ARCHIVE;
    if ((r.status.st_mode & S_IWUSR) == 0) a |= ATTR_READ_ONLY;
    *attributes = a;
    return Answer::YES;
}

int open_read(const char* path) {
    Resolved r;
    if (!resolve_existing(path, r)) return r.failed ? HANDLE_FAILED : -1;
    if (S_ISDIR(r.status.st_mode)) return -1;
    // Non-blocking, so that a FIFO (or a device) of that name cannot hold
    // the open until a writer comes; nothing is read through the handle.
    const int fd = open(r.path.text, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Without a descriptor or memory the file is not known to be one
        // that cannot be opened.
        if (!lacks_resources(errno)) return -1;
        note_failure("can't open", path, errno);
        return HANDLE_FAILED;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool write_file(int handle, const char* bytes, text::Size count) {
    if (write_all(handle, bytes, count)) return true;
    note_file_error(errno);
    return false;
}

bool close_file(int handle) {
    if (close(handle) == 0) return true;
    note_file_error(errno);
    return false;
}

Answer find_first(const char* spec, unsigned char mask, FindRecord* record) {
    record->listing = nullptr;
    record->at = 0;
    const char* pattern = file_part(spec);
    record->pattern = prepare_pattern(pattern);
    record->mask = mask;
    record->unreadable = false;
    record->root = false;
    record->name = "";
    record->length = 0;
    const size_t dir_count = static_cast<size_t>(pattern - spec);
    const char* host_dir = ".";
    Resolved r;
    if (dir_count != 0 && !(dir_count == 2 && spec[1] == ':')) {
        if (!resolve(spec, dir_count, Resolve::EXISTING, r)) {
            // A directory on the way that cannot be searched or read is
            // told as the spec's own directory would be.
            record->unreadable = r.unreadable;
            return r.failed ? Answer::FAILED : Answer::NO;
        }
        host_dir = r.path.text;
    }
    Listing* l;
    switch (list_directory(host_dir, &l)) {
    case ListOutcome::LISTED: break;
    case ListOutcome::MISSING: return Answer::NO;  // no match
    case ListOutcome::UNREADABLE:
        // Access denied, or not a directory: told.
        record->unreadable = true;
        return Answer::NO;
    case ListOutcome::FAILED: return Answer::FAILED;  // its line is noted
    }
    hold_listing(*l);
    record->listing = l;
    record->root = is_root_directory(*l);
    return find_next(record);
}

// The listing is read whole by find_first: a step of the search cannot fail.
Answer find_next(FindRecord* record) {
    if (record->listing == nullptr) return Answer::NO;
    const Listing& l = *record->listing;
    while (record->at < l.count) {
        const size_t i = record->at++;
        // A short name lies in its entry, read in order and written out in
        // the record; a long one lies apart, where the directory's order
        // put it: asked for ahead, the reads of those overlap.
        constexpr size_t AHEAD = 16;
        if (i + AHEAD < l.count && !is_held(l.entries[i + AHEAD]))
            __builtin_prefetch(l.names + name_place(l.entries[i + AHEAD]));
        const char* name = entry_name(l, i, record->room);
        if (record->root && is_dot_entry(name)) continue;
        const size_t length = entry_name_length(l, i);
        if (!pattern_matches(record->pattern, name, length)) continue;
        if ((record->mask & ATTR_DIRECTORY) == 0 && is_directory_entry(l, i)) continue;
        record->name = name;
        record->length = length;
        return Answer::YES;
    }
    return Answer::NO;
}

bool find_unreadable(const FindRecord* record) {
    return record->unreadable;
}

void find_end(FindRecord* record) {
    if (record->listing != nullptr) release_listing(*record->listing);
    record->listing = nullptr;
}

FreeMemory free_memory() {
    return available_memory() / 16 * 16;
}

// The response file holds a name's own bytes.
bool response_can_hold(const char* /*name*/) {
    return true;
}

// A POSIX file system keeps no short form of a name.
Answer short_path(const char* /*path*/, char* /*out*/, text::Size /*capacity*/) {
    return Answer::NO;
}

}  // namespace dos
