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
};

// The exit code of an end by Ctrl-C (CONTROL_C_EXIT, 0xC000013A).
#define TXT_CTRL_C_EXIT "3221225786"

#define TXT_RSP_Q_A "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n"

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
    // A 16-bit DOS program cannot run on 64-bit Windows: the start is
    // refused with the system's reason (Wine's text here), and the copy
    // along PATH is not tried.
    {.c = {.name = "DOS16", .files = "A.OBJ ZLIB.EXE=dos16 BIN/ZLIB.EXE=0", .path = "%ROOT%\\BIN",
           .args = {"q", "zt", "c", "y"},
           .status = 251, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")
               "OBLIST: ZLIB.EXE: Path not found.\n" TXT_ERROR "ZLIB.EXE returned an error code of -1\n",
           .rsp_name = "$_ZT_$.RSP", .rsp = TXT_RSP_Q_A}},
};
// clang-format on

}  // namespace windows_tier

#endif
