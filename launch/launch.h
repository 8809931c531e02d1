// The librarian run: free memory, the start of the librarian on the
// response file, its completion status.
#ifndef OBLIST_LAUNCH_LAUNCH_H
#define OBLIST_LAUNCH_LAUNCH_H

#include "dialect/dialect.h"
#include "dos/dos.h"
#include "text/text.h"

// The arguments after argument 0 joined by single blanks, as a command
// tail.  False when the text would exceed 127 characters.
bool build_command_tail(const char* const* argv, dos::CommandTail& tail);

// Room for a path of the librarian search.  Where the platform cuts PATH
// elements short of its path limit (DOS: 66), a cut element, a backslash
// and a program file name of up to 12 always fit; elsewhere elements are
// used whole and the path limit itself bounds the path.
constexpr text::Size PROGRAM_PATH_MAX = dos::RUN_ELEMENT_CUT < dos::PATH_CAPACITY
                                            ? dos::RUN_ELEMENT_CUT + 1 + PROGRAM_NAME_MAX
                                            : dos::PATH_CAPACITY;
struct ProgramPath {
    char text[PROGRAM_PATH_MAX + 1];
};

// Starts the program (argument 0 of argv) by the librarian search and
// waits for it: its completion status, or -1 when it did not start.
int start_and_wait(const char* program, const char* const* argv);

// Whether the librarian that the run would start (the first present file
// of the librarian search) is a DOS program that the host runs in an
// emulator.  When the system cannot tell, the run ends.
bool librarian_runs_emulated(const Librarian& librarian);

// Reports the free memory, runs the librarian on the response file and,
// after a success, deletes the file when it is still the one this run
// wrote (`response_identity`); any other outcome ends the run with
// ERR_LIBRARIAN_FAILED.
void run_librarian(const Librarian& librarian, const char* response_name,
                   const dos::FileIdentity& response_identity);

#endif
