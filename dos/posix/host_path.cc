#include "host_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include "text/text.h"

namespace dos {
namespace {

bool same_blind(const char* a, const char* b, size_t b_count) {
    size_t i = 0;
    for (; i < b_count; ++i) {
        if (a[i] == '\0' || text::upper(a[i]) != text::upper(b[i])) return false;
    }
    return a[i] == '\0';
}

// Drops a drive designator and turns backslashes into slashes.
bool host_form(const char* path, size_t count, HostPath& out) {
    if (count >= 2 && text::is_letter(path[0]) && path[1] == ':') {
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
            if (!text::is_letter(name[j])) continue;
            const char u = text::upper(name[j]);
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
    for (size_t j = 0; j < count; ++j) letters += text::is_letter(name[j]) ? 1 : 0;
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

}  // namespace

bool resolve(const char* path, size_t count, Resolve mode, Resolved& out) {
    HostPath given;
    if (!host_form(path, count, given) || given.text[0] == '\0') return false;
    if (stat(given.text, &out.status) == 0) {
        out.path = given;
        out.examined = true;
        return true;
    }
    out.examined = false;
    HostPath& host = out.path;
    size_t used = 0;
    if (given.text[0] == '/') {
        host.text[used++] = '/';
    }
    host.text[used] = '\0';
    const char* p = given.text;
    while (*p != '\0') {
        while (*p == '/') ++p;
        if (*p == '\0') break;
        const char* c = p;
        while (*p != '\0' && *p != '/') ++p;
        const size_t n = static_cast<size_t>(p - c);
        const bool last = (*p == '\0');
        const size_t before = used;
        if (!append_component(host, used, c, n)) return false;
        struct stat exact;
        const bool dot = (n == 1 && c[0] == '.') || (n == 2 && c[0] == '.' && c[1] == '.');
        if (dot || fstatat(AT_FDCWD, host.text, &exact, AT_SYMLINK_NOFOLLOW) == 0) continue;
        host.text[before] = '\0';
        char found[NAME_MAX + 1];
        if (find_blind(host.text, c, n, found)) {
            used = before;
            if (!append_component(host, used, found, strlen(found))) return false;
        } else if (mode == Resolve::CREATE && last) {
            used = before;
            if (!append_component(host, used, c, n)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool resolve(const char* path, Resolve mode, Resolved& out) {
    return resolve(path, strlen(path), mode, out);
}

bool resolve_existing(const char* path, Resolved& out) {
    if (!resolve(path, Resolve::EXISTING, out)) return false;
    if (!out.examined) out.examined = stat(out.path.text, &out.status) == 0;
    return out.examined;
}

}  // namespace dos
