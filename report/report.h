// The banner, the help screen and the reports that end a run.
#ifndef OBLIST_REPORT_REPORT_H
#define OBLIST_REPORT_REPORT_H

#include "report/exit_status.h"

void show_banner();
[[noreturn]] void show_help();

// The lines of the help screen, and of the version ("OBLIST 1.01" and the
// maker's notice), one after another to `put`: code page 437 text without
// a line end.  False as soon as `put` returns false.
bool each_help_line(bool (*put)(const char* line));
bool each_version_line(bool (*put)(const char* line));

// Only where the host's programs take "--help" and "--version"
// (dos::HELP_AND_VERSION_OPTIONS): the help screen, or the version, on
// standard output in the host's text form (dos::write_answer_line), no
// banner, ending with EXIT_ANSWERED; when standard output refuses it, a
// report on standard error and EXIT_ANSWER_FAILED.
[[noreturn]] void answer_help();
[[noreturn]] void answer_version();

// Prints the kind's message on standard output and ends the run with the
// kind's value.  `text` is unused for ERR_FEW_ARGS and is the whole message
// for ERR_NO_LIBRARY_NAME; `status` is used only by ERR_LIBRARIAN_FAILED: a
// librarian that the user interrupted (POSIX: SIGINT or SIGQUIT) ends the
// program by the same interrupt instead.
[[noreturn]] void report_error(ErrorKind kind, const char* text, long status);

// "NAME: can't open", CR LF, then the cause (dos::file_error) as the
// report's second line, indented by eight spaces ("        Access
// denied"), CR LF, and the bell, on standard error; ends with
// EXIT_OPEN_FAILED.  Upper-cases the name in place.
[[noreturn]] void report_open_failure(char* name);

// "NAME: can't write", CR LF, the cause likewise, bell, on standard
// error; ends with EXIT_OPEN_FAILED.  When no write or close failed (a
// service that could not answer, whose line came before and says why),
// the report has no cause of its own.  Upper-cases the name in place.
[[noreturn]] void report_write_failure(char* name);

// After a service answered dos::Answer::FAILED: "OBLIST: ", the failure's
// line (dos::failure_reason) and CR LF on standard error.
void put_failure();

// After a service answered dos::Answer::FAILED: its line, and the run
// ends with EXIT_OPEN_FAILED (the response file cannot be made).
[[noreturn]] void end_on_failure();

#endif
