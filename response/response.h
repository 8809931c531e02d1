// The response file: its name, its lines in the librarian's syntax.
#ifndef OBLIST_RESPONSE_RESPONSE_H
#define OBLIST_RESPONSE_RESPONSE_H

#include "select/select.h"

// "$_ZT_$.RSP" or "$_MS_$.RSP", and what tells the file this run wrote
// from any other put under its name later.
struct ResponseName {
    char text[12];
    dos::FileIdentity identity;
};

// "$_" option text "_$.RSP".
void make_response_name(const char* option_text, ResponseName& name);

// Waits for the lock of the current directory when another run holds it,
// creates, writes and closes the response file there, then prints the
// written report.  A match whose name no DOS search returns, and a spec's
// directory that cannot be read, give a warning each and the run goes on.
// A file that cannot be created or written ends the run (an incomplete
// file is deleted first).  `for_dos_program`: the librarian is a DOS
// program that the host runs in an emulator, which gets no entry that DOS
// would read as another file (dos::reads_as_other_file).
void write_response_file(Dialect dialect, const char* option_text, const char* library_path,
                         const char* library_name, const char* const* specs, int spec_count,
                         bool for_dos_program, ResponseName& name);

#endif
