// End-to-end cases of OBLIST, shared by the test tiers of every platform.
//
// Each case runs in a directory of its own, named after the case, that
// holds the fixture and nothing else.  In PATH, LIB and the expected texts
// "%ROOT%" stands for that directory's full DOS-form path.  Expected texts
// write a line break as "\n" (the program writes CR LF) and a run of digits
// (the free-memory figure) as '#'.
#ifndef OBLIST_TESTS_E2E_CASES_H
#define OBLIST_TESTS_E2E_CASES_H

namespace e2e {

enum Tiers : unsigned { POSIX = 1, DOS = 2, BOTH = POSIX | DOS };

struct Case {
    const char* name;      // at most 8 characters
    unsigned tiers;        // where the case holds
    const char* files;     // the fixture (see parse_fixture)
    const char* path;      // PATH, nullptr when unset
    const char* lib;       // LIB, nullptr when unset
    const char* args[10];  // arguments after the program's name
    int status;            // exit status
    const char* out;       // standard output
    const char* err;       // standard error after the banner; nullptr: nothing
    const char* rsp_name;  // the response file, nullptr when none was written
    const char* rsp;       // its content (nullptr: not compared)
    bool kept;             // whether the response file remains
    const char* tail;      // the librarian's arguments, nullptr: it did not run
    bool ordered;          // entries compared in order (else as a set)
};

#define HINT "        Type OBLIST ? for help\n"
#define ERR_PREFIX "OBLIST: Error - "
#define WARN_LIB "OBLIST: Warning - using current directory for library\n"
#define WARN_FALLBACK                                                    \
    "OBLIST: Warning - \"ZT\" option specified, ZLIB/ZORLIB not found\n" \
    "        Will try to use LIB instead\n"
#define WRITTEN_ZT "OBLIST: $_ZT_$.RSP written\n"
#define WRITTEN_MS "OBLIST: $_MS_$.RSP written\n"
#define FREE_FOR(program) "OBLIST: # bytes free for " program "\n"
#define ZT "$_ZT_$.RSP"
#define MS "$_MS_$.RSP"
#define TAIL_ZT "@ $_ZT_$.RSP"
#define TAIL_MS "@ $_MS_$.RSP"
#define AB "A.OBJ B.OBJ"
#define ZT_NEW_AB "QVMZTC.LIB/B/C\n+A.OBJ &\n+B.OBJ &\n\nQVMZTC.LST;\n"

// A help run: standard error holds the help screen and no banner.
#define HELP_SCREEN "@HELP"

// A table laid out by hand, one case to a row.
// clang-format off
inline const Case CASES[] = {
    // The command line and the error precedence.
    {"NOARGS", BOTH, "", nullptr, nullptr, {}, 255, ERR_PREFIX "Too few arguments\n" HINT, nullptr,
     nullptr, nullptr, false, nullptr, false},
    {"HELP", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"?"}, 100, "", HELP_SCREEN, nullptr, nullptr,
     false, nullptr, false},
    {"HELPMORE", BOTH, "", nullptr, nullptr, {"?anything", "bad", "x", "y", "*.*"}, 100, "",
     HELP_SCREEN, nullptr, nullptr, false, nullptr, false},
    {"DASHQ", BOTH, "", nullptr, nullptr, {"-?"}, 255, ERR_PREFIX "Too few arguments\n" HINT, nullptr,
     nullptr, nullptr, false, nullptr, false},
    {"THREE", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"qvm", "bad", "c"}, 255,
     ERR_PREFIX "Too few arguments\n" HINT, nullptr, nullptr, nullptr, false, nullptr, false},
    {"BADOPT", BOTH, "ZLIB.EXE=0 LIB.EXE=0", nullptr, nullptr, {"qvm", "ztx", "c", "n"}, 253,
     ERR_PREFIX "Argument \"ZTX\" should be either \"ZT\" or \"MS\"\n" HINT, nullptr, nullptr,
     nullptr, false, nullptr, false},
    {"EMPTYOPT", BOTH, "LIB.EXE=0", nullptr, nullptr, {"qvm", "", "c", "n"}, 253,
     ERR_PREFIX "Argument \"\" should be either \"ZT\" or \"MS\"\n" HINT, nullptr, nullptr, nullptr,
     false, nullptr, false},
    {"BADLONG", BOTH, "LIB.EXE=0", nullptr, nullptr, {"waytoolongname", "msc", "c", "n"}, 253,
     ERR_PREFIX "Argument \"MSC\" should be either \"ZT\" or \"MS\"\n" HINT, nullptr, nullptr,
     nullptr, false, nullptr, false},
    {"MSNONE", BOTH, "ZLIB.EXE=0 ZORLIB.EXE=0", nullptr, nullptr, {"qvm", "Ms", "c", "n"}, 254,
     ERR_PREFIX "MS Librarian not found\n", nullptr, nullptr, nullptr, false, nullptr, false},
    {"NONE", BOTH, AB, nullptr, nullptr, {"qvm", "zt", "c", "n"}, 254,
     WARN_FALLBACK ERR_PREFIX "MS Librarian not found\n", nullptr, nullptr, nullptr, false, nullptr,
     false},
    {"TOOLONG", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"libs/qvmztcabc", "zt", "c", "n"}, 252,
     ERR_PREFIX "Argument \"LIBS\\QVMZTCABC\" is too long\n" HINT, nullptr, nullptr, nullptr, false,
     nullptr, false},
    {"DRIVELEN", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"c:qvmztcab", "zt", "c", "n"}, 252,
     ERR_PREFIX "Argument \"C:QVMZTCAB\" is too long\n" HINT, nullptr, nullptr, nullptr, false,
     nullptr, false},
    // 68 characters, of which the base name holds 8.
    {"LEN68", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\\qvmztcab", "zt", "c", "n"}, 252,
     ERR_PREFIX "Argument \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\QVMZTCAB\" is too long\n" HINT, nullptr, nullptr, nullptr, false,
     nullptr, false},

    // Librarian selection.
    {"ZLIBPATH", BOTH, AB " BIN/ZLIB.EXE=0 ZORLIB.EXE=0", "%ROOT%\\EMPTY;%ROOT%\\BIN", nullptr,
     {"qvmzt~", "zt", "c", "n"}, 2, WARN_LIB WRITTEN_ZT, nullptr, ZT, ZT_NEW_AB, true, nullptr, false},
    {"ZORLIB", BOTH, AB " BIN/ZORLIB.EXE=0 LIB.EXE=0", "%ROOT%\\BIN", nullptr,
     {"qvmzt~", "zT", "c", "n"}, 1, WARN_LIB WRITTEN_ZT, nullptr, ZT, ZT_NEW_AB, true, nullptr, false},
    {"FALLBACK", BOTH, AB " BIN/LIB.EXE=0", "%ROOT%\\BIN", nullptr, {"qvm", "zt", "c", "n"}, 0,
     WARN_FALLBACK WARN_LIB WRITTEN_MS, nullptr, MS, "QVM.LIB /NOI\nY\n+A.OBJ &\n+B.OBJ &\n\nQVM.LST;\n",
     true, nullptr, false},
    {"MSZLIB", BOTH, AB " ZLIB.EXE=0 LIB.EXE=0", nullptr, nullptr, {"qvm", "ms", "c", "n"}, 0,
     WARN_LIB WRITTEN_MS, nullptr, MS, "QVM.LIB /NOI\nY\n+A.OBJ &\n+B.OBJ &\n\nQVM.LST;\n", true,
     nullptr, false},
    // A directory named ZLIB.EXE is found but cannot be opened: ZLIB.EXE
    // counts as absent, and the copy along PATH is not tried.
    {"ZLIBDIR", BOTH, "ZLIB.EXE/ BIN/ZLIB.EXE=0 BIN/ZORLIB.EXE=0", "%ROOT%\\BIN", nullptr,
     {"qvm", "zt", "c", "n"}, 1, WARN_LIB WRITTEN_ZT, nullptr, ZT, "QVM.LIB/B/C\n\nQVM.LST;\n", true,
     nullptr, false},
    {"NOPATH", BOTH, "BIN/ZLIB.EXE=0 LIB.EXE=0", nullptr, nullptr, {"qvm", "zt", "c", "n"}, 0,
     WARN_FALLBACK WARN_LIB WRITTEN_MS, nullptr, MS, "QVM.LIB /NOI\nY\n\nQVM.LST;\n", true, nullptr,
     false},
    {"ROLIBR", POSIX, "ZLIB.EXE=0+ro", nullptr, nullptr, {"qvm", "zt", "c", "n"}, 2,
     WARN_LIB WRITTEN_ZT, nullptr, ZT, "QVM.LIB/B/C\n\nQVM.LST;\n", true, nullptr, false},

    // The worked examples of both dialects.
    {"EXAMPLE1", BOTH, AB " ZLIB.EXE=0 LIBS/", nullptr, "%ROOT%\\LIBS", {"qvmzt~", "zt", "c", "n"}, 2,
     WARN_LIB WRITTEN_ZT, nullptr, ZT, ZT_NEW_AB, true, nullptr, false},
    {"EXAMPLE2", BOTH, AB " ZLIB.EXE=0 LIBS/QVMZTC.LIB", nullptr, "%ROOT%\\LIBS",
     {"qvmzt~", "zt", "c", "n"}, 2, WRITTEN_ZT, nullptr, ZT,
     "%ROOT%\\LIBS\\QVMZTC.LIB/B\n-+A.OBJ &\n-+B.OBJ &\n\nQVMZTC.LST;\n", true, nullptr, false},
    {"EXAMPLE3", BOTH, AB " LIB.EXE=0 LIBS/", nullptr, "%ROOT%\\LIBS", {"libs/qvm~", "ms", "s", "n"},
     0, WARN_LIB WRITTEN_MS, nullptr, MS,
     "LIBS\\QVMS.LIB /NOI\nY\n+A.OBJ &\n+B.OBJ &\n\nLIBS\\QVMS.LST;\n", true, nullptr, false},
    {"EXAMPLE4", BOTH, AB " LIB.EXE=0 QVMMSL.LIB SUB/C.OBJ", nullptr, "%ROOT%\\LIBS",
     {"qvmms~", "ms", "l", "n", "*.obj", "sub\\*.obj"}, 0, WRITTEN_MS, nullptr, MS,
     "QVMMSL.LIB /NOI\n-+A.OBJ &\n-+B.OBJ &\n-+C.OBJ &\n\nQVMMSL.LST;\n", true, nullptr, false},

    // Library name preparation and location.
    {"TILDES", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"~a~", "zt", "xyz", "n"}, 2, WARN_LIB WRITTEN_ZT,
     nullptr, ZT, "XAX.LIB/B/C\n\nXAX.LST;\n", true, nullptr, false},
    {"EMPTYCH", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"qvm~zt", "zt", "", "n"}, 2, WARN_LIB WRITTEN_ZT,
     nullptr, ZT, "QVM.LIB/B/C\n\nQVM.LST;\n", true, nullptr, false},
    {"SLASHCH", BOTH, "ZLIB.EXE=0 LIBS/", nullptr, nullptr, {"libs~qvm", "zt", "/", "n"}, 2,
     WARN_LIB WRITTEN_ZT, nullptr, ZT, "LIBS\\QVM.LIB/B/C\n\nLIBS\\QVM.LST;\n", true, nullptr, false},
    {"DOTCH", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"qvm~x", "zt", ".", "n"}, 2, WARN_LIB WRITTEN_ZT,
     nullptr, ZT, "QVM.LIB/B/C\n\nQVM.LST;\n", true, nullptr, false},
    {"TILDECH", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"q~m", "zt", "~", "n"}, 2, WARN_LIB WRITTEN_ZT,
     nullptr, ZT, "Q~M.LIB/B/C\n\nQ~M.LST;\n", true, nullptr, false},
    {"DRIVE", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"c:/nolibs/qvm.lib", "zt", "c", "n"}, 2,
     WARN_LIB WRITTEN_ZT, nullptr, ZT, "C:\\NOLIBS\\QVM.LIB/B/C\n\nC:\\NOLIBS\\QVM.LST;\n", true,
     nullptr, false},
    {"TWODOTS", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"a.b.c", "zt", "c", "n"}, 2, WARN_LIB WRITTEN_ZT,
     nullptr, ZT, "A.B.LIB/B/C\n\nA.B.LST;\n", true, nullptr, false},
    {"DOTONLY", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {".qvm", "zt", "c", "n"}, 2, WARN_LIB WRITTEN_ZT,
     nullptr, ZT, ".LIB/B/C\n\n.LST;\n", true, nullptr, false},
    {"PARENT", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"..\\qvm", "zt", "c", "n"}, 2, WARN_LIB WRITTEN_ZT,
     nullptr, ZT, "..\\QVM.LIB/B/C\n\n..\\QVM.LST;\n", true, nullptr, false},
    {"LEN8", BOTH, "ZLIB.EXE=0 LIBS/QVMZTCAB.LIB", nullptr, nullptr, {"libs\\qvmztcab", "zt", "c", "n"},
     2, WRITTEN_ZT, nullptr, ZT, "LIBS\\QVMZTCAB.LIB/B\n\nLIBS\\QVMZTCAB.LST;\n", true, nullptr, false},
    // 67 characters: the library path of 71 is kept whole.
    {"LEN67", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\\qvmztcab", "zt", "c", "n"}, 2,
     WARN_LIB WRITTEN_ZT, nullptr, ZT, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\QVMZTCAB.LIB/B/C\n\nAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\QVMZTCAB.LST;\n", true, nullptr,
     false},
    {"LIBHERE", BOTH, "ZLIB.EXE=0 QVM.LIB LIBS/QVM.LIB", nullptr, "%ROOT%\\LIBS", {"qvm", "zt", "c", "n"},
     2, WRITTEN_ZT, nullptr, ZT, "QVM.LIB/B\n\nQVM.LST;\n", true, nullptr, false},
    {"LIBLIST", BOTH, "LIB.EXE=0 L2/QVM.LIB", nullptr, "%ROOT%\\L1\\;;%ROOT%\\L2;",
     {"qvm", "ms", "c", "n"}, 0, WRITTEN_MS, nullptr, MS, "%ROOT%\\L2\\QVM.LIB /NOI\n\nQVM.LST;\n", true,
     nullptr, false},
    {"ROLIB", POSIX, "ZLIB.EXE=0 QVM.LIB+ro A.OBJ", nullptr, nullptr, {"qvm", "zt", "c", "n"}, 2,
     WRITTEN_ZT, nullptr, ZT, "QVM.LIB/B/C\n+A.OBJ &\n\nQVM.LST;\n", true, nullptr, false},
    {"ROLIBMS", POSIX, "LIB.EXE=0 QVM.LIB+ro A.OBJ", nullptr, nullptr, {"qvm", "ms", "c", "n"}, 0,
     WRITTEN_MS, nullptr, MS, "QVM.LIB /NOI\nY\n+A.OBJ &\n\nQVM.LST;\n", true, nullptr, false},
    {"DIRLIB", BOTH, "ZLIB.EXE=0 QVM.LIB/", nullptr, nullptr, {"qvm", "zt", "c", "n"}, 2, WRITTEN_ZT,
     nullptr, ZT, "QVM.LIB/B\n\nQVM.LST;\n", true, nullptr, false},

    // The entries of the response file.
    {"DEFSPEC", BOTH, AB " ZLIB.EXE=0 C.O X.OB XOBJ NOEXT SUB/D.OBJ", nullptr, nullptr,
     {"qvmzt~", "zt", "c", "n"}, 2, WARN_LIB WRITTEN_ZT, nullptr, ZT, ZT_NEW_AB, true, nullptr, false},
    {"NOMATCH", BOTH, "ZLIB.EXE=0", nullptr, nullptr, {"qvmzt~", "zt", "c", "n", "*.obj", "nosuch\\*.*"},
     2, WARN_LIB WRITTEN_ZT, nullptr, ZT, "QVMZTC.LIB/B/C\n\nQVMZTC.LST;\n", true, nullptr, false},
    {"SPECORD", BOTH, "ZLIB.EXE=0 A.OBJ SUB/C.OBJ", nullptr, nullptr,
     {"q", "zt", "c", "n", "sub\\c.obj", "a.obj", "*.OBJ", "SUB\\*.OBJ"}, 2, WARN_LIB WRITTEN_ZT, nullptr,
     ZT, "Q.LIB/B/C\n+C.OBJ &\n+A.OBJ &\n+A.OBJ &\n+C.OBJ &\n\nQ.LST;\n", true, nullptr, true},
    {"SLASHES", POSIX, "ZLIB.EXE=0 SUB/C.OBJ", nullptr, nullptr, {"q", "zt", "c", "n", "sub/*.obj"}, 2,
     WARN_LIB WRITTEN_ZT, nullptr, ZT, "Q.LIB/B/C\n+C.OBJ &\n\nQ.LST;\n", true, nullptr, false},
    {"STARDOT", BOTH, "ZLIB.EXE=0 A.OBJ QVM.LIB SUB/ NOEXT " ZT, nullptr, nullptr,
     {"qvm", "zt", "c", "n", "*.*"}, 2, WRITTEN_ZT, nullptr, ZT,
     "QVM.LIB/B\n-+. &\n-+.. &\n-+A.OBJ &\n-+NOEXT &\n-+QVM.LIB &\n-+SUB &\n-+$_ZT_$.RSP &\n"
     "-+ZLIB.EXE &\n\nQVM.LST;\n",
     true, nullptr, false},
    {"NOEXT", BOTH, "LIB.EXE=0 NOEXT SUB/ A.OBJ", nullptr, nullptr, {"q", "ms", "c", "n", "*"}, 0,
     WARN_LIB WRITTEN_MS, nullptr, MS, "Q.LIB /NOI\nY\n+. &\n+.. &\n+NOEXT &\n+SUB &\n\nQ.LST;\n", true,
     nullptr, false},
    {"WILD", BOTH, "ZLIB.EXE=0 A.OBJ AB.OBJ ABC.OBJ X.OB", nullptr, nullptr,
     {"q", "zt", "c", "n", "a?.obj", "x.ob?"}, 2, WARN_LIB WRITTEN_ZT, nullptr, ZT,
     "Q.LIB/B/C\n+A.OBJ &\n+AB.OBJ &\n+X.OB &\n\nQ.LST;\n", true, nullptr, false},
    {"OLDRSP", BOTH, "ZLIB.EXE=0 A.OBJ " ZT, nullptr, nullptr, {"q", "zt", "c", "n"}, 2,
     WARN_LIB WRITTEN_ZT, nullptr, ZT, "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", true, nullptr, false},
    {"RORSP", POSIX, "ZLIB.EXE=0 A.OBJ " ZT "+ro", nullptr, nullptr, {"q", "zt", "c", "y"}, 250,
     WARN_LIB, ZT ": can't open\n\a", ZT, "", true, nullptr, false},
    {"DIRRSP", BOTH, "LIB.EXE=0 A.OBJ " MS "/", nullptr, nullptr, {"q", "ms", "c", "y"}, 250, WARN_LIB,
     MS ": can't open\n\a", nullptr, nullptr, false, nullptr, false},

    // The librarian run.
    {"RUNZLIB", BOTH, AB " ZLIB.EXE=0", nullptr, nullptr, {"qvmzt~", "zt", "c", "y"}, 2,
     WARN_LIB WRITTEN_ZT FREE_FOR("ZLIB.EXE"), nullptr, ZT, ZT_NEW_AB, false, TAIL_ZT, false},
    {"RUNLIB", BOTH, AB " BIN/LIB.EXE=0", "%ROOT%\\BIN", nullptr, {"qvm", "ms", "c", "yes"}, 0,
     WARN_LIB WRITTEN_MS FREE_FOR("LIB.EXE"), nullptr, MS,
     "QVM.LIB /NOI\nY\n+A.OBJ &\n+B.OBJ &\n\nQVM.LST;\n", false, TAIL_MS, false},
    {"RUNFAIL", BOTH, AB " ZORLIB.EXE=1", nullptr, nullptr, {"qvmzt~", "zt", "c", "Y"}, 251,
     WARN_LIB WRITTEN_ZT FREE_FOR("ZORLIB.EXE") ERR_PREFIX "ZORLIB.EXE returned an error code of 1\n",
     nullptr, ZT, ZT_NEW_AB, true, TAIL_ZT, false},
    {"RUNHERE", BOTH, AB " ZLIB.EXE=0 BIN/ZLIB.EXE=7", "%ROOT%\\BIN", nullptr, {"qvmzt~", "zt", "c", "y"},
     2, WARN_LIB WRITTEN_ZT FREE_FOR("ZLIB.EXE"), nullptr, ZT, ZT_NEW_AB, false, TAIL_ZT, false},
    {"RUNPATH", BOTH, AB " BIN/ZLIB.EXE=3", "%ROOT%\\NONE\\;%ROOT%\\BIN", nullptr,
     {"qvmzt~", "zt", "c", "y"}, 251,
     WARN_LIB WRITTEN_ZT FREE_FOR("ZLIB.EXE") ERR_PREFIX "ZLIB.EXE returned an error code of 3\n",
     nullptr, ZT, ZT_NEW_AB, true, TAIL_ZT, false},
    {"NORUN", BOTH, AB " ZLIB.EXE=0", nullptr, nullptr, {"qvmzt~", "zt", "c", "no"}, 2, WARN_LIB WRITTEN_ZT,
     nullptr, ZT, ZT_NEW_AB, true, nullptr, false},
    {"EMPTYRUN", BOTH, AB " ZLIB.EXE=0", nullptr, nullptr, {"qvmzt~", "zt", "c", ""}, 2,
     WARN_LIB WRITTEN_ZT, nullptr, ZT, ZT_NEW_AB, true, nullptr, false},
    {"SIGNAL", POSIX, "A.OBJ ZLIB.EXE=s9", nullptr, nullptr, {"q", "zt", "c", "y"}, 251,
     WARN_LIB WRITTEN_ZT FREE_FOR("ZLIB.EXE") ERR_PREFIX "ZLIB.EXE returned an error code of 265\n",
     nullptr, ZT, "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", true, TAIL_ZT, false},
    {"NOEXEC", POSIX, "A.OBJ ZLIB.EXE=noexec", nullptr, nullptr, {"q", "zt", "c", "y"}, 251,
     WARN_LIB WRITTEN_ZT FREE_FOR("ZLIB.EXE") ERR_PREFIX "ZLIB.EXE returned an error code of -1\n",
     nullptr, ZT, "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", true, nullptr, false},
    // Not a valid program: the start fails at once, the copy along PATH
    // is not tried.
    {"JUNK", POSIX, "A.OBJ ZLIB.EXE=junk BIN/ZLIB.EXE=0", "%ROOT%/BIN", nullptr, {"q", "zt", "c", "y"},
     251, WARN_LIB WRITTEN_ZT FREE_FOR("ZLIB.EXE") ERR_PREFIX "ZLIB.EXE returned an error code of -1\n",
     nullptr, ZT, "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", true, nullptr, false},
    {"SELFDEL", POSIX, "A.OBJ ZLIB.EXE=d0", nullptr, nullptr, {"q", "zt", "c", "y"}, 2,
     WARN_LIB WRITTEN_ZT FREE_FOR("ZLIB.EXE"), nullptr, ZT, "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", false,
     TAIL_ZT, false},

    // DOS names on a POSIX file system.
    {"BLIND", POSIX, "a.obj B.Obj zlib.exe=0 qvm.lib $_zt_$.rsp", nullptr, nullptr,
     {"qvm", "zt", "c", "y"}, 2, WRITTEN_ZT FREE_FOR("ZLIB.EXE"), nullptr, ZT, nullptr, false, TAIL_ZT,
     false},
    {"BLINDLST", POSIX, "a.obj B.Obj zlib.exe=0 qvm.lib", nullptr, nullptr, {"qvm", "zt", "c", "n"}, 2,
     WRITTEN_ZT, nullptr, ZT, "QVM.LIB/B\n-+B.Obj &\n-+a.obj &\n\nQVM.LST;\n", true, nullptr, false},
    {"COLON", POSIX, "A.OBJ B2/ZLIB.EXE=0 L/QVM.LIB", "%ROOT%/B1:%ROOT%/B2", "C:\\NOWHERE:%ROOT%/L",
     {"qvm", "zt", "c", "y"}, 2, WRITTEN_ZT FREE_FOR("ZLIB.EXE"), nullptr, ZT,
     "%ROOT%/L\\QVM.LIB/B\n-+A.OBJ &\n\nQVM.LST;\n", false, TAIL_ZT, false},
};
// clang-format on

}  // namespace e2e

#endif
