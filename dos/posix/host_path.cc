#include "host_path.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include "dos/dos_match.h"
#include "failure.h"
#include "listing.h"
#include "text/text.h"

namespace dos {
namespace {

bool append_component(HostPath& out, size_t& used, const char* name, size_t count) {
    const bool slash = used > 0 && out.text[used - 1] != '/';
    if (used + (slash ? 1 : 0) + count >= sizeof out.text) return false;
    if (slash) out.text[used++] = '/';
    memcpy(out.text + used, name, count);
    used += count;
    out.text[used] = '\0';
    return true;
}

// Whether DOS takes the component as a name: not one of several dots, and
// none of the characters MS-DOS refuses in a name.
bool dos_name(const char* name, size_t count) {
    if (dot_count(name, count) > 1) return false;
    for (size_t i = 0; i < count; ++i) {
        if (strchr("\"+,:;<=>[]|", name[i]) != nullptr) return false;
    }
    return true;
}

// Takes the last component of the `used` characters of `out` away (with
// the '/' before it, unless that is the root's) and returns whether it
// was a DOS name.
bool drop_last_component(HostPath& out, size_t& used) {
    size_t start = used;
    while (start > 0 && out.text[start - 1] != '/') --start;
    const bool name = dos_name(out.text + start, used - start);
    used = start > 1 ? start - 1 : start;
    out.text[used] = '\0';
    return name;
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
                // DOS refuses a name of several dots, or one with a
                // character no name may hold, before it comes to the
                // "..": the path names nothing.
                if (!drop_last_component(out, used)) return false;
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

// What a component's lookup found: the entry, no entry, a directory that
// exists but could not be searched or read (or is no directory), so that
// it cannot be told, or a failure of the system to answer (noted).
enum class Entry { FOUND, MISSING, UNREADABLE, FAILED };

// The entry of the listing case-blind equal to the first `count` bytes of
// `name`, if any.
bool find_in(const Listing& l, const char* name, size_t count, char* found) {
    if (count > NAME_MAX) return false;  // longer than any entry's name
    char query[NAME_MAX + 1];
    memcpy(query, name, count);
    query[count] = '\0';
    const size_t at = find_blind(l, query);
    if (at == l.count) return false;
    OrderName room;
    strcpy(found, entry_name(l, at, room));
    return true;
}

// The entry of directory `dir` that DOS finds for a component: the
// case-blind match of the component as given (the host may hold long
// names), else, for a component longer than 8.3, of its 8.3 cut, from the
// directory's listing.
Entry find_entry(const char* dir, const char* name, size_t count, char* found) {
    const char* host_dir = dir[0] == '\0' ? "." : dir;
    Listing* l;
    switch (list_directory(host_dir, &l)) {
    case ListOutcome::LISTED: break;
    case ListOutcome::MISSING: return Entry::MISSING;
    case ListOutcome::UNREADABLE: return Entry::UNREADABLE;
    case ListOutcome::FAILED: return Entry::FAILED;
    }
    if (find_in(*l, name, count, found)) return Entry::FOUND;
    ShortName cut;
    if (short_name(name, count, cut) && find_in(*l, cut.text, cut.count, found)) return Entry::FOUND;
    return Entry::MISSING;
}

// A stat of the path failed: true when that says the path names nothing
// (or cannot be reached); else the run's failure is noted.
bool answered(const char* path) {
    if (answers(errno)) return true;
    note_failure("can't examine", path, errno);
    return false;
}

}  // namespace

bool resolve(const char* path, size_t count, Resolve mode, Resolved& out) {
    out.unreadable = false;
    out.failed = false;
    HostPath given;
    if (!textual_form(path, count, given)) return false;
    if (stat(given.text, &out.status) == 0) {
        out.path = given;
        out.examined = true;
        return true;
    }
    out.examined = false;
    if (!answered(given.text)) {
        out.failed = true;
        return false;
    }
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
        if (!answered(host.text)) {
            out.failed = true;
            return false;
        }
        host.text[before] = '\0';
        char found[NAME_MAX + 1];
        const Entry entry = find_entry(host.text, c, n, found);
        if (entry == Entry::FAILED) {
            out.failed = true;
            return false;
        }
        if (entry == Entry::FOUND) {
            used = before;
            if (!append_component(host, used, found, strlen(found))) return false;
        } else if (mode == Resolve::CREATE && last) {
            used = before;
            if (!append_component(host, used, c, n)) return false;
        } else {
            out.unreadable = entry == Entry::UNREADABLE;
            return false;
        }
    }
    return true;
}

bool resolve(const char* path, Resolve mode, Resolved& out) {
    return resolve(path, strlen(path), mode, out);
}

void forget_lookups() {
    drop_listings();
}

bool resolve_existing(const char* path, Resolved& out) {
    if (!resolve(path, Resolve::EXISTING, out)) return false;
    if (!out.examined) {
        out.examined = stat(out.path.text, &out.status) == 0;
        if (!out.examined) out.failed = !answered(out.path.text);
    }
    return out.examined;
}

}  // namespace dos
