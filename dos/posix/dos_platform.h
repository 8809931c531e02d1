// Capacities and the search record of the POSIX backend.
#ifndef OBLIST_DOS_POSIX_DOS_PLATFORM_H
#define OBLIST_DOS_POSIX_DOS_PLATFORM_H

#include <limits.h>
#include <sys/types.h>

#include "dos/dos_match.h"
#include "dos/dos_order.h"

namespace dos {

// Longest path text the program builds (a candidate of a directory list,
// a librarian path): the host's own limit, less the terminator.
constexpr unsigned long PATH_CAPACITY = PATH_MAX - 1;

// Characters of a PATH element that the librarian search uses: the whole
// element (a path that does not then fit is skipped).
constexpr unsigned long RUN_ELEMENT_CUT = PATH_CAPACITY;

// In PATH and LIB an element also ends at ':' (except a drive colon).
constexpr bool COLON_ENDS_LIST_ELEMENT = true;

// Double quotes in PATH and LIB are the elements' own characters.
constexpr bool QUOTED_LIST_ELEMENTS = false;

// Room for the text of the free-memory figure: any unsigned long.
constexpr unsigned long FIGURE_TEXT_CAPACITY = 21;

// Bytes gathered before a write to the response file.
constexpr unsigned long FILE_BUFFER_SIZE = 64UL * 1024UL;

// The host's directories may hold names that no DOS search returns: the
// response writer leaves them out.
constexpr bool SEARCH_GIVES_DOS_NAMES_ONLY = false;

// A console line shows a name's bytes beyond ASCII as '?'.
constexpr bool CONSOLE_SHOWS_NAMES = false;

// A byte is a character to the DOS name rules.
constexpr bool NAMES_IN_UTF8 = false;

// The host's programs answer "--help" and "--version", given alone, on
// standard output with LF line ends (write_answer_line).
constexpr bool HELP_AND_VERSION_OPTIONS = true;

struct Listing;

// A search goes through the listing of its directory, in the order of
// the names; the name of a match is written out in the record when its
// entry holds it, else it is the listing's own copy: valid until the next
// step of the search.
struct FindRecord {
    Listing* listing;     // held by the search; nullptr when none
    unsigned long at;     // the next entry to look at
    NamePattern pattern;  // the last component of the spec, prepared
    unsigned char mask;
    bool unreadable;  // the search ended because the directory could not be read
    bool root;        // the directory is the root: no "." and ".." entries
    const char* name;
    text::Size length;  // of the name
    OrderName room;     // where a name held in its entry is written out
};

// The length of the name of the search's match.
inline text::Size found_length(const FindRecord& record) {
    return record.length;
}

// The bytes the librarian reads for the program's text (dos.h): the
// response file holds the program's own bytes.
inline text::Size librarian_length(const char* /*s*/, text::Size count) {
    return count;
}

// A file as the host tells it from every other: its device and inode.
struct FileIdentity {
    dev_t device;
    ino_t inode;
};

}  // namespace dos

#endif
