// The DOS services on a POSIX host.
//
// Paths arrive in DOS form: a drive letter at the start is dropped, and
// both '\' and '/' separate directories.  Each component is matched
// without regard to ASCII case, as DOS matches names: an entry of exactly
// that spelling wins, else the bytewise smallest case-blind match.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cp437.h"
#include "dos/dos.h"
#include "dos/dos_match.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not every libc declares it

namespace dos {
namespace {

struct HostPath {
    char text[PATH_MAX];
};

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_blind(const char* a, const char* b, size_t b_count) {
    size_t i = 0;
    for (; i < b_count; ++i) {
        if (a[i] == '\0' || upper(a[i]) != upper(b[i])) return false;
    }
    return a[i] == '\0';
}

// Drops a drive designator and turns backslashes into slashes.
bool host_form(const char* path, size_t count, HostPath& out) {
    if (count >= 2 && is_letter(path[0]) && path[1] == ':') {
        path += 2;
        count -= 2;
    }
    if (count >= sizeof out.text) return false;
    for (size_t i = 0; i < count; ++i) out.text[i] = path[i] == '\\' ? '/' : path[i];
    out.text[count] = '\0';
    return true;
}

bool append_component(HostPath& out, size_t& used, const char* name, size_t count) {
    const bool slash = used > 0 && out.text[used - 1] != '/';
    if (used + (slash ? 1 : 0) + count >= sizeof out.text) return false;
    if (slash) out.text[used++] = '/';
    memcpy(out.text + used, name, count);
    used += count;
    out.text[used] = '\0';
    return true;
}

// Bytes of directory size per entry assumed when the number of entries is
// estimated from a directory's size (a generous figure for short names).
constexpr off_t DIRECTORY_BYTES_PER_ENTRY = 32;
// Trying the spellings is chosen only when they are at most a quarter of
// the estimated entries (a failed name lookup costs more than reading one
// entry), and never for more than this many letters.
constexpr int SPELLING_LETTERS_MAX = 16;

// The case-blind match among the spellings of `name`: each ASCII letter
// upper or lower case, tried in ascending byte order (upper case first,
// the leftmost letter most significant), so the first that exists is the
// bytewise smallest match, as a pass over the directory would find.
bool find_spelling(int dir_fd, const char* name, size_t count, int letters, char* found) {
    memcpy(found, name, count);
    found[count] = '\0';
    for (unsigned long i = 0; i < (1UL << letters); ++i) {
        int bit = letters - 1;
        for (size_t j = 0; j < count; ++j) {
            if (!is_letter(name[j])) continue;
            const char u = upper(name[j]);
            found[j] = ((i >> bit) & 1UL) != 0 ? static_cast<char>(u - 'A' + 'a') : u;
            --bit;
        }
        struct stat st;
        if (fstatat(dir_fd, found, &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
    }
    return false;
}

// The entry of directory `dir` whose name equals `name` without regard to
// case: the bytewise smallest of them.  Either one pass over the
// directory, or, in a directory large enough that it costs less, one
// lookup per spelling of the name.
bool find_blind(const char* dir, const char* name, size_t count, char* found) {
    if (count > NAME_MAX) return false;  // longer than any entry's name
    const int fd = open(dir[0] == '\0' ? "." : dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int letters = 0;
    for (size_t j = 0; j < count; ++j) letters += is_letter(name[j]) ? 1 : 0;
    struct stat st;
    if (letters <= SPELLING_LETTERS_MAX && fstat(fd, &st) == 0 &&
        (static_cast<off_t>(1) << letters) * 4 <= st.st_size / DIRECTORY_BYTES_PER_ENTRY) {
        const bool any = find_spelling(fd, name, count, letters, found);
        close(fd);
        return any;
    }
    DIR* d = fdopendir(fd);
    if (d == nullptr) {
        close(fd);
        return false;
    }
    bool any = false;
    while (const dirent* e = readdir(d)) {
        if (!same_blind(e->d_name, name, count)) continue;
        if (!any || strcmp(e->d_name, found) < 0) {
            strcpy(found, e->d_name);
            any = true;
        }
    }
    closedir(d);
    return any;
}

enum class Resolve { EXISTING, CREATE };

// Resolves a DOS-form path to the host path that names its entry.  With
// EXISTING every component must exist; with CREATE the last one may be
// missing and is then kept as given.  When the exact spelling exists the
// lookup costs one stat, whose result is left in *st (st_mode 0 when the
// entry was found another way and has not been examined).
bool resolve(const char* path, size_t count, Resolve mode, HostPath& out, struct stat* st) {
    HostPath given;
    if (!host_form(path, count, given) || given.text[0] == '\0') return false;
    if (stat(given.text, st) == 0) {
        out = given;
        return true;
    }
    st->st_mode = 0;
    size_t used = 0;
    if (given.text[0] == '/') {
        out.text[used++] = '/';
    }
    out.text[used] = '\0';
    const char* p = given.text;
    while (*p != '\0') {
        while (*p == '/') ++p;
        if (*p == '\0') break;
        const char* c = p;
        while (*p != '\0' && *p != '/') ++p;
        const size_t n = static_cast<size_t>(p - c);
        const bool last = (*p == '\0');
        const size_t before = used;
        if (!append_component(out, used, c, n)) return false;
        struct stat exact;
        const bool dot = (n == 1 && c[0] == '.') || (n == 2 && c[0] == '.' && c[1] == '.');
        if (dot || fstatat(AT_FDCWD, out.text, &exact, AT_SYMLINK_NOFOLLOW) == 0) continue;
        out.text[before] = '\0';
        char found[NAME_MAX + 1];
        const char* dir = out.text;
        if (find_blind(dir, c, n, found)) {
            used = before;
            if (!append_component(out, used, found, strlen(found))) return false;
        } else if (mode == Resolve::CREATE && last) {
            used = before;
            if (!append_component(out, used, c, n)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool resolve(const char* path, Resolve mode, HostPath& out, struct stat* st) {
    return resolve(path, strlen(path), mode, out, st);
}

// Resolves an existing entry and fills *st for it, following links.
bool resolve_existing(const char* path, HostPath& out, struct stat* st) {
    if (!resolve(path, Resolve::EXISTING, out, st)) return false;
    return st->st_mode != 0 || stat(out.text, st) == 0;
}

bool write_all(int fd, const char* bytes, size_t count) {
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

bool is_directory_entry(DIR* d, const dirent* e) {
    if (e->d_type == DT_DIR) return true;
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) return false;
    struct stat st;
    return fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// Where the last component of a search spec begins.
const char* file_part(const char* spec) {
    const char* start = spec;
    if (is_letter(spec[0]) && spec[1] == ':') start = spec + 2;
    for (const char* p = spec; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') start = p + 1;
    }
    return start;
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
    (void)signal(SIGPIPE, SIG_IGN);
    // A write beyond the file size limit fails like a write to a full
    // disk, instead of ending the program.
    (void)signal(SIGXFSZ, SIG_IGN);
    // A caller may have left SIGCHLD ignored (that survives exec); the
    // system would then reap the librarian itself and the wait for its
    // status would find no child.
    (void)signal(SIGCHLD, SIG_DFL);
}

void write_console(int handle, const char* bytes, Size count) {
    write_all(handle, bytes, count);
}

// How the banner and the help screen go to a console stream: as code
// page 437 bytes, or as UTF-8 when the stream is a terminal and the
// locale's character set is UTF-8.  Decided at the first write to each
// stream.
namespace {

enum class ArtForm : unsigned char { UNDECIDED, CP437, UTF8 };
ArtForm art_form[3];

bool locale_is_utf8() {
    static int utf8 = -1;
    if (utf8 < 0) {
        // A locale that cannot be set leaves the C locale: not UTF-8.
        const char* set = setlocale(LC_CTYPE, "") != nullptr ? nl_langinfo(CODESET) : nullptr;
        utf8 = set != nullptr && (strcasecmp(set, "UTF-8") == 0 || strcasecmp(set, "UTF8") == 0);
    }
    return utf8 == 1;
}

ArtForm form_of(int handle) {
    if (handle < 0 || handle > 2) return ArtForm::CP437;
    ArtForm& form = art_form[handle];
    if (form == ArtForm::UNDECIDED) {
        form = isatty(handle) && locale_is_utf8() ? ArtForm::UTF8 : ArtForm::CP437;
    }
    return form;
}

}  // namespace

void write_console_art(int handle, const char* bytes, Size count) {
    if (form_of(handle) == ArtForm::CP437) {
        write_all(handle, bytes, count);
        return;
    }
    char out[256];
    size_t used = 0;
    for (Size i = 0; i < count; ++i) {
        if (used + CP437_UTF8_MAX > sizeof out) {
            write_all(handle, out, used);
            used = 0;
        }
        used += cp437_to_utf8(static_cast<unsigned char>(bytes[i]), out + used);
    }
    write_all(handle, out, used);
}

void exit_process(int status) {
    _exit(status & 0xFF);
}

const char* get_env(const char* name) {
    return getenv(name);
}

bool get_attributes(const char* path, unsigned char* attributes) {
    HostPath host;
    struct stat st;
    if (!resolve_existing(path, host, &st)) return false;
    unsigned char a = S_ISDIR(st.st_mode) ? ATTR_DIRECTORY : ATTR_ARCHIVE;
    if ((st.st_mode & S_IWUSR) == 0) a |= ATTR_READ_ONLY;
    *attributes = a;
    return true;
}

int open_read(const char* path) {
    HostPath host;
    struct stat st;
    if (!resolve_existing(path, host, &st) || S_ISDIR(st.st_mode)) return -1;
    // Non-blocking, so that a FIFO (or a device) of that name cannot hold
    // the open until a writer comes; nothing is read through the handle.
    const int fd = open(host.text, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

int create_file(const char* path) {
    HostPath host;
    struct stat st;
    if (!resolve(path, Resolve::CREATE, host, &st)) return -1;
    if (st.st_mode != 0 || stat(host.text, &st) == 0) {
        if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) return -1;
    }
    return open(host.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

bool write_file(int handle, const char* bytes, Size count) {
    return write_all(handle, bytes, count);
}

bool close_file(int handle) {
    return close(handle) == 0;
}

void delete_file(const char* path) {
    HostPath host;
    struct stat st;
    if (resolve(path, Resolve::EXISTING, host, &st)) unlink(host.text);
}

bool find_first(const char* spec, unsigned char mask, FindRecord* record) {
    record->directory = nullptr;
    record->pattern = file_part(spec);
    record->mask = mask;
    record->name[0] = '\0';
    const size_t dir_count = static_cast<size_t>(record->pattern - spec);
    HostPath host;
    struct stat st;
    bool found_dir;
    if (dir_count == 0 || (dir_count == 2 && spec[1] == ':')) {
        strcpy(host.text, ".");
        found_dir = true;
    } else {
        found_dir = resolve(spec, dir_count, Resolve::EXISTING, host, &st);
    }
    if (!found_dir) return false;
    DIR* d = opendir(host.text);
    if (d == nullptr) return false;
    record->directory = d;
    return find_next(record);
}

bool find_next(FindRecord* record) {
    DIR* d = static_cast<DIR*>(record->directory);
    if (d == nullptr) return false;
    while (const dirent* e = readdir(d)) {
        if (!name_matches(record->pattern, e->d_name)) continue;
        if ((record->mask & ATTR_DIRECTORY) == 0 && is_directory_entry(d, e)) continue;
        strcpy(record->name, e->d_name);
        return true;
    }
    return false;
}

void find_end(FindRecord* record) {
    if (record->directory != nullptr) closedir(static_cast<DIR*>(record->directory));
    record->directory = nullptr;
}

FreeMemory free_memory() {
    return available_memory() / 16 * 16;
}

bool program_present(const char* path) {
    HostPath host;
    struct stat st;
    return resolve_existing(path, host, &st) && !S_ISDIR(st.st_mode);
}

StartResult start_program(const char* path, const char* const* argv, const CommandTail& tail, int* status) {
    (void)tail;  // the host passes the arguments themselves
    HostPath host;
    struct stat st;
    if (!resolve(path, Resolve::EXISTING, host, &st)) return StartResult::NOT_FOUND;

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction old_int;
    struct sigaction old_quit;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    pid_t pid;
    const int rc = posix_spawn(&pid, host.text, nullptr, &attr, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attr);
    StartResult result = StartResult::RAN;
    if (rc == ENOENT) {
        result = StartResult::NOT_FOUND;
    } else if (rc != 0) {
        result = StartResult::REFUSED;
    } else {
        int w;
        pid_t got;
        do {
            got = waitpid(pid, &w, 0);
        } while (got < 0 && errno == EINTR);
        if (got < 0) result = StartResult::REFUSED;
        else if (WIFEXITED(w)) *status = WEXITSTATUS(w);
        else if (WIFSIGNALED(w)) *status = 256 + WTERMSIG(w);
        else *status = -1;
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}

}  // namespace dos
