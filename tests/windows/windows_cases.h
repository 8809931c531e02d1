// End-to-end cases that only the Windows program shows: how Windows
// spells the environment's names, blanks in names and PATH elements, names
// that only an 8.3 short name would match, device names, 32-bit exit codes
// and a 16-bit librarian.  Rows as in tests/e2e/cases.h; %ROOT% is the
// case's directory, T:\<CASE>.
#ifndef OBLIST_TESTS_WINDOWS_WINDOWS_CASES_H
#define OBLIST_TESTS_WINDOWS_WINDOWS_CASES_H

#include "tests/e2e/cases.h"
#include "tests/support/texts.h"

namespace windows_tier {

struct WindowsCase {
    e2e::Case c;
    const char* path_name = "PATH";  // how the environment spells PATH
    const char* lib_name = "LIB";    // and LIB
    const char* argv0 = nullptr;     // the librarian's argument 0; nullptr: not compared
    // A file of the fixture made a hard link to a file outside the case's
    // folder, which the run must leave as it was; nullptr: none.
    const char* hard_link = nullptr;
    // The program's exit code where the run does not end with a status (it
    // ends as a Ctrl-C ends a program), as the runner writes it; nullptr:
    // the case's status.
    const char* exit_code = nullptr;
    // Run under a host locale whose ANSI code page is 932 (Japanese), not
    // 1252.
    bool code_page_932 = false;
    // A shared host: an entry of the fixture ("." the case's folder) that
    // every user may change (a file's mode 0666, a folder's 0777), one given
    // to another uid (as root only: the case is skipped otherwise), and one
    // more entry of the case's environment ("NAME=value"); nullptr: none.
    const char* open_to_all = nullptr;
    const char* foreign = nullptr;
    const char* env = nullptr;
};

// The exit code of an end by Ctrl-C (CONTROL_C_EXIT, 0xC000013A).
#define TXT_CTRL_C_EXIT "3221225786"

#define TXT_RSP_Q_A "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n"

// The line that stands before the -1 report when the librarian is a DOS
// program.
#define TXT_DOS_PROGRAM(program)                                                             \
    "OBLIST: " program                                                                       \
    " is a DOS program, which 64-bit Windows cannot run: use OBLIST.COM of the DOS package " \
    "in DOSBox\n"

// A librarian of the current folder that is not run, then the search for
// LIB.EXE, which is not there either.
#define TXT_NOT_RUN_THEN_NONE(why) why "ZLIB.EXE\n" TXT_WARN_FALLBACK TXT_ERROR "MS Librarian not found\n"
#define TXT_RAN_ZLIB_Q_A                                                                                \
    .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"), .rsp_name = "$_ZT_$.RSP", \
    .rsp = TXT_RSP_Q_A, .kept = false, .tail = "@ $_ZT_$.RSP"

// A folder part of 58 é: 58 bytes in code page 1252, 116 in UTF-8.
#define TEN_TIMES(x) x x x x x x x x x x
#define TIMES_58(x) TEN_TIMES(x) TEN_TIMES(x) TEN_TIMES(x) TEN_TIMES(x) TEN_TIMES(x) x x x x x x x x

// clang-format off
inline const WindowsCase WINDOWS_CASES[] = {
    // Windows spells the search path "Path"; the names are matched as
    // Windows matches them, for the probe, the run and LIB alike.
    {.c = {.name = "PATHCASE", .files = "A.OBJ BIN/ZLIB.EXE=0 LIBS/QVM.LIB", .path = "%ROOT%\\BIN",
           .lib = "%ROOT%\\LIBS", .args = {"qvm", "zt", "c", "y"},
           .status = 2, .out = TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
           .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%\\LIBS\\QVM.LIB/B\n-+A.OBJ &\n\nQVM.LST;\n", .kept = false,
           .tail = "@ $_ZT_$.RSP"},
     .path_name = "Path", .lib_name = "lib", .argv0 = "%ROOT%\\BIN\\ZLIB.EXE"},
    // Blanks: a PATH element (the librarian's command line quotes the
    // path), an argument that holds one; a name that holds one is left out
    // with a warning, as the response file's syntax cannot carry it.
    {.c = {.name = "BLANKS", .files = "A.OBJ Long%20Name.obj MY%20BIN/ZLIB.EXE=0", .path = "%ROOT%\\MY BIN",
           .args = {"qvm", "zt", "c", "y", "a.obj", "long name.obj"},
           .status = 2,
           .out = TXT_WARN_LIB TXT_WARN_LEFT_OUT "Long?Name.obj\n" TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
           .rsp_name = "$_ZT_$.RSP", .rsp = "QVM.LIB/B/C\n+A.OBJ &\n\nQVM.LST;\n",
           .kept = false, .tail = "@ $_ZT_$.RSP", .ordered = true},
     .argv0 = "%ROOT%\\MY BIN\\ZLIB.EXE"},
    // The DOS rule decides on the long name: "*.OBJ" does not match
    // x.objx (whose 8.3 short name X~1.OBJ Windows' own matching would),
    // and "*.OB?" matches y.ob (which Windows' own matching does not).
    {.c = {.name = "SHORTNM", .files = "ZLIB.EXE=0 A.OBJ x.objx y.ob LONGNAME.OBJX",
           .args = {"q", "zt", "c", "n", "*.OBJ", "*.OB?"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
           .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n+A.OBJ &\n+y.ob &\n\nQ.LST;\n"}},
    // Device names exist in every directory, with any extension; they are
    // no library and no object file.
    {.c = {.name = "DEVICE", .files = "ZLIB.EXE=0 A.OBJ", .lib = "%ROOT%",
           .args = {"nul", "zt", "c", "n", "aux", "con.obj", "*.obj", "lpt1.*"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
           .rsp_name = "$_ZT_$.RSP", .rsp = "NUL.LIB/B/C\n+A.OBJ &\n\nNUL.LST;\n"}},
    // 32-bit exit codes: above 255 the low byte alone could be 0.  An exit
    // code of 256 is status 256 as a Ctrl-C end is, but no interrupt.
    {.c = {.name = "EXIT256", .files = "A.OBJ ZLIB.EXE=256", .args = {"q", "zt", "c", "y"},
           .status = 251, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")
               TXT_ERROR "ZLIB.EXE returned an error code of 256\n",
           .rsp_name = "$_ZT_$.RSP", .rsp = TXT_RSP_Q_A, .tail = "@ $_ZT_$.RSP"}},
    {.c = {.name = "EXIT300", .files = "A.OBJ ZLIB.EXE=300", .args = {"q", "zt", "c", "y"},
           .status = 251, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")
               TXT_ERROR "ZLIB.EXE returned an error code of 300\n",
           .rsp_name = "$_ZT_$.RSP", .rsp = TXT_RSP_Q_A, .tail = "@ $_ZT_$.RSP"}},
    // Ended by Ctrl-C (STATUS_CONTROL_C_EXIT): 256, as DOS reports it; the
    // file stays, and the program then ends with that same code.
    {.c = {.name = "CTRLC", .files = "A.OBJ ZLIB.EXE=3221225786", .args = {"q", "zt", "c", "y"},
           .status = 251, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")
               TXT_ERROR "ZLIB.EXE returned an error code of 256\n",
           .rsp_name = "$_ZT_$.RSP", .rsp = TXT_RSP_Q_A, .tail = "@ $_ZT_$.RSP"},
     .exit_code = TXT_CTRL_C_EXIT},
    // An access violation (0xC0000005), shown as ERRORLEVEL shows it.
    {.c = {.name = "CRASH", .files = "A.OBJ ZLIB.EXE=3221225477", .args = {"q", "zt", "c", "y"},
           .status = 251, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")
               TXT_ERROR "ZLIB.EXE returned an error code of -1073741819\n",
           .rsp_name = "$_ZT_$.RSP", .rsp = TXT_RSP_Q_A, .tail = "@ $_ZT_$.RSP"}},
    // A response file that has another name: the name is replaced, the
    // file outside is not written.
    {.c = {.name = "HARDLNK", .files = "ZLIB.EXE=0 A.OBJ $_ZT_$.RSP", .args = {"q", "zt", "c", "n"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT, .rsp_name = "$_ZT_$.RSP", .rsp = TXT_RSP_Q_A},
     .hard_link = "$_ZT_$.RSP"},
    // The librarian reads the response file, puts a file of its own in
    // its place and succeeds: only the file this run wrote would have been
    // deleted.
    {.c = {.name = "REPLACED", .files = "A.OBJ ZLIB.EXE=r0", .args = {"q", "zt", "c", "y"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
           .rsp_name = "$_ZT_$.RSP", .rsp = "REPLACED\n", .tail = "@ $_ZT_$.RSP", .seen = TXT_RSP_Q_A}},
    // A DOS program cannot run on 64-bit Windows: told by its content, it
    // is not started, a line says how to run it, and the copy along PATH
    // is not tried.  A bare MZ image in the current folder; the stand-in
    // DOS librarian (tests/dosrun/standin_exe.cc) along Path, which would
    // leave its records had it run.
    {.c = {.name = "DOS16", .files = "A.OBJ ZLIB.EXE=dos16 BIN/ZLIB.EXE=0", .path = "%ROOT%\\BIN",
           .args = {"q", "zt", "c", "y"},
           .status = 251, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")
               TXT_DOS_PROGRAM("ZLIB.EXE") TXT_ERROR "ZLIB.EXE returned an error code of -1\n",
           .rsp_name = "$_ZT_$.RSP", .rsp = TXT_RSP_Q_A}},
    {.c = {.name = "DOSEXE", .files = "A.OBJ BIN/LIB.EXE=dosexe", .path = "%ROOT%\\BIN",
           .args = {"q", "ms", "c", "y"},
           .status = 251, .out = TXT_WARN_LIB TXT_WRITTEN_MS TXT_FREE_FOR("LIB.EXE")
               TXT_DOS_PROGRAM("LIB.EXE") TXT_ERROR "LIB.EXE returned an error code of -1\n",
           .rsp_name = "$_MS_$.RSP", .rsp = "Q.LIB /NOI\nY\n+A.OBJ &\n\nQ.LST;\n"}},
    // Names as the system stores them, never a look-alike: each entry goes
    // into the response file in the ANSI code page (1252 here) when it has
    // an exact spelling there (e9: é), else it is left out with a warning
    // (redirected, the warning shows each character that has no spelling
    // as '?'): α and ａｂ would best-fit to a and ab, 日 and 表 have none.
    // A.OBJ and ab.obj once each; the entries in the order of their bytes.
    {.c = {.name = "NAMES", .files = "ZLIB.EXE=0 A.OBJ ab.obj \u03b1.obj \uff41\uff42.obj \u65e5.obj "
                                     "\u00e9.obj \u8868.obj",
           .args = {"q", "zt", "c", "n", "*.obj"},
           .status = 2,
           .out = TXT_WARN_LIB TXT_WARN_LEFT_OUT "?.obj\n" TXT_WARN_LEFT_OUT "?.obj\n" TXT_WARN_LEFT_OUT
               "?.obj\n" TXT_WARN_LEFT_OUT "??.obj\n" TXT_WRITTEN_ZT,
           .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n+ab.obj &\n+\xe9.obj &\n\nQ.LST;\n",
           .ordered = true}},
    // The same names under code page 932: there α, ａｂ, 日 and 表 have
    // exact spellings (表 ends in the byte 5Ch, which is no backslash
    // there) and é has none.
    {.c = {.name = "NAMES932", .files = "ZLIB.EXE=0 A.OBJ ab.obj \u03b1.obj \uff41\uff42.obj \u65e5.obj "
                                        "\u00e9.obj \u8868.obj",
           .args = {"q", "zt", "c", "n", "*.obj"},
           .status = 2, .out = TXT_WARN_LIB TXT_WARN_LEFT_OUT "?.obj\n" TXT_WRITTEN_ZT,
           .rsp_name = "$_ZT_$.RSP",
           .rsp = "Q.LIB/B/C\n+A.OBJ &\n+ab.obj &\n+\x82\x81\x82\x82.obj &\n+\x83\xbf.obj &\n"
                  "+\x93\xfa.obj &\n+\x95\x5c.obj &\n\nQ.LST;\n",
           .ordered = true},
     .code_page_932 = true},
    // The name limits count the bytes the librarian reads, those of the
    // ANSI code page: under 1252 é is one byte (two in UTF-8), so ééééC
    // and éééééééC keep the limit of 8 and ééééééééC does not; a whole
    // name of 67 such bytes keeps its limit.
    {.c = {.name = "ANSI5", .files = "ZLIB.EXE=0 A.OBJ", .args = {"\u00e9\u00e9\u00e9\u00e9~", "zt", "c", "n"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT, .rsp_name = "$_ZT_$.RSP",
           .rsp = "\xe9\xe9\xe9\xe9" "C.LIB/B/C\n+A.OBJ &\n\n\xe9\xe9\xe9\xe9" "C.LST;\n"}},
    {.c = {.name = "ANSI8", .files = "ZLIB.EXE=0",
           .args = {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9~", "zt", "c", "n"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT, .rsp_name = "$_ZT_$.RSP",
           .rsp = "\xe9\xe9\xe9\xe9\xe9\xe9\xe9" "C.LIB/B/C\n\n\xe9\xe9\xe9\xe9\xe9\xe9\xe9" "C.LST;\n"}},
    {.c = {.name = "ANSI9", .files = "ZLIB.EXE=0",
           .args = {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9~", "zt", "c", "n"},
           .status = 252,
           .out = TXT_ERROR "Argument \"\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9" "C\" is too long\n" TXT_HINT}},
    {.c = {.name = "ANSI67", .files = "ZLIB.EXE=0", .args = {TIMES_58("\u00e9") "\\qvmztcab", "zt", "c", "n"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT, .rsp_name = "$_ZT_$.RSP",
           .rsp = TIMES_58("\xe9") "\\QVMZTCAB.LIB/B/C\n\n" TIMES_58("\xe9") "\\QVMZTCAB.LST;\n"}},
    // Under 932 a kanji is two bytes (three in UTF-8): 日本語C keeps the
    // limit, 日本語日C (five characters) does not.
    {.c = {.name = "KANJI7", .files = "ZLIB.EXE=0", .args = {"\u65e5\u672c\u8a9e~", "zt", "c", "n"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT, .rsp_name = "$_ZT_$.RSP",
           .rsp = "\x93\xfa\x96\x7b\x8c\xea" "C.LIB/B/C\n\n\x93\xfa\x96\x7b\x8c\xea" "C.LST;\n"},
     .code_page_932 = true},
    {.c = {.name = "KANJI9", .files = "ZLIB.EXE=0", .args = {"\u65e5\u672c\u8a9e\u65e5~", "zt", "c", "n"},
           .status = 252,
           .out = TXT_ERROR "Argument \"\x93\xfa\x96\x7b\x8c\xea\x93\xfa" "C\" is too long\n" TXT_HINT},
     .code_page_932 = true},
    // Look-alikes on the command line are characters of their own: a
    // fullwidth backslash or quote (and, under 932, a yen sign) in a spec
    // is no separator, so these specs search the current folder for names
    // that hold them.  The library's name is the argument's, é included.
    {.c = {.name = "LOOKLIKE", .files = "ZLIB.EXE=0 SUB/A.OBJ B.OBJ",
           .args = {"\u00e9", "zt", "c", "n", "SUB\uff3c*.OBJ", "\uff02*.OBJ", "SUB\u00a5*.OBJ"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
           .rsp_name = "$_ZT_$.RSP", .rsp = "\xe9.LIB/B/C\n\n\xe9.LST;\n"}},
    {.c = {.name = "YEN932", .files = "ZLIB.EXE=0 SUB/A.OBJ",
           .args = {"q", "zt", "c", "n", "SUB\u00a5*.OBJ", "SUB\uff3c*.OBJ"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT,
           .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n\nQ.LST;\n"},
     .code_page_932 = true},
    // Quoted Path and LIB elements, as the command interpreter reads them:
    // the path inside the quotes, a ';' in them ending nothing.  The
    // librarian starts from the path found, blank and all; the library's
    // folder, whose ';' the librarian would read as the end of its list,
    // is named by its short path (Wine's).
    {.c = {.name = "QUOTED", .files = "A.OBJ MY%20BIN/ZLIB.EXE=0 LIB;S/QVM.LIB",
           .path = "\"%ROOT%\\MY BIN\";C:\\windows", .lib = "C:\\nowhere;\"%ROOT%\\LIB;S\"",
           .args = {"qvm", "zt", "c", "y"},
           .status = 2, .out = TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
           .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%\\LIB_~VOJ\\QVM.LIB/B\n-+A.OBJ &\n\nQVM.LST;\n", .kept = false,
           .tail = "@ $_ZT_$.RSP"},
     .path_name = "Path", .argv0 = "%ROOT%\\MY BIN\\ZLIB.EXE"},
    // A library found in a folder whose path holds a blank: the header
    // line cannot quote it, so it names the library by the volume's short
    // name of that folder (Wine's for "MY LIBS").
    {.c = {.name = "BLANKLIB", .files = "A.OBJ ZLIB.EXE=0 MY%20LIBS/QVM.LIB", .lib = "%ROOT%\\MY LIBS",
           .args = {"qvm", "zt", "c", "n"},
           .status = 2, .out = TXT_WRITTEN_ZT,
           .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%\\MY_L~M25\\QVM.LIB/B\n-+A.OBJ &\n\nQVM.LST;\n"}},
    // A folder whose path holds what the librarian reads as its own
    // syntax ("c++", a ','; a ';' in QUOTED): named by its short path
    // (Wine's), which holds none of it.
    {.c = {.name = "LIBSYNTW", .files = "A.OBJ ZLIB.EXE=0 C++/QVM.LIB", .lib = "%ROOT%\\C++",
           .args = {"qvm", "zt", "c", "n"},
           .status = 2, .out = TXT_WRITTEN_ZT,
           .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%\\C__~~EY5\\QVM.LIB/B\n-+A.OBJ &\n\nQVM.LST;\n"}},
    {.c = {.name = "LIBCOMMA", .files = "A.OBJ ZLIB.EXE=0 A,B/QVM.LIB", .lib = "%ROOT%\\A,B",
           .args = {"qvm", "zt", "c", "n"},
           .status = 2, .out = TXT_WRITTEN_ZT,
           .rsp_name = "$_ZT_$.RSP", .rsp = "%ROOT%\\A_B~~GNH\\QVM.LIB/B\n-+A.OBJ &\n\nQVM.LST;\n"}},
    // The DOS name rules count characters, not bytes: '?' matches é, and
    // a pattern's base of nine characters is cut to eight (not to eight
    // bytes, which would be four é and match éééé.obj).
    {.c = {.name = "QMARK", .files = "ZLIB.EXE=0 \u00e9.obj ab.obj \u00e9\u00e9\u00e9\u00e9.obj \u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9.obj",
           .args = {"q", "zt", "c", "n", "?.obj", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9?.obj"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT, .rsp_name = "$_ZT_$.RSP",
           .rsp = "Q.LIB/B/C\n+\xe9.obj &\n+\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9.obj &\n\nQ.LST;\n",
           .ordered = true}},
    // Paths beyond ASCII reach the system as they are: a librarian in a
    // Path folder named with é starts from that path (the stand-in, an
    // ANSI program, reads its argument 0 in code page 1252).  A library name that
    // the ANSI code page cannot spell cannot go into the response file: it
    // names no library (249), and no file is made.
    {.c = {.name = "WIDEPATH", .files = "A.OBJ BIN\u00e9/ZLIB.EXE=0", .path = "%ROOT%\\BIN\u00e9",
           .args = {"q", "zt", "c", "y"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE"),
           .rsp_name = "$_ZT_$.RSP", .rsp = TXT_RSP_Q_A, .kept = false, .tail = "@ $_ZT_$.RSP"},
     .argv0 = "%ROOT%\\BIN\xe9\\ZLIB.EXE"},
    {.c = {.name = "LIBALPHA", .files = "A.OBJ ZLIB.EXE=0", .args = {"\u03b1", "zt", "c", "y"},
           .status = 249,
           .out = TXT_ERROR "Library name holds a character that the response file cannot hold\n" TXT_HINT}},
    // A file where a folder should be: warned about, as the POSIX build
    // does, whatever error code the search gives; a missing folder or
    // drive stays silent.
    {.c = {.name = "FILEDIR", .files = "ZLIB.EXE=0 A.OBJ",
           .args = {"q", "zt", "c", "n", "A.OBJ\\*.OBJ", "a.obj\\deep\\*.obj", "MISSING\\*.OBJ",
                    "MISSING\\SUB\\*.OBJ", "X:\\*.OBJ", "*.OBJ"},
           .status = 2,
           .out = TXT_WARN_LIB TXT_WARN_UNREADABLE "A.OBJ\\\n" TXT_WARN_UNREADABLE "a.obj\\deep\\\n" TXT_WRITTEN_ZT,
           .rsp_name = "$_ZT_$.RSP", .rsp = TXT_RSP_Q_A}},
    // A shared host.  A librarian in the current folder runs only when the
    // user, the system or the administrators own it and no one else may
    // change it; else it is as a file that cannot be opened, after a
    // warning.  OBLIST_TRUST_CWD (not empty) trusts the current folder's
    // programs anyway; programs of other folders along Path are the user's
    // choice.  (Wine shows a mode 0666 file as one that Everyone may
    // change, a file of another uid as one that the anonymous logon owns.)
    {.c = {.name = "PLANTW", .files = "A.OBJ ZLIB.EXE=0", .args = {"q", "zt", "c", "y"},
           .status = 254, .out = TXT_NOT_RUN_THEN_NONE(TXT_WARN_NOT_RUN_OTHERS)},
     .open_to_all = "ZLIB.EXE"},
    {.c = {.name = "PLANTWE", .files = "A.OBJ ZLIB.EXE=0", .args = {"q", "zt", "c", "y"},
           .status = 254, .out = TXT_NOT_RUN_THEN_NONE(TXT_WARN_NOT_RUN_OTHERS)},
     .open_to_all = "ZLIB.EXE", .env = "OBLIST_TRUST_CWD="},
    {.c = {.name = "PLANTWOK", .files = "A.OBJ ZLIB.EXE=0", .args = {"q", "zt", "c", "y"}, TXT_RAN_ZLIB_Q_A},
     .open_to_all = "ZLIB.EXE", .env = "OBLIST_TRUST_CWD=1"},
    {.c = {.name = "PLANTO", .files = "A.OBJ ZLIB.EXE=0", .args = {"q", "zt", "c", "y"},
           .status = 254, .out = TXT_NOT_RUN_THEN_NONE(TXT_WARN_NOT_RUN_OWNER)},
     .foreign = "ZLIB.EXE"},
    {.c = {.name = "PLANTOOK", .files = "A.OBJ ZLIB.EXE=0", .args = {"q", "zt", "c", "y"}, TXT_RAN_ZLIB_Q_A},
     .foreign = "ZLIB.EXE", .env = "oblist_trust_cwd=yes"},
    // A program of the user's with a second name (a hard link) in a
    // folder where others may add entries: another user may have linked it
    // there (were it run, the text file it names here would not start).
    {.c = {.name = "PLANTL", .files = "A.OBJ ZLIB.EXE=0", .args = {"q", "zt", "c", "y"},
           .status = 254, .out = TXT_NOT_RUN_THEN_NONE(TXT_WARN_NOT_RUN_LINKED)},
     .hard_link = "ZLIB.EXE", .open_to_all = "."},
    {.c = {.name = "PLANTBIN", .files = "A.OBJ BIN/ZLIB.EXE=0", .path = "%ROOT%\\BIN",
           .args = {"q", "zt", "c", "y"}, TXT_RAN_ZLIB_Q_A},
     .argv0 = "%ROOT%\\BIN\\ZLIB.EXE", .open_to_all = "BIN/ZLIB.EXE"},
    // A current folder where others may add and delete entries, so that
    // they may swap the response file before the librarian reads it: said
    // once, when the librarian is to run.  (Wine shows a mode 0777 folder
    // so, with the sticky bit or without.)
    {.c = {.name = "SHAREDIR", .files = "A.OBJ ZLIB.EXE=0", .args = {"q", "zt", "c", "y"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_WARN_SHARED_DIR TXT_FREE_FOR("ZLIB.EXE"),
           .rsp_name = "$_ZT_$.RSP", .rsp = TXT_RSP_Q_A, .kept = false, .tail = "@ $_ZT_$.RSP"},
     .open_to_all = "."},
    {.c = {.name = "SHAREDN", .files = "A.OBJ ZLIB.EXE=0", .args = {"q", "zt", "c", "n"},
           .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT, .rsp_name = "$_ZT_$.RSP", .rsp = TXT_RSP_Q_A},
     .open_to_all = "."},
};
// clang-format on

}  // namespace windows_tier

#endif
