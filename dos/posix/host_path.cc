#include "host_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include "dos/dos_match.h"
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

bool append_component(HostPath& out, size_t& used, const char* name, size_t count) {
    const bool slash = used > 0 && out.text[used - 1] != '/';
    if (used + (slash ? 1 : 0) + count >= sizeof out.text) return false;
    if (slash) out.text[used++] = '/';
    memcpy(out.text + used, name, count);
    used += count;
    out.text[used] = '\0';
    return true;
}

// Takes the last component of the `used` characters of `out` away (with
// the '/' before it, unless that is the root's) and returns how many dots
// it held.
size_t drop_last_component(HostPath& out, size_t& used) {
    size_t start = used;
    while (start > 0 && out.text[start - 1] != '/') --start;
    const size_t dots = dot_count(out.text + start, used - start);
    used = start > 1 ? start - 1 : start;
    out.text[used] = '\0';
    return dots;
}

}  // namespace

bool textual_form(const char* path, size_t count, HostPath& out) {
    if (count >= 2 && text::is_letter(path[0]) && path[1] == ':') {
        path += 2;
        count -= 2;
    }
    if (count == 0 || count >= sizeof out.text) return false;
    size_t used = 0;
    const bool absolute = path[0] == '\\' || path[0] == '/';
    if (absolute) out.text[used++] = '/';
    out.text[used] = '\0';
    size_t depth = 0;  // the components that a ".." can take away
    size_t i = 0;
    while (i < count) {
        while (i < count && (path[i] == '\\' || path[i] == '/')) ++i;
        const char* c = path + i;
        while (i < count && path[i] != '\\' && path[i] != '/') ++i;
        size_t n = static_cast<size_t>(path + i - c);
        if (n == 0 || (n == 1 && c[0] == '.')) continue;
        if (n == 2 && c[0] == '.' && c[1] == '.') {
            if (depth > 0) {
                --depth;
                // DOS refuses a name of several dots before it comes to
                // the "..": the path names nothing.
                if (drop_last_component(out, used) > 1) return false;
                continue;
            }
            if (absolute) continue;  // the root's parent is the root
        } else {
            // A lone trailing dot ends the name: "BIN." is "BIN".
            if (n > 1 && c[n - 1] == '.' && dot_count(c, n) == 1) --n;
            ++depth;
        }
        if (!append_component(out, used, c, n)) return false;
    }
    if (used == 0) {
        out.text[used++] = '.';  // the current directory
        out.text[used] = '\0';
    }
    return true;
}

namespace {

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

// The entry of directory `dir` that DOS finds for a component: the
// case-blind match of the component as given (the host may hold long
// names), else, for a component longer than 8.3, of its 8.3 cut.
bool find_entry(const char* dir, const char* name, size_t count, char* found) {
    if (find_blind(dir, name, count, found)) return true;
    ShortName cut;
    return short_name(name, count, cut) && find_blind(dir, cut.text, cut.count, found);
}

}  // namespace

bool resolve(const char* path, size_t count, Resolve mode, Resolved& out) {
    HostPath given;
    if (!textual_form(path, count, given)) return false;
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
        // Only a relative path's leading ".." components are left: they
        // climb from the current directory.
        const bool dot = n == 2 && c[0] == '.' && c[1] == '.';
        if (dot || fstatat(AT_FDCWD, host.text, &exact, AT_SYMLINK_NOFOLLOW) == 0) continue;
        host.text[before] = '\0';
        char found[NAME_MAX + 1];
        if (find_entry(host.text, c, n, found)) {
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
