// End-to-end cases of OBLIST, shared by the test tiers of every platform.
//
// Each case runs in a directory of its own, named after the case, that
// holds the fixture and nothing else; tests/e2e/case.h gives the form of a
// row, tests/support/texts.h names the lines that many cases share, and
// support::judge (tests/support/judge.h) checks a run against its row.
#ifndef OBLIST_TESTS_E2E_CASES_H
#define OBLIST_TESTS_E2E_CASES_H

#include "tests/e2e/case.h"
#include "tests/support/texts.h"

namespace e2e {

// A table laid out by hand, one case to a row.
// clang-format off
inline const Case CASES[] = {
    // The command line and the error precedence.
    {.name = "NOARGS", .status = 255, .out = TXT_ERROR "Too few arguments\n" TXT_HINT},
    {.name = "HELP", .files = "ZLIB.EXE=0", .args = {"?"}, .status = 100, .err = TXT_HELP_SCREEN},
    {.name = "HELPMORE", .args = {"?anything", "bad", "x", "y", "*.*"}, .status = 100, .err = TXT_HELP_SCREEN},
    {.name = "DASHQ", .args = {"-?"}, .status = 255, .out = TXT_ERROR "Too few arguments\n" TXT_HINT},
    // Help and the version asked for in the way of each system's own
    // programs, alone on the command line: "/?" everywhere, "--help" and
    // "--version" on POSIX only (answered on standard output, LF, status
    // 0).  With more arguments each is a library name like any other.
    {.name = "SLASHQ", .args = {"/?"}, .status = 100, .err = TXT_HELP_SCREEN},
    {.name = "SLASHQ2", .args = {"/?", "zt"}, .status = 255, .out = TXT_ERROR "Too few arguments\n" TXT_HINT},
    {.name = "SLASHRUN", .files = "A.OBJ ZLIB.EXE=0", .args = {"/?", "zt", "x", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "\\?.LIB/B/C\n+A.OBJ &\n\n\\?.LST;\n"},
    {.name = "DASHHRUN", .files = "A.OBJ ZLIB.EXE=0", .args = {"-h", "zt", "x", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "-H.LIB/B/C\n+A.OBJ &\n\n-H.LST;\n"},
    {.name = "LONGHELP", .tiers = POSIX, .args = {"--help"}, .status = 0, .out = TXT_HELP_ANSWER,
     .err = TXT_NO_BANNER ""},
    {.name = "VERSION", .tiers = POSIX, .args = {"--version"}, .status = 0,
     .out = TXT_LF_LINES "OBLIST 1.01\n" TXT_NOTICE "\n", .err = TXT_NO_BANNER ""},
    {.name = "LONGHLPD", .tiers = DOS | WINDOWS, .args = {"--help"},
     .status = 255, .out = TXT_ERROR "Too few arguments\n" TXT_HINT},
    {.name = "VERSIOND", .tiers = DOS | WINDOWS, .args = {"--version"},
     .status = 255, .out = TXT_ERROR "Too few arguments\n" TXT_HINT},
    {.name = "VERSION2", .args = {"--version", "zt"}, .status = 255, .out = TXT_ERROR "Too few arguments\n" TXT_HINT},
    {.name = "HELPRUN", .files = "A.OBJ ZLIB.EXE=0", .args = {"--help", "zt", "x", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "--HELP.LIB/B/C\n+A.OBJ &\n\n--HELP.LST;\n"},
    {.name = "THREE", .files = "ZLIB.EXE=0", .args = {"qvm", "bad", "c"},
     .status = 255, .out = TXT_ERROR "Too few arguments\n" TXT_HINT},
    {.name = "BADOPT", .files = "ZLIB.EXE=0 LIB.EXE=0", .args = {"qvm", "ztx", "c", "n"},
     .status = 253, .out = TXT_ERROR "Argument \"ZTX\" should be either \"ZT\" or \"MS\"\n" TXT_HINT},
    {.name = "EMPTYOPT", .files = "LIB.EXE=0", .args = {"qvm", "", "c", "n"},
     .status = 253, .out = TXT_ERROR "Argument \"\" should be either \"ZT\" or \"MS\"\n" TXT_HINT},
    {.name = "BADLONG", .files = "LIB.EXE=0", .args = {"waytoolongname", "msc", "c", "n"},
     .status = 253, .out = TXT_ERROR "Argument \"MSC\" should be either \"ZT\" or \"MS\"\n" TXT_HINT},
    {.name = "MSNONE", .files = "ZLIB.EXE=0 ZORLIB.EXE=0", .args = {"qvm", "Ms", "c", "n"},
     .status = 254, .out = TXT_ERROR "MS Librarian not found\n"},
    {.name = "NONE", .files = "A.OBJ B.OBJ", .args = {"qvm", "zt", "c", "n"},
     .status = 254, .out = TXT_WARN_FALLBACK TXT_ERROR "MS Librarian not found\n"},
    {.name = "TOOLONG", .files = "ZLIB.EXE=0", .args = {"libs/qvmztcabc", "zt", "c", "n"},
     .status = 252, .out = TXT_ERROR "Argument \"LIBS\\QVMZTCABC\" is too long\n" TXT_HINT},
    {.name = "DRIVELEN", .files = "ZLIB.EXE=0", .args = {"c:qvmztcab", "zt", "c", "n"},
     .status = 252, .out = TXT_ERROR "Argument \"C:QVMZTCAB\" is too long\n" TXT_HINT},
    // 68 characters, of which the base name holds 8.
    {.name = "LEN68", .files = "ZLIB.EXE=0",
     .args = {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\\qvmztcab", "zt", "c", "n"},
     .status = 252,
     .out = TXT_ERROR "Argument \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\QVMZTCAB\" is too long\n" TXT_HINT},
    // A library name that names no library (249): empty as prepared (no
    // base name), holding a blank or a control character, or a
    // replacement character outside ASCII for a name with a '~' (on every
    // build: one byte of a UTF-8 or code page form is part of no name).
    // Checked after the option, before the length.
    {.name = "NONAME", .files = "ZLIB.EXE=0", .args = {"", "zt", "c", "n"},
     .status = 249, .out = TXT_ERROR "Library name is empty\n" TXT_HINT},
    {.name = "NOBASE", .files = "ZLIB.EXE=0", .args = {"libs/.obj", "zt", "c", "n"},
     .status = 249, .out = TXT_ERROR "Library name is empty\n" TXT_HINT},
    {.name = "CUTNAME", .files = "ZLIB.EXE=0", .args = {"~qvm", "zt", "", "n"},
     .status = 249, .out = TXT_ERROR "Library name is empty\n" TXT_HINT},
    {.name = "BADNAMEO", .files = "ZLIB.EXE=0", .args = {"", "zx", "c", "n"},
     .status = 253, .out = TXT_ERROR "Argument \"ZX\" should be either \"ZT\" or \"MS\"\n" TXT_HINT},
    {.name = "SPACELIB", .files = "ZLIB.EXE=0", .args = {"a b", "zt", "c", "n"},
     .status = 249, .out = TXT_ERROR "Library name holds a blank or a control character\n" TXT_HINT},
    {.name = "BLANKCH", .files = "ZLIB.EXE=0", .args = {"qvm~", "zt", " ", "n"},
     .status = 249, .out = TXT_ERROR "Library name holds a blank or a control character\n" TXT_HINT},
    {.name = "TABLIB", .files = "ZLIB.EXE=0", .args = {"a\tb", "zt", "c", "n"},
     .status = 249, .out = TXT_ERROR "Library name holds a blank or a control character\n" TXT_HINT},
    {.name = "CTRLLIB", .tiers = POSIX | WINDOWS, .files = "ZLIB.EXE=0", .args = {"a\x01", "zt", "c", "n"},
     .status = 249, .out = TXT_ERROR "Library name holds a blank or a control character\n" TXT_HINT},
    {.name = "BLANKLEN", .files = "ZLIB.EXE=0", .args = {"qvm ztcabc", "zt", "c", "n"},
     .status = 249, .out = TXT_ERROR "Library name holds a blank or a control character\n" TXT_HINT},
    {.name = "NONASCII", .files = "ZLIB.EXE=0", .args = {"t~", "zt", "\xc3\xa9", "n"},
     .status = 249, .out = TXT_ERROR "Replacement character is not ASCII\n" TXT_HINT},
    {.name = "NONASCI2", .files = "ZLIB.EXE=0", .args = {"t", "zt", "\xc3\xa9", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "T.LIB/B/C\n\nT.LST;\n"},

    // Librarian selection.
    {.name = "ZLIBPATH", .files = "A.OBJ B.OBJ BIN/ZLIB.EXE=0 ZORLIB.EXE=0",
     .path = "%ROOT%\\EMPTY;%ROOT%\\BIN", .args = {"qvmzt~", "zt", "c", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = TXT_ZT_NEW_AB},
    {.name = "ZORLIB", .files = "A.OBJ B.OBJ BIN/ZORLIB.EXE=0 LIB.EXE=0", .path = "%ROOT%\\BIN",
     .args = {"qvmzt~", "zT", "c", "n"},
     .status = 1, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = TXT_ZT_NEW_AB},
    {.name = "FALLBACK", .files = "A.OBJ B.OBJ BIN/LIB.EXE=0", .path = "%ROOT%\\BIN",
     .args = {"qvm", "zt", "c", "n"},
     .status = 0, .out = TXT_WARN_FALLBACK TXT_WARN_LIB TXT_WRITTEN_MS,
     .rsp_name = "$_MS_$.RSP", .rsp = "QVM.LIB /NOI\nY\n+A.OBJ &\n+B.OBJ &\n\nQVM.LST;\n"},
    {.name = "MSZLIB", .files = "A.OBJ B.OBJ ZLIB.EXE=0 LIB.EXE=0", .args = {"qvm", "ms", "c", "n"},
     .status = 0, .out = TXT_WARN_LIB TXT_WRITTEN_MS,
     .rsp_name = "$_MS_$.RSP", .rsp = "QVM.LIB /NOI\nY\n+A.OBJ &\n+B.OBJ &\n\nQVM.LST;\n"},
    // A directory named ZLIB.EXE is found but cannot be opened: ZLIB.EXE
    // counts as absent, and the copy along PATH is not tried.
    {.name = "ZLIBDIR", .files = "ZLIB.EXE/ BIN/ZLIB.EXE=0 BIN/ZORLIB.EXE=0", .path = "%ROOT%\\BIN",
     .args = {"qvm", "zt", "c", "n"},
     .status = 1, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B/C\n\nQVM.LST;\n"},
    {.name = "NOPATH", .files = "BIN/ZLIB.EXE=0 LIB.EXE=0", .args = {"qvm", "zt", "c", "n"},
     .status = 0, .out = TXT_WARN_FALLBACK TXT_WARN_LIB TXT_WRITTEN_MS,
     .rsp_name = "$_MS_$.RSP", .rsp = "QVM.LIB /NOI\nY\n\nQVM.LST;\n"},
    {.name = "ROLIBR", .tiers = POSIX | WINDOWS, .files = "ZLIB.EXE=0+ro", .args = {"qvm", "zt", "c", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B/C\n\nQVM.LST;\n"},

    // The worked examples of both dialects.
    {.name = "EXAMPLE1", .files = "A.OBJ B.OBJ ZLIB.EXE=0 LIBS/", .lib = "%ROOT%\\LIBS",
     .args = {"qvmzt~", "zt", "c", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = TXT_ZT_NEW_AB},
    {.name = "EXAMPLE2", .files = "A.OBJ B.OBJ ZLIB.EXE=0 LIBS/QVMZTC.LIB", .lib = "%ROOT%\\LIBS",
     .args = {"qvmzt~", "zt", "c", "n"},
     .status = 2, .out = TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%\\LIBS\\QVMZTC.LIB/B\n-+A.OBJ &\n-+B.OBJ &\n\nQVMZTC.LST;\n"},
    {.name = "EXAMPLE3", .files = "A.OBJ B.OBJ LIB.EXE=0 LIBS/", .lib = "%ROOT%\\LIBS",
     .args = {"libs/qvm~", "ms", "s", "n"},
     .status = 0, .out = TXT_WARN_LIB TXT_WRITTEN_MS,
     .rsp_name = "$_MS_$.RSP", .rsp = "LIBS\\QVMS.LIB /NOI\nY\n+A.OBJ &\n+B.OBJ &\n\nLIBS\\QVMS.LST;\n"},
    {.name = "EXAMPLE4", .files = "A.OBJ B.OBJ LIB.EXE=0 QVMMSL.LIB SUB/C.OBJ", .lib = "%ROOT%\\LIBS",
     .args = {"qvmms~", "ms", "l", "n", "*.obj", "sub\\*.obj"},
     .status = 0, .out = TXT_WRITTEN_MS,
     .rsp_name = "$_MS_$.RSP", .rsp = "QVMMSL.LIB /NOI\n-+A.OBJ &\n-+B.OBJ &\n-+C.OBJ &\n\nQVMMSL.LST;\n"},

    // Library name preparation and location.
    {.name = "TILDES", .files = "ZLIB.EXE=0", .args = {"~a~", "zt", "xyz", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "XAX.LIB/B/C\n\nXAX.LST;\n"},
    {.name = "EMPTYCH", .files = "ZLIB.EXE=0", .args = {"qvm~zt", "zt", "", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B/C\n\nQVM.LST;\n"},
    {.name = "SLASHCH", .files = "ZLIB.EXE=0 LIBS/", .args = {"libs~qvm", "zt", "/", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "LIBS\\QVM.LIB/B/C\n\nLIBS\\QVM.LST;\n"},
    {.name = "DOTCH", .files = "ZLIB.EXE=0", .args = {"qvm~x", "zt", ".", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B/C\n\nQVM.LST;\n"},
    {.name = "TILDECH", .files = "ZLIB.EXE=0", .args = {"q~m", "zt", "~", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q~M.LIB/B/C\n\nQ~M.LST;\n"},
    {.name = "DRIVE", .files = "ZLIB.EXE=0", .args = {"c:/nolibs/qvm.lib", "zt", "c", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "C:\\NOLIBS\\QVM.LIB/B/C\n\nC:\\NOLIBS\\QVM.LST;\n"},
    {.name = "TWODOTS", .files = "ZLIB.EXE=0", .args = {"a.b.c", "zt", "c", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "A.B.LIB/B/C\n\nA.B.LST;\n"},
    {.name = "DOTONLY", .files = "ZLIB.EXE=0", .args = {".qvm", "zt", "c", "n"},
     .status = 249, .out = TXT_ERROR "Library name is empty\n" TXT_HINT},
    {.name = "PARENT", .files = "ZLIB.EXE=0", .args = {"..\\qvm", "zt", "c", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "..\\QVM.LIB/B/C\n\n..\\QVM.LST;\n"},
    {.name = "LEN8", .files = "ZLIB.EXE=0 LIBS/QVMZTCAB.LIB", .args = {"libs\\qvmztcab", "zt", "c", "n"},
     .status = 2, .out = TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "LIBS\\QVMZTCAB.LIB/B\n\nLIBS\\QVMZTCAB.LST;\n"},
    // 67 characters: the library path of 71 is kept whole.
    {.name = "LEN67", .files = "ZLIB.EXE=0",
     .args = {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\\qvmztcab", "zt", "c", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP",
     .rsp = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\QVMZTCAB.LIB/B/C\n\nAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\QVMZTCAB.LST;\n"},
    {.name = "LIBHERE", .files = "ZLIB.EXE=0 QVM.LIB LIBS/QVM.LIB", .lib = "%ROOT%\\LIBS",
     .args = {"qvm", "zt", "c", "n"},
     .status = 2, .out = TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B\n\nQVM.LST;\n"},
    {.name = "LIBLIST", .files = "LIB.EXE=0 L2/QVM.LIB", .lib = "%ROOT%\\L1\\;;%ROOT%\\L2;",
     .args = {"qvm", "ms", "c", "n"},
     .status = 0, .out = TXT_WRITTEN_MS,
     .rsp_name = "$_MS_$.RSP", .rsp = "%ROOT%\\L2\\QVM.LIB /NOI\n\nQVM.LST;\n"},
    // The header line cannot quote a library path that holds a blank: a
    // POSIX volume keeps no short name for it, so a warning names it and
    // the next element is tried (on Windows the short path is taken).
    {.name = "LIBBLANK", .tiers = POSIX, .files = "ZLIB.EXE=0 MY%20LIBS/QVM.LIB LIBS/QVM.LIB",
     .lib = "%ROOT%\\MY LIBS;%ROOT%\\LIBS", .args = {"qvm", "zt", "c", "n"},
     .status = 2, .out = "OBLIST: Warning - can't put library path in response file: %ROOT%\\MY?LIBS\\QVM.LIB\n"
         TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%\\LIBS\\QVM.LIB/B\n\nQVM.LST;\n"},
    // Nor a line break or another control byte, which would start lines
    // of its own (entries the user never asked for), nor in the folder a
    // '+', ',', '=' or '&', which the librarian reads as its own syntax
    // (a folder "c++"): each such element is passed over with the same
    // warning.  DOS names may hold '&' too; the Windows build shows the
    // short path where the volume keeps one (tests/windows/windows_cases.h).
    {.name = "LIBCTRL", .tiers = POSIX,
     .files = "ZLIB.EXE=0 X%0A+EVIL/QVM.LIB CR%0D/QVM.LIB T%09%01%7F/QVM.LIB LIBS/QVM.LIB",
     .lib = "%ROOT%\\X\n+EVIL;%ROOT%\\CR\r;%ROOT%\\T\t\x01\x7f;%ROOT%\\LIBS", .args = {"qvm", "zt", "c", "n"},
     .status = 2,
     .out = "OBLIST: Warning - can't put library path in response file: %ROOT%\\X?+EVIL\\QVM.LIB\n"
            "OBLIST: Warning - can't put library path in response file: %ROOT%\\CR?\\QVM.LIB\n"
            "OBLIST: Warning - can't put library path in response file: %ROOT%\\T???\\QVM.LIB\n" TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%\\LIBS\\QVM.LIB/B\n\nQVM.LST;\n"},
    {.name = "LIBSYNTX", .tiers = POSIX, .files = "ZLIB.EXE=0 C++/QVM.LIB A,B/QVM.LIB A%3DB/QVM.LIB LIBS/QVM.LIB",
     .lib = "%ROOT%\\C++;%ROOT%\\A,B;%ROOT%\\A=B;%ROOT%\\LIBS", .args = {"qvm", "zt", "c", "n"},
     .status = 2,
     .out = "OBLIST: Warning - can't put library path in response file: %ROOT%\\C++\\QVM.LIB\n"
            "OBLIST: Warning - can't put library path in response file: %ROOT%\\A,B\\QVM.LIB\n"
            "OBLIST: Warning - can't put library path in response file: %ROOT%\\A=B\\QVM.LIB\n" TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%\\LIBS\\QVM.LIB/B\n\nQVM.LST;\n"},
    {.name = "LIBAMP", .files = "ZLIB.EXE=0 A&B/QVM.LIB LIBS/QVM.LIB", .lib = "%ROOT%\\A&B;%ROOT%\\LIBS",
     .args = {"qvm", "zt", "c", "n"},
     .status = 2, .out = "OBLIST: Warning - can't put library path in response file: %ROOT%\\A&B\\QVM.LIB\n" TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%\\LIBS\\QVM.LIB/B\n\nQVM.LST;\n"},
    // The library's own name is the user's text, written as typed when
    // the library is not found; found along LIB, it stays so.
    {.name = "LIBNAMEP", .tiers = POSIX | WINDOWS, .files = "ZLIB.EXE=0 LIBS/A+B.LIB", .lib = "%ROOT%\\LIBS",
     .args = {"a+b", "zt", "c", "n"},
     .status = 2, .out = TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%\\LIBS\\A+B.LIB/B\n\nA+B.LST;\n"},
    {.name = "ROLIB", .tiers = POSIX | WINDOWS, .files = "ZLIB.EXE=0 QVM.LIB+ro A.OBJ", .args = {"qvm", "zt", "c", "n"},
     .status = 2, .out = TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B/C\n+A.OBJ &\n\nQVM.LST;\n"},
    {.name = "ROLIBMS", .tiers = POSIX | WINDOWS, .files = "LIB.EXE=0 QVM.LIB+ro A.OBJ", .args = {"qvm", "ms", "c", "n"},
     .status = 0, .out = TXT_WRITTEN_MS,
     .rsp_name = "$_MS_$.RSP", .rsp = "QVM.LIB /NOI\nY\n+A.OBJ &\n\nQVM.LST;\n"},
    {.name = "DIRLIB", .files = "ZLIB.EXE=0 QVM.LIB/", .args = {"qvm", "zt", "c", "n"},
     .status = 2, .out = TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B\n\nQVM.LST;\n"},

    // The entries of the response file.
    {.name = "DEFSPEC", .files = "A.OBJ B.OBJ ZLIB.EXE=0 C.O X.OB XOBJ NOEXT SUB/D.OBJ",
     .args = {"qvmzt~", "zt", "c", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = TXT_ZT_NEW_AB},
    {.name = "NOMATCH", .files = "ZLIB.EXE=0", .args = {"qvmzt~", "zt", "c", "n", "*.obj", "nosuch\\*.*"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVMZTC.LIB/B/C\n\nQVMZTC.LST;\n"},
    {.name = "SPECORD", .files = "ZLIB.EXE=0 A.OBJ SUB/C.OBJ",
     .args = {"q", "zt", "c", "n", "sub\\c.obj", "a.obj", "*.OBJ", "SUB\\*.OBJ"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+C.OBJ &\n+A.OBJ &\n+A.OBJ &\n+C.OBJ &\n\nQ.LST;\n",
     .ordered = true},
    {.name = "SLASHES", .tiers = POSIX | WINDOWS, .files = "ZLIB.EXE=0 SUB/C.OBJ",
     .args = {"q", "zt", "c", "n", "sub/*.obj"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+C.OBJ &\n\nQ.LST;\n"},
    {.name = "STARDOT", .files = "ZLIB.EXE=0 A.OBJ QVM.LIB SUB/ NOEXT $_ZT_$.RSP",
     .args = {"qvm", "zt", "c", "n", "*.*"},
     .status = 2, .out = TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP",
     .rsp = "QVM.LIB/B\n-+. &\n-+.. &\n-+$_ZT_$.RSP &\n-+A.OBJ &\n-+NOEXT &\n-+QVM.LIB &\n-+SUB &\n-+ZLIB.EXE &\n\nQVM.LST;\n"},
    // The library's lookup read the directory before the response file
    // was made: the file is listed all the same.
    {.name = "STARNEW", .files = "ZLIB.EXE=0 A.OBJ", .args = {"qvm", "zt", "c", "n", "*.*"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP",
     .rsp = "QVM.LIB/B/C\n+. &\n+.. &\n+$_ZT_$.RSP &\n+A.OBJ &\n+ZLIB.EXE &\n\nQVM.LST;\n"},
    {.name = "NOEXT", .files = "LIB.EXE=0 NOEXT SUB/ A.OBJ", .args = {"q", "ms", "c", "n", "*"},
     .status = 0, .out = TXT_WARN_LIB TXT_WRITTEN_MS,
     .rsp_name = "$_MS_$.RSP", .rsp = "Q.LIB /NOI\nY\n+. &\n+.. &\n+NOEXT &\n+SUB &\n\nQ.LST;\n"},
    {.name = "WILD", .files = "ZLIB.EXE=0 A.OBJ AB.OBJ ABC.OBJ X.OB",
     .args = {"q", "zt", "c", "n", "a?.obj", "x.ob?"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n+AB.OBJ &\n+X.OB &\n\nQ.LST;\n"},
    {.name = "OLDRSP", .files = "ZLIB.EXE=0 A.OBJ $_ZT_$.RSP", .args = {"q", "zt", "c", "n"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n"},
    {.name = "RORSP", .tiers = POSIX | WINDOWS, .files = "ZLIB.EXE=0 A.OBJ $_ZT_$.RSP+ro", .args = {"q", "zt", "c", "y"},
     .status = 250, .out = TXT_WARN_LIB, .err = "$_ZT_$.RSP: can't open\n" TXT_CAUSE("Access denied") "\a",
     .rsp_name = "$_ZT_$.RSP", .rsp = ""},
    {.name = "DIRRSP", .tiers = POSIX | WINDOWS, .files = "LIB.EXE=0 A.OBJ $_MS_$.RSP/", .args = {"q", "ms", "c", "y"},
     .status = 250, .out = TXT_WARN_LIB, .err = "$_MS_$.RSP: can't open\n" TXT_CAUSE("Access denied") "\a"},

    // DOS names, as the DOS kernel reads them: each field cut to 8.3,
    // a trailing dot dropped, ".." resolved by text (also after a missing
    // directory), a pattern of several dots malformed.
    {.name = "CUTEXT", .files = "ZLIB.EXE=0 X.OBJ A.OBJ", .args = {"q", "zt", "c", "n", "X.OBJXYZ"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+X.OBJ &\n\nQ.LST;\n"},
    {.name = "CUTBASE", .files = "ZLIB.EXE=0 LONGNAME.OBJ LONGNAMX.OBJ",
     .args = {"q", "zt", "c", "n", "LONGNAMEXYZ.OBJ"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+LONGNAME.OBJ &\n\nQ.LST;\n"},
    // Windows keeps long names: a longer directory name is no 8.3 cut of
    // a shorter one there, so these three hold on DOS and POSIX only.
    {.name = "CUTDIR", .tiers = BOTH, .files = "ZLIB.EXE=0 A.OBJ LONGDIRN/C.OBJ", .args = {"q", "zt", "c", "n", "longdirname\\*.obj"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+C.OBJ &\n\nQ.LST;\n"},
    {.name = "CUTLIB", .tiers = BOTH, .files = "ZLIB.EXE=0 A.OBJ B.OBJ LONGDIRN/QVM.LIB", .args = {"longdirname\\qvm", "zt", "c", "n"},
     .status = 2, .out = TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "LONGDIRNAME\\QVM.LIB/B\n-+A.OBJ &\n-+B.OBJ &\n\nLONGDIRNAME\\QVM.LST;\n"},
    {.name = "CUTPATH", .tiers = BOTH, .files = "A.OBJ LONGBINN/ZLIB.EXE=0", .path = "%ROOT%\\LONGBINNAME",
     .args = {"q", "zt", "c", "y"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", .kept = false, .tail = "@ $_ZT_$.RSP"},
    {.name = "PATHDOT", .files = "A.OBJ BIN/ZLIB.EXE=0", .path = "%ROOT%\\BIN.", .args = {"q", "zt", "c", "y"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", .kept = false, .tail = "@ $_ZT_$.RSP"},
    {.name = "DIRDOT", .files = "ZLIB.EXE=0 A.OBJ SUB/C.OBJ LIBS/QVM.LIB", .args = {"libs.\\qvm", "zt", "c", "n", "sub.\\*.obj"},
     .status = 2, .out = TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "LIBS.\\QVM.LIB/B\n-+C.OBJ &\n\nLIBS.\\QVM.LST;\n"},
    // A name of several dots is no DOS name, also before a "..".  It is a
    // Windows name: not on Windows.
    {.name = "DOTSDIR", .tiers = BOTH, .files = "LIB.EXE=0 A.OBJ BIN/ZLIB.EXE=0 SUB/C.OBJ LIBS/QVM.LIB", .path = "%ROOT%\\BIN..",
     .args = {"libs..\\qvm", "zt", "c", "y", "sub..\\*.obj", "a.b.c\\..\\*.obj"},
     .status = 0, .out = TXT_WARN_FALLBACK TXT_WARN_LIB TXT_WRITTEN_MS TXT_FREE_FOR("LIB.EXE"),
     .rsp_name = "$_MS_$.RSP", .rsp = "LIBS..\\QVM.LIB /NOI\nY\n\nLIBS..\\QVM.LST;\n", .kept = false,
     .tail = "@ $_MS_$.RSP"},
    {.name = "DOTDOT", .files = "A.OBJ QVM.LIB BIN/ZLIB.EXE=0", .path = "%ROOT%\\NOSUCH\\..\\BIN",
     .args = {"nosuch\\..\\qvm", "zt", "c", "y", "nosuch\\..\\*.obj"},
     .status = 2, .out = TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
     .rsp_name = "$_ZT_$.RSP", .rsp = "NOSUCH\\..\\QVM.LIB/B\n-+A.OBJ &\n\nNOSUCH\\..\\QVM.LST;\n", .kept = false,
     .tail = "@ $_ZT_$.RSP"},
    {.name = "MANYDOTS", .files = "ZLIB.EXE=0 A.OBJ NOEXT SUB/", .args = {"q", "zt", "c", "n", "*.*.*", "*.OBJ.", "NOEXT.."},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n\nQ.LST;\n"},
    // The host's own names of several dots, which only such patterns find.
    {.name = "HOSTDOTS", .tiers = POSIX | WINDOWS, .files = "ZLIB.EXE=0 A.OBJ my.lib.obj", .args = {"q", "zt", "c", "n", "*.LIB.OBJ", "*.*.*"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+my.lib.obj &\n+my.lib.obj &\n\nQ.LST;\n"},
    // The root directory has no "." and ".." entries (DOSBox lists them).
    {.name = "ROOTDOTS", .tiers = POSIX | WINDOWS, .files = "ZLIB.EXE=0", .args = {"q", "zt", "c", "n", "\\.", "\\..", "C:\\..\\.."},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n\nQ.LST;\n"},

    // The librarian run.
    {.name = "RUNZLIB", .files = "A.OBJ B.OBJ ZLIB.EXE=0", .args = {"qvmzt~", "zt", "c", "y"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
     .rsp_name = "$_ZT_$.RSP", .rsp = TXT_ZT_NEW_AB, .kept = false, .tail = "@ $_ZT_$.RSP"},
    {.name = "RUNLIB", .files = "A.OBJ B.OBJ BIN/LIB.EXE=0", .path = "%ROOT%\\BIN",
     .args = {"qvm", "ms", "c", "yes"},
     .status = 0, .out = TXT_WARN_LIB TXT_WRITTEN_MS TXT_FREE_FOR("LIB.EXE"),
     .rsp_name = "$_MS_$.RSP", .rsp = "QVM.LIB /NOI\nY\n+A.OBJ &\n+B.OBJ &\n\nQVM.LST;\n", .kept = false,
     .tail = "@ $_MS_$.RSP"},
    {.name = "RUNFAIL", .files = "A.OBJ B.OBJ ZORLIB.EXE=1", .args = {"qvmzt~", "zt", "c", "Y"},
     .status = 251,
     .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZORLIB.EXE") TXT_ERROR "ZORLIB.EXE returned an error code of 1\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = TXT_ZT_NEW_AB, .tail = "@ $_ZT_$.RSP"},
    {.name = "RUNHERE", .files = "A.OBJ B.OBJ ZLIB.EXE=0 BIN/ZLIB.EXE=7", .path = "%ROOT%\\BIN",
     .args = {"qvmzt~", "zt", "c", "y"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
     .rsp_name = "$_ZT_$.RSP", .rsp = TXT_ZT_NEW_AB, .kept = false, .tail = "@ $_ZT_$.RSP"},
    {.name = "RUNPATH", .files = "A.OBJ B.OBJ BIN/ZLIB.EXE=3", .path = "%ROOT%\\NONE\\;%ROOT%\\BIN",
     .args = {"qvmzt~", "zt", "c", "y"},
     .status = 251,
     .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") TXT_ERROR "ZLIB.EXE returned an error code of 3\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = TXT_ZT_NEW_AB, .tail = "@ $_ZT_$.RSP"},
    {.name = "NORUN", .files = "A.OBJ B.OBJ ZLIB.EXE=0", .args = {"qvmzt~", "zt", "c", "no"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = TXT_ZT_NEW_AB},
    {.name = "EMPTYRUN", .files = "A.OBJ B.OBJ ZLIB.EXE=0", .args = {"qvmzt~", "zt", "c", ""},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = TXT_ZT_NEW_AB},
    // Signals and the execute bit are POSIX's own (Windows' exit codes
    // have rows of their own in tests/windows/windows_cases.h).
    {.name = "SIGNAL", .tiers = POSIX, .files = "A.OBJ ZLIB.EXE=s9", .args = {"q", "zt", "c", "y"},
     .status = 251,
     .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") TXT_ERROR "ZLIB.EXE returned an error code of 265\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", .tail = "@ $_ZT_$.RSP"},
    // A start that fails says why before the report.
    {.name = "NOEXEC", .tiers = POSIX, .files = "A.OBJ ZLIB.EXE=noexec", .args = {"q", "zt", "c", "y"},
     .status = 251,
     .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") "OBLIST: ZLIB.EXE: Access denied\n"
         TXT_ERROR "ZLIB.EXE returned an error code of -1\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n"},
    // Not a valid program: the start fails at once, the copy along PATH
    // is not tried.
    // The same words on both builds: the cause as DOS reports it.
    {.name = "JUNK", .tiers = POSIX | WINDOWS, .files = "A.OBJ ZLIB.EXE=junk BIN/ZLIB.EXE=0",
     .path = "%ROOT%/BIN", .args = {"q", "zt", "c", "y"},
     .status = 251,
     .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") "OBLIST: ZLIB.EXE: Invalid format\n"
         TXT_ERROR "ZLIB.EXE returned an error code of -1\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n"},
    {.name = "SELFDEL", .tiers = POSIX | WINDOWS, .files = "A.OBJ ZLIB.EXE=d0", .args = {"q", "zt", "c", "y"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", .kept = false, .tail = "@ $_ZT_$.RSP"},

    // DOS names on a POSIX file system.
    {.name = "BLIND", .tiers = POSIX | WINDOWS, .files = "a.obj B.Obj zlib.exe=0 qvm.lib $_zt_$.rsp",
     .args = {"qvm", "zt", "c", "y"},
     .status = 2, .out = TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
     .rsp_name = "$_ZT_$.RSP", .kept = false, .tail = "@ $_ZT_$.RSP"},
    {.name = "BLINDLST", .tiers = POSIX | WINDOWS, .files = "a.obj B.Obj zlib.exe=0 qvm.lib",
     .args = {"qvm", "zt", "c", "n"},
     .status = 2, .out = TXT_WRITTEN_ZT,
     .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B\n-+a.obj &\n-+B.Obj &\n\nQVM.LST;\n"},
    // On Windows, as on DOS, a colon belongs to a drive and ends no element.
    {.name = "COLON", .tiers = POSIX, .files = "A.OBJ B2/ZLIB.EXE=0 L/QVM.LIB", .path = "%ROOT%/B1:%ROOT%/B2",
     .lib = "C:\\NOWHERE:%ROOT%/L", .args = {"qvm", "zt", "c", "y"},
     .status = 2, .out = TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
     .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%/L\\QVM.LIB/B\n-+A.OBJ &\n\nQVM.LST;\n", .kept = false,
     .tail = "@ $_ZT_$.RSP"},
};
// clang-format on

}  // namespace e2e

#endif
