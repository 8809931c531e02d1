// The banner, the help screen and the reports that end a run.
#ifndef OBLIST_DRIVER_REPORT_H
#define OBLIST_DRIVER_REPORT_H

// Error kinds; each value is the exit status of the run it ends.
enum ErrorKind {
    ERR_LIBRARIAN_FAILED = 251,
    ERR_TOO_LONG = 252,
    ERR_BAD_OPTION = 253,
    ERR_NOT_FOUND = 254,
    ERR_FEW_ARGS = 255,
};

constexpr int EXIT_HELP = 100;

// The response file could not be created or written.  This is not 1, the
// status that also means "ZORLIB selected", so that a batch file cannot
// take the failure for success.
constexpr int EXIT_OPEN_FAILED = 250;

void show_banner();
[[noreturn]] void show_help();

// Prints the kind's message on standard output and ends the run with the
// kind's value.  `text` is unused for ERR_FEW_ARGS, `status` is used only by
// ERR_LIBRARIAN_FAILED.
[[noreturn]] void report_error(ErrorKind kind, const char* text, long status);

// "NAME: can't open", CR LF, bell, on standard error; ends with
// EXIT_OPEN_FAILED.  Upper-cases the name in place.
[[noreturn]] void report_open_failure(char* name);

// "NAME: can't write", CR LF, bell, on standard error; ends with
// EXIT_OPEN_FAILED.  Upper-cases the name in place.
[[noreturn]] void report_write_failure(char* name);

#endif
