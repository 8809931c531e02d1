#include "host_path.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include "dir_stream.h"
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

// --- What a run remembers ------------------------------------------------

// Whether lookups are remembered (from the program's start-up on).
bool remembering = false;

struct DirKey {
    dev_t dev;
    ino_t ino;
};

bool same_dir(const DirKey& a, const DirKey& b) {
    return a.dev == b.dev && a.ino == b.ino;
}

// A case-blind lookup of a name in a directory and its answer, which
// holds for every case-blind equal name.
struct Lookup {
    bool used;
    DirKey dir;
    char name[NAME_MAX + 1];
    bool any;
    char found[NAME_MAX + 1];
};
constexpr int LOOKUPS_KEPT = 8;
Lookup lookups[LOOKUPS_KEPT];
int next_lookup = 0;

// The entries a pass over a directory has read: all of them (`all`), or at
// least that many.
struct Seen {
    bool used;
    DirKey dir;
    unsigned long entries;
    bool all;
};
constexpr int SEEN_KEPT = 8;
Seen seen[SEEN_KEPT];
int next_seen = 0;

// One question of a lookup: the entry whose name equals `name` without
// regard to case, the bytewise smallest of them.
struct Query {
    const char* name;
    size_t count;
    bool known;  // answered
    bool any;    // and found: `found` holds the entry's name
    char found[NAME_MAX + 1];
};

void recall(const DirKey& dir, Query& q) {
    for (const Lookup& l : lookups) {
        if (!l.used || !same_dir(l.dir, dir) || !same_blind(l.name, q.name, q.count)) continue;
        q.known = true;
        q.any = l.any;
        if (l.any) strcpy(q.found, l.found);
        return;
    }
}

void remember(const DirKey& dir, const Query& q) {
    Lookup& l = lookups[next_lookup];
    next_lookup = (next_lookup + 1) % LOOKUPS_KEPT;
    l.used = true;
    l.dir = dir;
    memcpy(l.name, q.name, q.count);
    l.name[q.count] = '\0';
    l.any = q.any;
    if (q.any) strcpy(l.found, q.found);
}

Seen* seen_of(const DirKey& dir) {
    for (Seen& e : seen) {
        if (e.used && same_dir(e.dir, dir)) return &e;
    }
    return nullptr;
}

void note_seen(const DirKey& dir, unsigned long entries, bool all) {
    Seen* e = seen_of(dir);
    if (e == nullptr) {
        e = &seen[next_seen];
        next_seen = (next_seen + 1) % SEEN_KEPT;
        e->used = true;
        e->dir = dir;
        e->entries = 0;
        e->all = false;
    }
    if (entries >= e->entries) {
        e->entries = entries;
        e->all = all;
    }
}

// --- Pass or sweep -------------------------------------------------------

// The costs of a lookup, in entries read by a pass (about half a
// microsecond each on ext4 and on tmpfs): a failed lookup of one spelling
// costs 0.7 to 2 microseconds on ext4 and 2.6 to 3.2 on tmpfs; a directory
// block of 4 KiB whose entries were deleted still costs about 1 to 4.5
// microseconds to read, and an ext4 directory keeps its size when emptied.
// (A tmpfs directory shrinks: its size is 20 bytes an entry, so there the
// blocks are a low bound by far, and a sweep is cheap beside any pass.)
constexpr unsigned long MISS_COST = 4;
constexpr unsigned long BLOCK_COST = 2;
constexpr off_t BLOCK_BYTES = 4096;
// Bytes of directory size per entry in a full directory of short names.
constexpr off_t BYTES_PER_ENTRY = 32;
// Spellings are tried for at most this many letters.
constexpr int SWEEP_LETTERS_MAX = 20;
constexpr unsigned long NO_SWEEP = ~0UL;

int letters_of(const char* name, size_t count) {
    int letters = 0;
    for (size_t j = 0; j < count; ++j) letters += text::is_letter(name[j]) ? 1 : 0;
    return letters;
}

// The case-blind match among the spellings of `name`: each ASCII letter
// upper or lower case, tried in ascending byte order (upper case first,
// the leftmost letter most significant), so the first that exists is the
// bytewise smallest match, as a pass over the directory would find.
bool find_spelling(int dir_fd, const char* name, size_t count, char* found) {
    const int letters = letters_of(name, count);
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

// A pass over the directory that answers every open query; false when it
// was given up after `budget` entries (0: no limit).  `entries` counts what
// it read.
bool pass(DirStream& d, Query* queries, int count, unsigned long budget, unsigned long& entries) {
    entries = 0;
    DirEntry e;
    while (next_entry(d, e)) {
        ++entries;
        for (int i = 0; i < count; ++i) {
            Query& q = queries[i];
            if (q.known || !same_blind(e.name, q.name, q.count)) continue;
            if (!q.any || strcmp(e.name, q.found) < 0) {
                strcpy(q.found, e.name);
                q.any = true;
            }
        }
        if (budget != 0 && entries >= budget) return false;
    }
    for (int i = 0; i < count; ++i) queries[i].known = true;
    return true;
}

// The answer of the queries in order: the first that found an entry, or
// -1 when none did, or -2 while one before that is open.
constexpr int NONE_FOUND = -1;
constexpr int OPEN = -2;
int settled(const Query* queries, int count) {
    for (int i = 0; i < count; ++i) {
        if (!queries[i].known) return OPEN;
        if (queries[i].any) return i;
    }
    return NONE_FOUND;
}

// Answers the open queries from the directory: one pass, or one lookup per
// spelling, or a pass given up for the spellings when it runs long.  False
// when the directory cannot be read (errno tells why).
bool look_up(const char* dir, const struct stat& st, const DirKey& key, Query* queries, int count) {
    DirStream d;
    if (!open_dir(d, dir)) return false;
    unsigned long sweep = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned long one =
            queries[i].known ? 0 : sweep_cost(letters_of(queries[i].name, queries[i].count));
        sweep = one == NO_SWEEP || sweep > NO_SWEEP - one ? NO_SWEEP : sweep + one;
    }
    const Seen* known = seen_of(key);
    const LookupWay way =
        lookup_way(sweep, st.st_size, known != nullptr ? known->entries : 0, known != nullptr && known->all);
    if (way != LookupWay::SWEEP) {
        unsigned long entries;
        const bool all = pass(d, queries, count, way == LookupWay::PASS ? 0 : sweep, entries);
        if (remembering) note_seen(key, entries, all);
    }
    for (int i = 0; i < count && settled(queries, count) == OPEN; ++i) {
        Query& q = queries[i];
        if (q.known) continue;
        q.any = find_spelling(dir_fd(d), q.name, q.count, q.found);
        q.known = true;
    }
    close_dir(d);
    return true;
}

// What a component's lookup found: the entry, no entry, or a directory
// that exists but could not be searched or read (or is no directory), so
// that it cannot be told.
enum class Entry { FOUND, MISSING, UNREADABLE };

Entry failed_lookup() {
    return errno == ENOENT ? Entry::MISSING : Entry::UNREADABLE;
}

// The entry of directory `dir` that DOS finds for a component: the
// case-blind match of the component as given (the host may hold long
// names), else, for a component longer than 8.3, of its 8.3 cut.  What the
// run already looked up there is not looked up again.
Entry find_entry(const char* dir, const char* name, size_t count, char* found) {
    const char* host_dir = dir[0] == '\0' ? "." : dir;
    struct stat st;
    if (stat(host_dir, &st) != 0) return failed_lookup();
    if (!S_ISDIR(st.st_mode)) return Entry::UNREADABLE;
    const DirKey key{st.st_dev, st.st_ino};
    Query queries[2];
    int n = 0;
    ShortName cut;
    queries[n++] = Query{name, count, count > NAME_MAX, false, {}};  // longer than any entry's name
    if (short_name(name, count, cut)) queries[n++] = Query{cut.text, cut.count, false, false, {}};
    if (remembering) {
        for (int i = 0; i < n; ++i) {
            if (!queries[i].known) recall(key, queries[i]);
        }
    }
    if (settled(queries, n) == OPEN) {
        bool asked[2] = {false, false};
        for (int i = 0; i < n; ++i) asked[i] = !queries[i].known;
        if (!look_up(host_dir, st, key, queries, n)) return failed_lookup();
        if (remembering) {
            for (int i = 0; i < n; ++i) {
                if (asked[i] && queries[i].known) remember(key, queries[i]);
            }
        }
    }
    const int answer = settled(queries, n);
    if (answer < 0) return Entry::MISSING;
    strcpy(found, queries[answer].found);
    return Entry::FOUND;
}

}  // namespace

bool resolve(const char* path, size_t count, Resolve mode, Resolved& out) {
    out.unreadable = false;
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
        const Entry entry = find_entry(host.text, c, n, found);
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

unsigned long sweep_cost(int letters) {
    return letters > SWEEP_LETTERS_MAX ? NO_SWEEP : (1UL << letters) * MISS_COST;
}

LookupWay lookup_way(unsigned long sweep, off_t size, unsigned long seen_entries, bool seen_all) {
    const unsigned long blocks = static_cast<unsigned long>(size > 0 ? size / BLOCK_BYTES : 0) * BLOCK_COST;
    if (seen_all) return sweep <= seen_entries + blocks ? LookupWay::SWEEP : LookupWay::PASS;
    if (sweep <= seen_entries + blocks) return LookupWay::SWEEP;
    const unsigned long full = static_cast<unsigned long>(size > 0 ? size / BYTES_PER_ENTRY : 0);
    // Begun, a pass pays off only when the directory may hold at least
    // twice what the sweep costs.
    return sweep <= full / 2 ? LookupWay::PASS_THEN_SWEEP : LookupWay::PASS;
}

void remember_lookups(bool on) {
    forget_lookups();
    remembering = on;
}

void forget_lookups() {
    for (Lookup& l : lookups) l.used = false;
    for (Seen& e : seen) e.used = false;
}

void forget_name_of(const char* host_path) {
    const char* name = host_path;
    for (const char* p = host_path; *p != '\0'; ++p) {
        if (*p == '/') name = p + 1;
    }
    const size_t count = strlen(name);
    for (Lookup& l : lookups) {
        if (l.used && same_blind(l.name, name, count)) l.used = false;
    }
}

bool resolve_existing(const char* path, Resolved& out) {
    if (!resolve(path, Resolve::EXISTING, out)) return false;
    if (!out.examined) out.examined = stat(out.path.text, &out.status) == 0;
    return out.examined;
}

}  // namespace dos
