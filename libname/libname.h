// Library name preparation and location.
#ifndef OBLIST_LIBNAME_LIBNAME_H
#define OBLIST_LIBNAME_LIBNAME_H

#include "driver/run_state.h"

// Tilde replacement, backslashes, no extension, upper case; in place.
// `replacement` is the first byte of the third argument (zero when it is
// empty) and is upper-cased here.  A replacement of '~' leaves the name's
// '~' characters as they are.
void prepare_name_text(char* name, char replacement);

// Whether a prepared name keeps the limits: a base name of at most 8 and a
// whole name of at most 67 characters.
bool name_within_limits(const char* name);

// Prepares the first argument in place into the library name; a name that
// breaks a limit ends the run with ERR_TOO_LONG.
void prepare_library_name(char* name, char replacement);

// The library path: the name with ".LIB" as it stands, or where the
// directory list of LIB has it.  Warns when it is found in neither place.
void locate_library(const char* library_name, LibraryPath& library_path);

#endif
