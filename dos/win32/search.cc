// The directory search on Windows.  The system lists every entry of the
// spec's directory ("dir\*") with its long name as UTF-16; the DOS rule
// decides on each name, as UTF-8.  Windows' own pattern matching is not
// used: it also matches the 8.3 short names ("*.OBJ" finds "x.objx") and
// reads '?' otherwise than DOS.  The matches of a spec are gathered and
// handed out in the order of the bytes the response file holds for them.
#include <windows.h>

#include "dos/dos.h"
#include "dos/dos_match.h"
#include "dos/dos_name.h"
#include "dos/dos_order.h"
#include "text/text.h"
#include "win32.h"

namespace dos {
namespace {

// The matches of a search: each as a byte that tells whether the name has
// an exact ANSI spelling ('A') or not ('-'), its key (that spelling, else
// its UTF-8 bytes), a zero, its UTF-8 name and a zero, one after the
// other in one block.
struct Gathered {
    char* bytes;
    text::Size used;
    text::Size room;
    text::Size count;  // the matches
    text::Size exact;  // of them, those whose key is the ANSI spelling
};

constexpr const char* GATHER_FAILED = "can't search ";

// Appends `n` bytes and, with `end`, a zero; false when there is no room
// for them.
bool put_bytes(Gathered& g, const char* s, text::Size n, bool end, const char* spec) {
    if (g.used + n + 1 > g.room) {
        text::Size room = g.room == 0 ? 16384 : g.room;
        while (g.used + n + 1 > room) room *= 2;
        char* grown = static_cast<char*>(win32::reallocate(g.bytes, room, GATHER_FAILED, spec));
        if (grown == nullptr) return false;
        g.bytes = grown;
        g.room = room;
    }
    text::copy(g.bytes + g.used, s, n);
    g.used += n;
    if (end) g.bytes[g.used++] = '\0';
    return true;
}

// Whether an entry passes the search's attribute mask, as DOS decides:
// hidden, system and directory entries only when the mask admits them.
bool admitted(DWORD attributes, unsigned char mask) {
    const DWORD special =
        attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY);
    return (special & ~static_cast<DWORD>(mask)) == 0;
}

// One entry the system listed: kept when the mask and the pattern admit
// it.  False when there is no room to keep it.
bool consider(Gathered& g, const WIN32_FIND_DATAW& data, const NamePattern& pattern, unsigned char mask,
              const char* spec) {
    if (!admitted(data.dwFileAttributes, mask)) return true;
    char name[MAX_PATH * win32::UTF8_PER_UNIT + 1];
    text::Size units = 0;
    while (units < MAX_PATH && data.cFileName[units] != L'\0') ++units;
    text::Size n = 0;
    if (!win32::to_utf8(data.cFileName, units, name, sizeof name, &n) || !pattern_matches(pattern, name, n))
        return true;
    char ansi[MAX_PATH * 2];
    text::Size a = 0;
    const bool exact = win32::to_ansi(data.cFileName, units, ansi, sizeof ansi, &a);
    if (!put_bytes(g, exact ? "A" : "-", 1, false, spec) ||
        !(exact ? put_bytes(g, ansi, a, true, spec) : put_bytes(g, name, n, true, spec)) ||
        !put_bytes(g, name, n, true, spec))
        return false;
    g.exact += exact ? 1 : 0;
    ++g.count;
    return true;
}

// The length of the directory part of `path` (`n` bytes) as the system
// takes it for its attributes: without a separator at its end, except
// that of a root.
text::Size directory_length(const char* path, text::Size n) {
    const bool root = n == 1 || (n == 3 && path[1] == ':');
    if (n > 1 && !root && (path[n - 1] == '\\' || path[n - 1] == '/')) --n;
    return n;
}

// After the system refused to list the spec's directory: whether that is
// a directory that cannot be read (access denied, or the directory part
// or a directory on its way names a file), which the program warns about,
// rather than a missing one.  The error codes differ between systems
// (Windows gives 267 or 3 for a file used as a directory, Wine 123, and 3
// also for a missing directory), so the attributes of the directory part
// decide: of it or, when it is missing, of the nearest part of its way
// that is there.
bool refused_directory(const char* spec, const char* pattern, DWORD error) {
    if (win32::out_of_resources(error)) {
        win32::note_failure(GATHER_FAILED, spec, error);
        return false;
    }
    if (error == ERROR_ACCESS_DENIED) return true;
    text::Size n = static_cast<text::Size>(pattern - spec);
    while (n > 0) {
        n = directory_length(spec, n);
        win32::WidePath dir;
        if (!win32::to_wide(spec, n, dir.text, MAX_PATH)) return false;
        const DWORD a = GetFileAttributesW(dir.text);
        if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
        const DWORD e = GetLastError();
        if (win32::out_of_resources(e)) {
            win32::note_failure(GATHER_FAILED, spec, e);
            return false;
        }
        // The part of the way before this one; none before a root or a
        // drive.
        text::Size k = n;
        while (k > 0 && spec[k - 1] != '\\' && spec[k - 1] != '/' && spec[k - 1] != ':') --k;
        if (k == n || (k > 0 && spec[k - 1] == ':')) return false;
        n = k;
    }
    return false;
}

// The ordered list of the matches, each entry naming its key: those with
// an exact ANSI spelling by it, the others (which the response writer
// leaves out, with a warning) first, by their UTF-8 bytes.
OrderEntry* put_in_order(const Gathered& g, const char* spec) {
    auto* entries =
        static_cast<OrderEntry*>(win32::allocate(g.count * sizeof(OrderEntry), GATHER_FAILED, spec));
    if (entries == nullptr) return nullptr;
    text::Size others = 0;
    text::Size exact = g.count - g.exact;
    const char* p = g.bytes;
    for (text::Size i = 0; i < g.count; ++i) {
        OrderEntry& e = entries[*p == 'A' ? exact++ : others++];
        point_name(e, p + 1, static_cast<unsigned long long>(p + 1 - g.bytes), 0);
        p += 1 + text::length(p + 1) + 1;
        p += text::length(p) + 1;
    }
    sort_in_order(entries, g.count - g.exact, g.bytes);
    sort_in_order(entries + (g.count - g.exact), g.exact, g.bytes);
    return entries;
}

// The record's next name, from its ordered matches.
bool hand_out(FindRecord* record) {
    if (record->next >= record->count) return false;
    const auto* entries = static_cast<const OrderEntry*>(record->matches);
    const char* key = static_cast<const char*>(record->names) + name_place(entries[record->next++]);
    record->name = key + text::length(key) + 1;
    return true;
}

}  // namespace

Answer find_first(const char* spec, unsigned char mask, FindRecord* record) {
    const unsigned noted = win32::failures_noted();
    *record = FindRecord{nullptr, nullptr, 0, 0, false, ""};
    const char* const pattern_text = file_part(spec);
    const NamePattern pattern = prepare_pattern(pattern_text);
    char all[MAX_PATH * win32::UTF8_PER_UNIT + 2];
    text::Builder b = text::builder(all, sizeof all);
    text::append(b, spec, static_cast<text::Size>(pattern_text - spec));
    text::append_char(b, '*');
    win32::WidePath wide;
    if (b.overflow || !win32::to_wide_path(all, wide)) return Answer::NO;

    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileExW(wide.text, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) {
        // A missing directory is no match; access denied, or a file as the
        // directory, is told.
        record->unreadable = refused_directory(spec, pattern_text, GetLastError());
        return win32::answer_no(noted);
    }
    Gathered g{nullptr, 0, 0, 0, 0};
    bool kept;
    DWORD error = ERROR_NO_MORE_FILES;
    for (;;) {
        kept = consider(g, data, pattern, mask, spec);
        if (!kept) break;
        if (FindNextFileW(h, &data) == 0) {
            error = GetLastError();
            break;
        }
    }
    (void)FindClose(h);
    // Only the directory's end ends the listing: a read that failed midway
    // would leave a response file with entries missing.
    if (kept && error != ERROR_NO_MORE_FILES) win32::note_failure(GATHER_FAILED, spec, error);
    OrderEntry* entries =
        kept && error == ERROR_NO_MORE_FILES && g.count > 0 ? put_in_order(g, spec) : nullptr;
    if (entries == nullptr) {
        win32::release(g.bytes);
        return win32::answer_no(noted);
    }
    record->names = g.bytes;
    record->matches = entries;
    record->count = g.count;
    return hand_out(record) ? Answer::YES : Answer::NO;
}

// The matches are gathered whole by find_first: a step cannot fail.
Answer find_next(FindRecord* record) {
    return hand_out(record) ? Answer::YES : Answer::NO;
}

bool find_unreadable(const FindRecord* record) {
    return record->unreadable;
}

void find_end(FindRecord* record) {
    win32::release(record->matches);
    win32::release(record->names);
    record->matches = nullptr;
    record->names = nullptr;
    record->count = 0;
    record->next = 0;
}

}  // namespace dos
