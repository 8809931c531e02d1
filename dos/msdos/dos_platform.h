// Capacities and the search record of the MS-DOS backend.
#ifndef OBLIST_DOS_MSDOS_DOS_PLATFORM_H
#define OBLIST_DOS_MSDOS_DOS_PLATFORM_H

#include "text/text.h"

namespace dos {

// Longest path text the program builds: a DOS path of 67 characters
// (drive, colon, a 64-character directory path and its backslash), less
// the terminator.
constexpr unsigned long PATH_CAPACITY = 67;

// Characters of a PATH element that the librarian search uses.
constexpr unsigned long RUN_ELEMENT_CUT = 66;

// In PATH and LIB only ';' ends an element.
constexpr bool COLON_ENDS_LIST_ELEMENT = false;

// Double quotes in PATH and LIB are the elements' own characters.
constexpr bool QUOTED_LIST_ELEMENTS = false;

// Room for the text of the free-memory figure: at most 7 digits.
constexpr unsigned long FIGURE_TEXT_CAPACITY = 8;

// Bytes gathered before a write to the response file.
constexpr unsigned long FILE_BUFFER_SIZE = 512;

// The DOS search returns DOS file names only: the response writer need not
// look for names it would have to leave out.
constexpr bool SEARCH_GIVES_DOS_NAMES_ONLY = true;

// A console line shows a name's bytes beyond ASCII as '?'.
constexpr bool CONSOLE_SHOWS_NAMES = false;

// A byte is a character to the DOS name rules.
constexpr bool NAMES_IN_UTF8 = false;

// DOS programs are asked for help with "/?", which every build takes;
// "--help" and "--version" stay arguments of a run.
constexpr bool HELP_AND_VERSION_OPTIONS = false;

// A file created by this program: one program runs at a time, and the
// name alone tells the file.
struct FileIdentity {};

// The 43-byte search record that find first and find next fill in the
// disk transfer area; the entry's name lies at offset 1Eh.
struct FindRecord {
    unsigned char reserved[21];  // the search state DOS keeps
    unsigned char attribute;
    unsigned char time[2];
    unsigned char date[2];
    unsigned char size[4];
    char name[13];
};

static_assert(sizeof(FindRecord) == 43, "the DOS search record is 43 bytes");
static_assert(__builtin_offsetof(FindRecord, name) == 0x1E, "the name lies at offset 1Eh");

// The length of the name of the search's match.
inline text::Size found_length(const FindRecord& record) {
    return text::length(record.name);
}

// The bytes the librarian reads for the program's text (dos.h): the
// response file holds the program's own bytes.
inline text::Size librarian_length(const char* /*s*/, text::Size count) {
    return count;
}

}  // namespace dos

#endif
