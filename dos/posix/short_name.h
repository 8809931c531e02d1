// Which host names DOS reads as themselves, shared by the POSIX backend
// (the entries of a response file for a DOS librarian) and by dosrun (the
// host paths it hands a DOS program): a name passes when DOSBox gives a DOS
// program that name for the host file and opens the host file by it.
#ifndef OBLIST_DOS_POSIX_SHORT_NAME_H
#define OBLIST_DOS_POSIX_SHORT_NAME_H

#include "listing.h"

namespace dos {

// The rule of DOS names as DOSBox reads a host directory: one to eight
// name characters, and optionally one dot and one to three more.  Name
// characters are ASCII letters of either case, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~.  Anything longer, a blank or a second
// dot makes DOSBox show a made-up short name (~1) instead; every other
// byte, 80h and above included (a UTF-8 name), DOSBox refuses in a path
// (path not found).
bool is_short_name(const char* name);

// Whether the listing holds an entry other than `name` that equals it
// without regard to ASCII letter case: DOSBox then gives one of them by
// directory order.
bool has_case_twin(const Listing& l, const char* name);

// The same for the host directory `dir`, read now; true when it cannot
// be read (no name in it can be vouched for).
bool has_case_twin(const char* dir, const char* name);

}  // namespace dos

#endif
