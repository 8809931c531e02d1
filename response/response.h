// The response file: its name, its lines in the librarian's syntax.
#ifndef OBLIST_RESPONSE_RESPONSE_H
#define OBLIST_RESPONSE_RESPONSE_H

#include "select/select.h"

// "$_ZT_$.RSP" or "$_MS_$.RSP".
struct ResponseName {
    char text[12];
};

// "$_" option text "_$.RSP".
void make_response_name(const char* option_text, ResponseName& name);

// Creates, writes and closes the response file in the current directory,
// then prints the written report.  A file that cannot be created or written
// ends the run (an incomplete file is deleted first).
void write_response_file(Dialect dialect, const char* option_text, const char* library_path,
                         const char* library_name, const char* const* specs, int spec_count,
                         ResponseName& name);

#endif
