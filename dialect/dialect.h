// The librarians' dialects: everything that tells one from another, one
// row each, read by the selection, the response writer and the run.
// Adding a dialect is one row of DIALECTS (dialect.cc) and its tests.
#ifndef OBLIST_DIALECT_DIALECT_H
#define OBLIST_DIALECT_DIALECT_H

#include "report/exit_status.h"
#include "text/text.h"

// A librarian: its program file, a DOS name (at most 12 characters, an
// array so that a longer one is no row; empty in an unused slot), and the
// exit status of a run that selected it.
constexpr text::Size PROGRAM_NAME_MAX = 12;
struct Librarian {
    char program[PROGRAM_NAME_MAX + 1];
    LibrarianCode code;
};

// The response file's header for one kind of library: the options after
// the library path, and a second line where there is one (else nullptr).
struct Header {
    const char* options;
    const char* second_line;
};

// The longest response file name, "$_" OPTION "_$.RSP", and the longest
// entry prefix.
constexpr text::Size RESPONSE_NAME_MAX = 11;
constexpr text::Size ENTRY_PREFIX_MAX = 2;
using EntryPrefix = char[ENTRY_PREFIX_MAX + 1];
constexpr int LIBRARIANS_MAX = 2;

struct Dialect {
    const char* option;  // the second argument that selects it, in upper case
    // The response file's name: an array, so that a longer one is no row.
    char response_name[RESPONSE_NAME_MAX + 1];
    // Tried in order; a row with fewer leaves the rest empty.
    Librarian librarians[LIBRARIANS_MAX];
    // When none is found: the dialect tried next (its option), with a
    // warning line and a line that continues it; nullptr: the run ends.
    const char* fallback;
    const char* fallback_warning;
    const char* fallback_line;
    Header new_library;
    Header existing_library;
    // The prefix of each entry: adding to a new library, replacing in an
    // existing one.
    EntryPrefix new_prefix;
    EntryPrefix existing_prefix;
};

// The dialect that `option` (upper case) selects, or nullptr.
const Dialect* find_dialect(const char* option);

#endif
