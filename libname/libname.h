// Library name preparation and location.
#ifndef OBLIST_LIBNAME_LIBNAME_H
#define OBLIST_LIBNAME_LIBNAME_H

#include "dos/dos.h"
#include "text/text.h"

// Limits of the library name, on every platform.
constexpr text::Size LIBRARY_NAME_MAX = 67;
constexpr text::Size LIBRARY_BASE_MAX = 8;

// The library path: the library name with ".LIB" (up to 71 characters), or
// the path under which it was found along LIB.
constexpr text::Size LIBRARY_PATH_MAX =
    dos::PATH_CAPACITY > LIBRARY_NAME_MAX + 4 ? dos::PATH_CAPACITY : LIBRARY_NAME_MAX + 4;
struct LibraryPath {
    char text[LIBRARY_PATH_MAX + 1];
};

// Tilde replacement, backslashes, no extension, upper case; in place.
// `replacement` is the first byte of the third argument (zero when it is
// empty) and is upper-cased here.  A replacement of '~' leaves the name's
// '~' characters as they are.
void prepare_name_text(char* name, char replacement);

// Whether a prepared name keeps the limits: a base name of at most 8 and a
// whole name of at most 67 characters, counted as the bytes the librarian
// reads (on Windows, those of the ANSI code page).
bool name_within_limits(const char* name);

// Why the library name cannot be used, as the error line says it, or
// nullptr when it can: a replacement character outside ASCII (a byte of
// 80h or above: on a host that spells characters in several bytes only
// part of one) for a name that holds a '~'; then, once the name is
// prepared, an empty base name (nothing after the last '\', or only a
// drive), a blank or a control character (below 20h, or 7Fh) in it,
// which the response file's header line cannot hold, or a character that
// the response file cannot hold at all (dos::response_can_hold: on
// Windows one without an exact spelling in the ANSI code page).
const char* replacement_refused(const char* name, char replacement);
const char* prepared_name_refused(const char* name);

// Prepares the first argument in place into the library name; a name that
// cannot be used ends the run with ERR_NO_LIBRARY_NAME, one that breaks a
// limit with ERR_TOO_LONG.
void prepare_library_name(char* name, char replacement);

// The library path: the name with ".LIB" as it stands, or where the
// directory list of LIB has it.  Warns when it is found in neither place.
// A path found along LIB that the response file's header line cannot hold
// (a blank, a line break or another control byte in it, in its folder part
// a '+', ',', '=', ';' or '&', which the librarian reads as its own
// syntax, or on Windows a character the ANSI code page lacks) is taken in
// its short form where the system keeps one and that form can be held;
// else a warning names it and the next element is tried.  For a DOS
// program run in an emulator (`for_dos_program`) a path found is taken in
// the form DOS reads it (dos::dos_form_for_dos_program: /home/u/libs as
// C:\HOME\U\LIBS), and one that DOS cannot reach is warned of likewise.
void locate_library(const char* library_name, LibraryPath& library_path, bool for_dos_program);

#endif
