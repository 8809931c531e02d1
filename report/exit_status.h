// The exit statuses of a run: the selected librarian, the help screen, the
// help and version answers and the error kinds.
#ifndef OBLIST_REPORT_EXIT_STATUS_H
#define OBLIST_REPORT_EXIT_STATUS_H

// The selected librarian; also the exit status of every run that ends
// normally.
using LibrarianCode = int;
constexpr LibrarianCode NO_LIBRARIAN = -1;
constexpr LibrarianCode LIBRARIAN_LIB = 0;     // LIB.EXE, Microsoft
constexpr LibrarianCode LIBRARIAN_ZORLIB = 1;  // ZORLIB.EXE, Zortech second choice
constexpr LibrarianCode LIBRARIAN_ZLIB = 2;    // ZLIB.EXE, Zortech first choice

// Error kinds; each value is the exit status of the run it ends.
enum ErrorKind {
    ERR_NO_LIBRARY_NAME = 249,  // the library name is empty or unusable, or so is its replacement character
    ERR_LIBRARIAN_FAILED = 251,
    ERR_TOO_LONG = 252,
    ERR_BAD_OPTION = 253,
    ERR_NOT_FOUND = 254,
    ERR_FEW_ARGS = 255,
};

constexpr int EXIT_HELP = 100;

// The answer to "--help" or "--version", where the host's programs take
// them (dos::HELP_AND_VERSION_OPTIONS): 0, or 3 when standard output
// refused it, the first failure status (1 and 2 mean a librarian
// selected).
constexpr int EXIT_ANSWERED = 0;
constexpr int EXIT_ANSWER_FAILED = 3;

// The response file could not be created or written.  This is not 1, the
// status that also means "ZORLIB selected", so that a batch file cannot
// take the failure for success.
constexpr int EXIT_OPEN_FAILED = 250;

#endif
