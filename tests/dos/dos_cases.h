// End-to-end cases that hold only for the DOS program: the command-line
// splitting of its start-up and what only a DOS kernel can show.  They use
// the shared case table's form (tests/e2e/cases.h); `command_line`, when
// set, is the command tail as typed instead of the case's arguments.
#ifndef OBLIST_TESTS_DOS_DOS_CASES_H
#define OBLIST_TESTS_DOS_DOS_CASES_H

#include "tests/e2e/cases.h"

namespace dos_tier {

// An expected standard error that begins with this is the whole of it,
// with no banner before it: what the start-up writes before the driver
// runs.
#define NO_BANNER "@NOBANNER"

struct DosCase {
    e2e::Case base;
    const char* command_line;
};

#define DOS_AB "A.OBJ B.OBJ"
#define DOS_WARN_LIB "OBLIST: Warning - using current directory for library\n"
#define DOS_WRITTEN_ZT "OBLIST: $_ZT_$.RSP written\n"
#define DOS_ZT_NEW_AB "QVMZTC.LIB/B/C\n+A.OBJ &\n+B.OBJ &\n\nQVMZTC.LST;\n"
// 28 specs "a", which match the file A; with the four arguments before
// them, 32 arguments.
#define DOS_28_SPECS " a a a a a a a a a a a a a a a a a a a a a a a a a a a a"
#define DOS_28_ENTRIES                                                                     \
    "+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n" \
    "+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n"

// The stand-in action "rN" ends with exit code N and stays resident, so
// such a case comes last: the memory it keeps stays taken.
// A table laid out by hand, one case to a row.
// clang-format off
inline const DosCase DOS_CASES[] = {
    // Quotes: an argument that begins with a quote runs to the next quote
    // of the same kind, blanks included; an empty pair is an empty
    // argument.
    {{"QUOTES", e2e::DOS, DOS_AB " ZLIB.EXE=0 SUB/C.OBJ", nullptr, nullptr, {}, 2,
      DOS_WARN_LIB DOS_WRITTEN_ZT, nullptr, "$_ZT_$.RSP", "QVM.LIB/B/C\n+C.OBJ &\n+A.OBJ &\n\nQVM.LST;\n",
      true, nullptr, true},
     "'qvm~zt' \"zt\" \"\" 'n o' \"sub\\*.obj\" \"a.obj\""},
    {{"QBLANK", e2e::DOS, "ZLIB.EXE=0", nullptr, nullptr, {}, 2, DOS_WARN_LIB DOS_WRITTEN_ZT, nullptr,
      "$_ZT_$.RSP", "Q Q.LIB/B/C\n\nQ Q.LST;\n", true, nullptr, true},
     "\"q q\"\tzt  c\t n"},
    // An argument that begins with '=' is a stack-size setting of the
    // start-up and is not passed on; a quoted one is an argument.
    {{"EQUALS", e2e::DOS, DOS_AB " ZLIB.EXE=0", nullptr, nullptr, {}, 2, DOS_WARN_LIB DOS_WRITTEN_ZT,
      nullptr, "$_ZT_$.RSP", DOS_ZT_NEW_AB, true, nullptr, false},
     "=4096 qvmzt~ =x zt c n"},
    {{"EQQUOTE", e2e::DOS, DOS_AB " ZLIB.EXE=0", nullptr, nullptr, {}, 2, DOS_WARN_LIB DOS_WRITTEN_ZT,
      nullptr, "$_ZT_$.RSP", "=Q.LIB/B/C\n+A.OBJ &\n+B.OBJ &\n\n=Q.LST;\n", true, nullptr, false},
     "\"=q\" zt c n"},
    // At most 32 arguments: 32 are accepted, 33 end the start-up with its
    // own message (on standard error) and status 1.
    {{"ARGS32", e2e::DOS, "A ZLIB.EXE=0", nullptr, nullptr, {}, 2, DOS_WARN_LIB DOS_WRITTEN_ZT,
      nullptr, "$_ZT_$.RSP", "Q.LIB/B/C\n" DOS_28_ENTRIES "\nQ.LST;\n", true, nullptr, true},
     "q zt c n" DOS_28_SPECS},
    {{"ARGS33", e2e::DOS, "A ZLIB.EXE=0", nullptr, nullptr, {}, 1, "", NO_BANNER "Too many arguments\n",
      nullptr, nullptr,
      false, nullptr, false},
     "q zt c n" DOS_28_SPECS " a"},
    // Only ';' ends an element of LIB or PATH on DOS: this LIB is one
    // element, which names no directory.
    {{"DOSCOLON", e2e::DOS, "ZLIB.EXE=0 L2/QVM.LIB", nullptr, "%ROOT%\\L1:%ROOT%\\L2",
      {"qvm", "zt", "c", "n"}, 2, DOS_WARN_LIB DOS_WRITTEN_ZT, nullptr, "$_ZT_$.RSP",
      "QVM.LIB/B/C\n\nQVM.LST;\n", true, nullptr, false},
     nullptr},
    // A candidate of the directory-list lookup holds at most 67
    // characters: C:\CAND67\...\BBBB\QVM.LIB is found along LIB, the
    // 68 characters of C:\CAND68\...\BBBBB\QVM.LIB are not tried.
    {{"CAND67", e2e::DOS, "ZLIB.EXE=0 AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/BBBB/QVM.LIB", nullptr,
      "%ROOT%\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BBBB", {"qvm", "zt", "c", "n"}, 2,
      DOS_WRITTEN_ZT, nullptr, "$_ZT_$.RSP",
      "%ROOT%\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BBBB\\QVM.LIB/B\n\nQVM.LST;\n", true,
      nullptr, false},
     nullptr},
    {{"CAND68", e2e::DOS, "ZLIB.EXE=0 AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/BBBBB/QVM.LIB", nullptr,
      "%ROOT%\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BBBBB", {"qvm", "zt", "c", "n"}, 2,
      DOS_WARN_LIB DOS_WRITTEN_ZT, nullptr, "$_ZT_$.RSP", "QVM.LIB/B/C\n\nQVM.LST;\n", true, nullptr,
      false},
     nullptr},
    // The librarian search uses the first 66 characters of a PATH element.
    // The first element here has 70: the lookup of the selection skips it
    // (its candidate would exceed 67 characters) and finds BIN\ZLIB.EXE,
    // but the start tries the element cut to 66, a directory that holds a
    // ZLIB.EXE of its own, and runs that one.
    {{"PATHCUT", e2e::DOS,
      "A.OBJ BIN/ZLIB.EXE=7 AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/B/ZLIB.EXE=0",
      "%ROOT%\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BXTRA;%ROOT%\\BIN",
      nullptr, {"q", "zt", "c", "y"}, 2,
      DOS_WARN_LIB DOS_WRITTEN_ZT "OBLIST: # bytes free for ZLIB.EXE\n", nullptr, "$_ZT_$.RSP",
      "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", false, "@ $_ZT_$.RSP", false},
     nullptr},
    // The librarian deletes the response file itself and returns 0: the
    // failed deletion is silent.
    {{"DELSELF", e2e::DOS, "A.OBJ ZLIB.EXE=d0", nullptr, nullptr, {"q", "zt", "c", "y"}, 2,
      DOS_WARN_LIB DOS_WRITTEN_ZT "OBLIST: # bytes free for ZLIB.EXE\n", nullptr, "$_ZT_$.RSP",
      "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", false, "@ $_ZT_$.RSP", false},
     nullptr},
    // A program file that DOS refuses to load: the start fails at once
    // (-1), and the copy along PATH is not tried.
    {{"JUNKEXE", e2e::DOS, "A.OBJ ZLIB.EXE=junk BIN/ZLIB.EXE=0", "%ROOT%\\BIN", nullptr,
      {"q", "zt", "c", "y"}, 251,
      DOS_WARN_LIB DOS_WRITTEN_ZT "OBLIST: # bytes free for ZLIB.EXE\n"
      "OBLIST: Error - ZLIB.EXE returned an error code of -1\n",
      nullptr, "$_ZT_$.RSP", "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", true, nullptr, false},
     nullptr},
    // A librarian that stays resident: termination type 3 in the high
    // byte of the completion status.
    {{"RESIDENT", e2e::DOS, "A.OBJ ZLIB.EXE=r5", nullptr, nullptr, {"q", "zt", "c", "y"}, 251,
      DOS_WARN_LIB DOS_WRITTEN_ZT "OBLIST: # bytes free for ZLIB.EXE\n"
      "OBLIST: Error - ZLIB.EXE returned an error code of 773\n",
      nullptr, "$_ZT_$.RSP", "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", true, "@ $_ZT_$.RSP", false},
     nullptr},
};
// clang-format on

}  // namespace dos_tier

#endif
