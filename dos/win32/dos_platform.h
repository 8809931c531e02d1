// Capacities and the search record of the Win32 backend.  This header is
// seen by the whole program, so it names no Windows header: the backend
// checks its figures against the system's own (search.cc).  The program's
// bytes on Windows are UTF-8 (dos/win32/win32.h).
#ifndef OBLIST_DOS_WIN32_DOS_PLATFORM_H
#define OBLIST_DOS_WIN32_DOS_PLATFORM_H

#include "dos/dos_match.h"

namespace dos {

// Characters (UTF-16 units) of a path the file functions take (MAX_PATH),
// the terminator included.
constexpr unsigned long WIN32_PATH_MAX = 260;

// Longest path text the program builds: MAX_PATH less the terminator, in
// UTF-8 bytes (at most three a unit); the backend refuses a path of more
// units.
constexpr unsigned long PATH_CAPACITY = 3 * (WIN32_PATH_MAX - 1);

// Characters of a PATH element that the librarian search uses: the whole
// element (a path that does not then fit is skipped).
constexpr unsigned long RUN_ELEMENT_CUT = PATH_CAPACITY;

// In PATH and LIB only ';' ends an element: a colon belongs to a drive.
constexpr bool COLON_ENDS_LIST_ELEMENT = false;

// An element of PATH or LIB enclosed in double quotes is the path inside
// them, and a ';' inside the quotes does not end it, as the command
// interpreter reads such a list.
constexpr bool QUOTED_LIST_ELEMENTS = true;

// Room for the text of the free-memory figure: any 64-bit count.
constexpr unsigned long FIGURE_TEXT_CAPACITY = 21;

// Bytes gathered before a write to the response file.
constexpr unsigned long FILE_BUFFER_SIZE = 64UL * 1024UL;

// The host's directories may hold names that no DOS search returns: the
// response writer leaves them out.
constexpr bool SEARCH_GIVES_DOS_NAMES_ONLY = false;

// Windows programs are asked for help with "/?", as DOS programs are,
// which every build takes; "--help" and "--version" stay arguments of a
// run, as in the DOS program.
constexpr bool HELP_AND_VERSION_OPTIONS = false;

// The console shows the bytes of a name beyond ASCII as the characters
// they spell (the backend's console writes UTF-8 as its characters).
constexpr bool CONSOLE_SHOWS_NAMES = true;

// The program's text is UTF-8: the DOS name rules (a '?' matches one
// character, the 8.3 cut of a pattern) count a character of several bytes
// as one.
constexpr bool NAMES_IN_UTF8 = true;

// The matches of a spec are gathered when the search starts and handed
// out in order; the name is the search's own copy, valid until it ends.
struct FindRecord {
    void* matches;  // the ordered matches; nullptr when none
    void* names;    // their names
    text::Size count;
    text::Size next;
    bool unreadable;  // the search ended because the directory could not be read
    const char* name;
};

// The length of the name of the search's match.
inline text::Size found_length(const FindRecord& record) {
    return text::length(record.name);
}

// The bytes the librarian reads for the program's text (dos.h): those of
// the ANSI code page (text.cc).
text::Size librarian_length(const char* s, text::Size count);

// The backend keeps what tells the response file from any other itself
// (response_file.cc): a run creates one.
struct FileIdentity {};

}  // namespace dos

#endif
