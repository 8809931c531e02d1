// The form of an end-to-end case's row, shared by the case tables
// (tests/e2e/cases.h, tests/dos/dos_cases.h, tests/windows/windows_cases.h)
// and by the judge of a run against its row (tests/support/judge.h).
//
// In PATH, LIB and the expected texts "%ROOT%" stands for the case's
// directory, as the platform spells its full path.  Expected texts write a
// line break as "\n" (the program writes CR LF) and a run of digits (the
// free-memory figure) as '#'.
#ifndef OBLIST_TESTS_E2E_CASE_H
#define OBLIST_TESTS_E2E_CASE_H

#include <ostream>

namespace e2e {

// The tiers: the POSIX program, OBLIST.COM in DOSBox, oblist.exe under Wine.
enum Tiers : unsigned { POSIX = 1, DOS = 2, WINDOWS = 4, BOTH = POSIX | DOS, ALL = POSIX | DOS | WINDOWS };

// A row names what it checks; every field it leaves out keeps the default
// written here.
struct Case {
    const char* name = "";       // at most 8 characters: also the case's directory
    unsigned tiers = ALL;        // where the case holds
    const char* files = "";      // the fixture (see support::parse_fixture)
    const char* path = nullptr;  // PATH; nullptr: unset
    const char* lib = nullptr;   // LIB; nullptr: unset
    const char* args[10] = {};   // arguments after the program's name
    // DOS_CASES only: the command tail as typed, instead of the arguments.
    const char* command_line = nullptr;
    // DOS_CASES only: command_line is the whole tail, passed as it is, as
    // a program's load and execute may pass it (up to 127 bytes, more than
    // a typed line holds; no blank is put before it).
    bool whole_tail = false;
    int status = 0;        // exit status
    const char* out = "";  // standard output
    // Standard error after the banner; nullptr: nothing.  TXT_HELP_SCREEN:
    // the help screen alone; TXT_NO_BANNER and a text: that text alone.
    const char* err = nullptr;
    const char* rsp_name = nullptr;  // the response file; nullptr: none was written
    const char* rsp = nullptr;       // its content; nullptr: not compared
    bool kept = true;                // whether the response file remains
    const char* tail = nullptr;      // the librarian's arguments; nullptr: it did not run
    // What the librarian read, where that is not `rsp` (a librarian that
    // puts a file of its own in the response file's place); nullptr: rsp.
    const char* seen = nullptr;
    bool ordered = false;  // entries compared in order (else as a set)
};

// A case is shown by its name in test output.
inline void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace e2e

#endif
