// The response file: its name, its lines in the librarian's syntax.
#ifndef OBLIST_RESPONSE_RESPONSE_H
#define OBLIST_RESPONSE_RESPONSE_H

#include "dialect/dialect.h"
#include "dos/dos.h"

// The dialect's response file name ("$_ZT_$.RSP"), and what tells the
// file this run wrote from any other put under its name later.
struct ResponseName {
    char text[sizeof Dialect::response_name];
    dos::FileIdentity identity;
};

// Creates, writes and closes the response file in the current directory
// (whose lock the run holds), then prints the written report.  A match
// whose name no DOS search returns, and a spec's directory that cannot be
// read, give a warning each and the run goes on.  A file that cannot be
// created or written ends the run (an incomplete file is deleted first).  `for_dos_program`: the librarian is
// a DOS program that the host runs in an emulator, which gets no entry that DOS would read as another file
// (dos::reads_as_other_file).
void write_response_file(const Dialect& dialect, const char* library_path, const char* library_name,
                         const char* const* specs, int spec_count, bool for_dos_program, ResponseName& name);

#endif
