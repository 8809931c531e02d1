// The banner, the help screen and the reports that end a run.
#ifndef OBLIST_REPORT_REPORT_H
#define OBLIST_REPORT_REPORT_H

#include "report/exit_status.h"

void show_banner();
[[noreturn]] void show_help();

// Prints the kind's message on standard output and ends the run with the
// kind's value.  `text` is unused for ERR_FEW_ARGS, `status` is used only by
// ERR_LIBRARIAN_FAILED: a librarian that the user interrupted (POSIX:
// SIGINT or SIGQUIT) ends the program by the same interrupt instead.
[[noreturn]] void report_error(ErrorKind kind, const char* text, long status);

// "NAME: can't open", CR LF, bell, on standard error; ends with
// EXIT_OPEN_FAILED.  Upper-cases the name in place.
[[noreturn]] void report_open_failure(char* name);

// "NAME: can't write", CR LF, bell, on standard error; ends with
// EXIT_OPEN_FAILED.  Upper-cases the name in place.
[[noreturn]] void report_write_failure(char* name);

// When the system could not answer a service (dos::service_failure):
// "OBLIST: ", the service's line and CR LF on standard error.
void put_service_failure();

// When the system could not answer a service, its line, and the run ends
// with EXIT_OPEN_FAILED (the response file cannot be made); else returns.
void end_on_service_failure();

#endif
