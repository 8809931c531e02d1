// End-to-end cases that hold only for the DOS program: the command-line
// splitting of its start-up and what only a DOS kernel can show.  They use
// the shared case table's form (tests/e2e/cases.h), and only they may set
// `command_line`, the command tail as typed instead of the arguments.
// Every row here holds on DOS alone, whatever its `tiers`.
#ifndef OBLIST_TESTS_DOS_DOS_CASES_H
#define OBLIST_TESTS_DOS_DOS_CASES_H

#include "tests/e2e/cases.h"

namespace dos_tier {

// Ten specs "a", which match the file A, and the entries they give.
#define TXT_10_SPECS " a a a a a a a a a a"
#define TXT_10_ENTRIES "+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n"

// The volume label that the tier gives drive C:.
#define TXT_VOLUME_LABEL "DOS-TIER"

// The stand-in action "rN" ends with exit code N and stays resident, so
// such a case comes last: the memory it keeps stays taken.
// A table laid out by hand, one case to a row.
// clang-format off
inline const e2e::Case DOS_CASES[] = {
    // Quotes: an argument that begins with a quote runs to the next quote
    // of the same kind, blanks included; an empty pair is an empty
    // argument.
    {.name = "QUOTES", .files = "A.OBJ B.OBJ ZLIB.EXE=0 SUB/C.OBJ",
     .command_line = "'qvm~zt' \"zt\" \"\" 'n o' \"sub\\*.obj\" \"a.obj\"",
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B/C\n+C.OBJ &\n+A.OBJ &\n\nQVM.LST;\n", .ordered = true},
    // A directory in the response file's place: DOSBox's kernel answers
    // the create with error 2, file not found, where MS-DOS answers 5,
    // access denied (the shared table's DIRRSP on POSIX and Windows); the
    // report's second line is the kernel's cause.
    {.name = "DIRRSPD", .files = "LIB.EXE=0 A.OBJ $_MS_$.RSP/", .args = {"q", "ms", "c", "y"},
     .status = 250, .out = TXT_WARN_LIB, .err = "$_MS_$.RSP: can't open\n" TXT_CAUSE("File not found") "\a"},
    // "q q" is one argument (else "Q" would be the option, 253), and a
    // library name with a blank names no library.
    {.name = "QBLANK", .files = "ZLIB.EXE=0", .command_line = "\"q q\"\tzt  c\t n",
     .status = 249, .out = TXT_ERROR "Library name holds a blank or a control character\n" TXT_HINT},
    // "/?" as DOS passes it: typed as OBLIST/? the tail is "/?" with no
    // blank before it; with blanks and a tab around it, or quoted, it is
    // still the one argument "/?".
    {.name = "SLASHQT", .command_line = "/?", .whole_tail = true, .status = 100, .err = TXT_HELP_SCREEN},
    {.name = "SLASHQB", .command_line = " \t/?  ", .whole_tail = true, .status = 100, .err = TXT_HELP_SCREEN},
    {.name = "SLASHQQ", .command_line = "\"/?\"", .status = 100, .err = TXT_HELP_SCREEN},
    // An argument that begins with '=' is a stack-size setting of the
    // start-up and is not passed on; a quoted one is an argument.
    {.name = "EQUALS", .files = "A.OBJ B.OBJ ZLIB.EXE=0", .command_line = "=4096 qvmzt~ =x zt c n",
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = TXT_ZT_NEW_AB},
    {.name = "EQQUOTE", .files = "A.OBJ B.OBJ ZLIB.EXE=0", .command_line = "\"=q\" zt c n",
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "=Q.LIB/B/C\n+A.OBJ &\n+B.OBJ &\n\n=Q.LST;\n"},
    // Every argument that a 127-byte tail holds reaches the program: 63
    // in the longest working command, its tail as the shell makes it (a
    // blank, then the line), every spec giving its entry; 64, the most
    // (one-letter arguments alone), as another program may pass them,
    // reach the option check.
    {.name = "ARGS63", .files = "A ZLIB.EXE=0",
     .command_line = " q zt c n" TXT_10_SPECS TXT_10_SPECS TXT_10_SPECS TXT_10_SPECS TXT_10_SPECS
                     " a a a a a a a a a",
     .whole_tail = true,
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP",
     .rsp = "Q.LIB/B/C\n" TXT_10_ENTRIES TXT_10_ENTRIES TXT_10_ENTRIES TXT_10_ENTRIES TXT_10_ENTRIES
            "+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n+A &\n\nQ.LST;\n",
     .ordered = true},
    {.name = "ARGS64", .files = "A ZLIB.EXE=0",
     .command_line = "q z c n" TXT_10_SPECS TXT_10_SPECS TXT_10_SPECS TXT_10_SPECS TXT_10_SPECS TXT_10_SPECS,
     .whole_tail = true,
     .status = 253, .out = TXT_ERROR "Argument \"Z\" should be either \"ZT\" or \"MS\"\n" TXT_HINT},
    // A volume label is no file: a search of the root directory with the
    // all-entries mask passes over it.
    {.name = "LABEL", .files = "A.OBJ ZLIB.EXE=0", .args = {"q", "zt", "c", "n", "\\" TXT_VOLUME_LABEL, "*.obj"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n"},
    // Only ';' ends an element of LIB or PATH on DOS: this LIB is one
    // element, which names no directory.
    {.name = "DOSCOLON", .files = "ZLIB.EXE=0 L2/QVM.LIB", .lib = "%ROOT%\\L1:%ROOT%\\L2",
     .args = {"qvm", "zt", "c", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B/C\n\nQVM.LST;\n"},
    // A candidate of the directory-list lookup holds at most 67
    // characters: C:\CAND67\...\BBBB\QVM.LIB is found along LIB, the
    // 68 characters of C:\CAND68\...\BBBBB\QVM.LIB are not tried.
    {.name = "CAND67", .files = "ZLIB.EXE=0 AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/BBBB/QVM.LIB",
     .lib = "%ROOT%\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BBBB", .args = {"qvm", "zt", "c", "n"},
     .status = 2, .out = TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP",
     .rsp = "%ROOT%\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BBBB\\QVM.LIB/B\n\nQVM.LST;\n"},
    {.name = "CAND68", .files = "ZLIB.EXE=0 AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/BBBBB/QVM.LIB",
     .lib = "%ROOT%\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BBBBB", .args = {"qvm", "zt", "c", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B/C\n\nQVM.LST;\n"},
    // The librarian search uses the first 66 characters of a PATH element.
    // The first element here has 70: the lookup of the selection skips it
    // (its candidate would exceed 67 characters) and finds BIN\ZLIB.EXE,
    // but the start tries the element cut to 66, a directory that holds a
    // ZLIB.EXE of its own, and runs that one.
    {.name = "PATHCUT",
     .files = "A.OBJ BIN/ZLIB.EXE=7 AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/AAAAAAAA/B/ZLIB.EXE=0",
     .path = "%ROOT%\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BXTRA;%ROOT%\\BIN",
     .args = {"q", "zt", "c", "y"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", .kept = false, .tail = "@ $_ZT_$.RSP"},
    // The librarian deletes the response file itself and returns 0: the
    // failed deletion is silent.
    {.name = "DELSELF", .files = "A.OBJ ZLIB.EXE=d0", .args = {"q", "zt", "c", "y"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", .kept = false, .tail = "@ $_ZT_$.RSP"},
    // A program file that DOS refuses to load: the start fails at once
    // (-1) with the kernel's cause (error 8), as the other builds word it,
    // and the copy along PATH is not tried.
    {.name = "JUNKEXE", .files = "A.OBJ ZLIB.EXE=junk BIN/ZLIB.EXE=0", .path = "%ROOT%\\BIN",
     .args = {"q", "zt", "c", "y"},
     .status = 251,
     .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") "OBLIST: ZLIB.EXE: Insufficient memory\n"
         TXT_ERROR "ZLIB.EXE returned an error code of -1\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n"},
    // A librarian that stays resident: termination type 3 in the high
    // byte of the completion status.
    {.name = "RESIDENT", .files = "A.OBJ ZLIB.EXE=r5", .args = {"q", "zt", "c", "y"},
     .status = 251,
     .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") TXT_ERROR "ZLIB.EXE returned an error code of 773\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", .tail = "@ $_ZT_$.RSP"},
};
// clang-format on

}  // namespace dos_tier

#endif
