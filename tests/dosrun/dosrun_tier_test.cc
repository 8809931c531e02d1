// The dosrun tier: the POSIX program with a DOS librarian (STANDIN.EXE, an
// MZ .EXE, tests/dosrun/standin_exe.cc) that runs in DOSBox through dosrun,
// and dosrun called by itself.  Each case has a directory of its own under
// a scratch folder with a DOS path, and a private place of its own there
// (XDG_RUNTIME_DIR, where dosrun makes its private directory), which must
// be empty after the run (dosrun's private directory removed).  The
// cases run at once, each with its own DOSBox.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ci.h"
#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/process.h"
#include "tests/support/standin.h"
#include "tests/support/texts.h"
#include "tests/support/watch.h"

namespace {

namespace fs = std::filesystem;

std::string dosbox_program;
std::string scratch;

// ---- Helpers -----------------------------------------------------------

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The program's output as the rows write it: LF line ends, the free-memory
// figure as '#'.
std::string normalised(std::string out) {
    out = replace_all(out, "\r\n", "\n");
    const std::string marker = " bytes free for ";
    const size_t at = out.find(marker);
    if (at != std::string::npos) {
        size_t start = at;
        while (start > 0 && isdigit(static_cast<unsigned char>(out[start - 1]))) --start;
        out.replace(start, at - start, "#");
    }
    return out;
}

std::string upper_case(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(toupper(c)); });
    return s;
}

// The DOS form of a host path under the scratch folder (every component
// a short name).
std::string dos_form(const std::string& host) {
    std::string s = "C:" + replace_all(host, "/", "\\");
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(toupper(c)); });
    return s;
}

// A copy of STANDIN.EXE at `path`, patched to act as `action` with the
// byte `code` (tests/dosrun/standin_exe.cc).
void make_standin(const std::string& path, char action, int code) {
    support::make_standin(STANDIN_EXE, path, action, code);
}

// A copy of STANDIN.EXE at `path`, patched to exit with `code` or, for
// code -1, to loop for ever.
void make_dos_librarian(const std::string& path, int code) {
    make_standin(path, code < 0 ? 'l' : 'x', code < 0 ? 0 : code);
}

bool empty_dir(const std::string& dir) {
    return fs::is_empty(dir);
}

// Whether no private directory of dosrun is left in a private place (its
// name begins with DR; the lock files of oblist's runs are its own).
bool no_private_dir(const std::string& place) {
    for (const auto& entry : fs::directory_iterator(place))
        if (entry.path().filename().string().rfind("DR", 0) == 0) return false;
    return true;
}

// Whether the program of a case runs: dosrun's launcher has made its
// output file in the private directory.
bool dos_program_runs(const std::string& tmpdir) {
    std::error_code ec;
    for (fs::directory_iterator it(tmpdir, ec), end; !ec && it != end; it.increment(ec))
        if (fs::exists(it->path() / "OUT", ec)) return true;
    return false;
}

// ---- The table ---------------------------------------------------------

struct Row {
    const char* name;                     // the case's folder, a short name
    const char* dir = nullptr;            // its host name, when that is to be no DOS name
    const char* files = "";               // the fixture (support::parse_fixture)
    const char* beside = "";              // a fixture beside the case's folder
    const char* librarian = "ZLIB.EXE";   // the DOS stand-in's path in the folder; "" none
    int code = 0;                         // its exit code
    const char* path = nullptr;           // PATH ("%ROOT%" the folder); nullptr: /usr/bin:/bin
    const char* lib = nullptr;            // LIB ("%DOSROOT%" the folder's DOS form); nullptr: unset
    bool emulator = true;                 // OBLIST_DOSBOX names dosbox (else it is empty)
    const char* fake_emulator = nullptr;  // or a script of this text, which it names
    std::vector<std::string> args{};      // oblist's arguments
    const char* runner = nullptr;         // run dosrun with these words instead (blank-separated)
    int status = 0;
    const char* out = "";
    const char* err = "";  // standard error after the banner (dosrun: all of it)
    const char* rsp_name = nullptr;
    const char* rsp = nullptr;  // nullptr: not compared
    bool kept = true;
    const char* tail = nullptr;                     // the stand-in's tail text; nullptr: it did not run
    const char* lib_txt = nullptr;                  // what it found of the header's library
    const char* env = nullptr;                      // its PATH and LIB lines
    long memory = 0;                                // at least this many bytes of memory DOS gave it
    const char* dos_version = nullptr;              // the DOS version it was told
    std::map<std::string, std::string> more_env{};  // more of the environment
};

const std::string BANNER_END = "free to share it.\n";
#define RAN "STANDIN LIBRARIAN RAN\n"
#define REASON(text) "OBLIST: " text "\n"

#define X10 "abcdefghij"
#define X120 X10 X10 X10 X10 X10 X10 X10 X10 X10 X10 X10 X10

// clang-format off
const Row ROWS[] = {
    // Both dialects, the librarian in the current directory and along PATH.
    {.name = "ZTCWD", .files = "A.OBJ B.OBJ", .args = {"qvm", "zt", "c", "y"},
     .status = 2, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") RAN,
     .rsp_name = "$_ZT_$.RSP", .kept = false, .tail = "@ $_ZT_$.RSP", .lib_txt = "MISSING"},
    {.name = "MSPATH", .files = "A.OBJ QVM.LIB", .librarian = "BIN/LIB.EXE", .path = "%ROOT%/BIN",
     .args = {"qvm", "ms", "c", "y"},
     .status = 0, .out = TXT_WRITTEN_MS TXT_FREE_FOR("LIB.EXE") RAN,
     .rsp_name = "$_MS_$.RSP", .kept = false, .tail = "@ $_MS_$.RSP", .lib_txt = "OPENED"},
    // Exit codes: 1 and 255 are failures with their code.
    {.name = "CODE1", .files = "A.OBJ", .code = 1, .args = {"q", "zt", "c", "y"},
     .status = 251, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") RAN
         TXT_ERROR "ZLIB.EXE returned an error code of 1\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", .tail = "@ $_ZT_$.RSP"},
    {.name = "CODE255", .files = "A.OBJ", .code = 255, .args = {"q", "zt", "c", "y"},
     .status = 251, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") RAN
         TXT_ERROR "ZLIB.EXE returned an error code of 255\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", .tail = "@ $_ZT_$.RSP"},
    // A current directory whose host name is no DOS name: a drive of its own.
    {.name = "LONGCWD", .dir = "Long Dir With Blanks", .files = "A.OBJ Q.LIB", .args = {"q", "zt", "c", "y"},
     .status = 2, .out = TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") RAN,
     .rsp_name = "$_ZT_$.RSP", .kept = false, .tail = "@ $_ZT_$.RSP", .lib_txt = "OPENED"},
    // ... and so does one of DOS names whose DOS path would be too long for
    // DOS to keep as its current directory.
    {.name = "DEEP", .dir = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG",
     .files = "A.OBJ Q.LIB", .args = {"q", "zt", "c", "y"},
     .status = 2, .out = TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") RAN,
     .rsp_name = "$_ZT_$.RSP", .kept = false, .tail = "@ $_ZT_$.RSP", .lib_txt = "OPENED"},
    // ... where a path that climbs out of it with ".." (here the library's
    // path, found along LIB, which oblist hands dosrun) is refused.
    {.name = "CLIMB", .dir = "Long Dir With Blanks", .files = "A.OBJ", .beside = "LIBS/QVM.LIB",
     .librarian = "SUB/ZLIB.EXE", .path = "%ROOT%/SUB", .lib = "../LIBS", .args = {"qvm", "zt", "c", "y"},
     .status = 251, .out = TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")
         REASON("'..\\LIBS\\QVM.LIB' climbs out of the current directory, which DOS sees as drive D: "
                "(its host path is no DOS path)")
         TXT_ERROR "ZLIB.EXE returned an error code of -1\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = "..\\LIBS\\QVM.LIB/B\n-+A.OBJ &\n\nQVM.LST;\n"},
    // A library along LIB in DOS form: the DOS program opens it there and
    // sees LIB in DOS form.
    {.name = "LIBDOS", .files = "A.OBJ L/QVM.LIB", .lib = "%DOSROOT%\\L", .args = {"qvm", "zt", "c", "y"},
     .status = 2, .out = TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") RAN,
     .rsp_name = "$_ZT_$.RSP", .kept = false, .tail = "@ $_ZT_$.RSP", .lib_txt = "OPENED",
     .env = "PATH=C:\\USR\\BIN;C:\\BIN\nLIB=%DOSROOT%\\L\n"},
    // ... and in the host's form, absolute or relative: the header names it
    // in DOS form, as LIB is handed to the program.
    {.name = "LIBHOST", .files = "A.OBJ L/QVM.LIB", .lib = "%ROOT%/L", .args = {"qvm", "zt", "c", "y"},
     .status = 2, .out = TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") RAN,
     .rsp_name = "$_ZT_$.RSP", .rsp = "%DOSROOT%\\L\\QVM.LIB/B\n-+A.OBJ &\n\nQVM.LST;\n", .kept = false,
     .tail = "@ $_ZT_$.RSP", .lib_txt = "OPENED", .env = "PATH=C:\\USR\\BIN;C:\\BIN\nLIB=%DOSROOT%\\L\n"},
    {.name = "LIBREL", .files = "A.OBJ L/QVM.LIB", .lib = "./L", .args = {"qvm", "zt", "c", "y"},
     .status = 2, .out = TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") RAN,
     .rsp_name = "$_ZT_$.RSP", .rsp = ".\\L\\QVM.LIB/B\n-+A.OBJ &\n\nQVM.LST;\n", .kept = false,
     .tail = "@ $_ZT_$.RSP", .lib_txt = "OPENED"},
    // Names that DOS would read as other files are left out.
    {.name = "NAMES", .files = "A.OBJ averylongname.obj Twin.obj TWIN.OBJ", .code = 1,
     .args = {"q", "zt", "c", "y"},
     .status = 251, .out = TXT_WARN_LIB
         "OBLIST: Warning - DOS would read another file, left out: averylongname.obj\n"
         "OBLIST: Warning - DOS would read another file, left out: TWIN.OBJ\n"
         "OBLIST: Warning - DOS would read another file, left out: Twin.obj\n"
         TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") RAN TXT_ERROR "ZLIB.EXE returned an error code of 1\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n", .tail = "@ $_ZT_$.RSP"},
    // No emulator: the start fails and says why.
    {.name = "NOEMU", .files = "A.OBJ", .path = "%ROOT%/NONE", .emulator = false, .args = {"q", "zt", "c", "y"},
     .status = 251, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")
         REASON("ZLIB.EXE is a DOS program and there is no DOS emulator: install dosbox or set OBLIST_DOSBOX")
         TXT_ERROR "ZLIB.EXE returned an error code of -1\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n"},
    // An emulator that gives up at once (as DOSBox does without a video
    // driver, with status 0): the program did not run, and dosrun says so.
    {.name = "GIVESUP", .files = "A.OBJ",
     // The last six lines of what it said are shown.
     .fake_emulator = "#!/bin/sh\nfor i in 1 2 3 4 5 6; do echo \"note $i\"; done\n"
                      "echo \"Exit to error: Can't init SDL No available video device\"\n",
     .args = {"q", "zt", "c", "y"},
     .status = 251, .out = TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")
         REASON("DOSBox did not run the program (Exit to error: Can't init SDL No available video device)")
         TXT_ERROR "ZLIB.EXE returned an error code of -1\n",
     .err = "dosrun: DOSBox said: note 2\ndosrun: DOSBox said: note 3\ndosrun: DOSBox said: note 4\n"
            "dosrun: DOSBox said: note 5\ndosrun: DOSBox said: note 6\n"
            "dosrun: DOSBox said: Exit to error: Can't init SDL No available video device\n",
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\n+A.OBJ &\n\nQ.LST;\n"},
    // dosrun by itself: the exit status is the program's exit code; its
    // own failures are a line on standard error and 255.
    // (Its tail is passed as it is: a DOS batch line would expand the %.)
    // The launcher keeps about 3 KB: the program gets what DOSBox's own
    // shell gives it (648,912 bytes), less that and the environment.
    {.name = "RUNNER", .files = "A.OBJ", .librarian = "TOOL.EXE", .code = 7, .runner = "TOOL.EXE -X %PATH% A.OBJ",
     .status = 7, .out = RAN, .tail = "-X %PATH% A.OBJ", .memory = 644000},
    // The machine and the DOS version chosen, a host variable passed, and
    // the DOS side's own PATH; a setting outside the allowlist and a
    // variable dosrun sets itself are refused.
    {.name = "MACHINE", .librarian = "TOOL.EXE", .runner = "TOOL.EXE", .status = 0, .out = RAN, .tail = "",
     .env = "PATH=%DOSROOT%\\BIN;C:\\DOS\nBLASTER=A220 I5 D1\n", .dos_version = "6.22",
     .more_env = {{"DOSRUN_MACHINE", "memsize=32 cycles=max ems=false machine=vgaonly"},
                  {"DOSRUN_DOS_VERSION", "6.22"}, {"DOSRUN_PASS", "BLASTER,UNSET"}, {"BLASTER", "A220 I5 D1"},
                  {"DOSRUN_PATH", "%DOSROOT%\\BIN;C:\\DOS"}}},
    {.name = "NOTALLOWED", .librarian = "TOOL.EXE", .runner = "TOOL.EXE", .status = 255,
     .err = "dosrun: DOSRUN_MACHINE: not an allowed setting: serial1=modem (memsize=1-63, machine=, core=, "
            "cycles=auto|max|N, cputype=, xms=, ems=, umb=true|false)\n",
     .more_env = {{"DOSRUN_MACHINE", "memsize=8 serial1=modem"}}},
    {.name = "OWNVAR", .librarian = "TOOL.EXE", .runner = "TOOL.EXE", .status = 255,
     .err = "dosrun: DOSRUN_PASS: path is set by dosrun itself (DOSRUN_PATH gives the DOS side's PATH)\n",
     .more_env = {{"DOSRUN_PASS", "BLASTER path"}}},
    // The program is found whatever its case, as DOS finds it, and refused
    // where more than one spelling of it exists.
    {.name = "ANYCASE", .librarian = "TOOL.EXE", .runner = "tool.exe", .status = 0, .out = RAN, .tail = ""},
    {.name = "TWINPROG", .files = "tool.exe", .librarian = "TOOL.EXE", .runner = "TOOL.EXE", .status = 255,
     .err = "dosrun: TOOL.EXE: more than one spelling of it in its directory (DOS would take either)\n"},
    // An absolute host path from a current directory that is a drive of
    // its own would be another file in DOS: refused with a line.
    {.name = "HOSTABS", .dir = "Long Dir With Blanks", .beside = "X.OBJ", .librarian = "TOOL.EXE",
     .runner = "TOOL.EXE /B %BASE%/X.OBJ", .status = 255,
     .err = "dosrun: %BASE%/X.OBJ: a host path, which DOS reads on drive D: (the current directory's own) as "
            "another file; give it as %DOSBASE%\\X.OBJ\n"},
    {.name = "HOSTABSC", .beside = "X.OBJ", .librarian = "TOOL.EXE", .runner = "TOOL.EXE /B %BASE%/X.OBJ",
     .status = 0, .out = RAN, .tail = "/B %BASE%/X.OBJ"},
    // DOS holds a tail of 126 characters and the CR after it.
    {.name = "TAIL126", .librarian = "TOOL.EXE", .runner = "TOOL.EXE " X120 "123456",
     .status = 0, .out = RAN, .tail = X120 "123456"},
    {.name = "TAIL127", .librarian = "TOOL.EXE", .runner = "TOOL.EXE " X120 "1234567",
     .status = 255, .err = "dosrun: the command tail is longer than 126 characters\n"},
    {.name = "NOTDOS", .files = "TOOL.EXE=0", .librarian = "", .runner = "TOOL.EXE",
     .status = 255, .err = "dosrun: TOOL.EXE: not a DOS program\n"},
    {.name = "MISSING", .librarian = "", .runner = "TOOL.EXE",
     .status = 255, .err = "dosrun: TOOL.EXE: No such file or directory\n"},
};
// clang-format on

struct Ran {
    std::string base;  // the case's folder, beside its current directory
    std::string dir;
    std::string dos_dir;
    std::string tmpdir;
    std::string home;
    support::Result result;
};

// Lays out the row's folder and runs it.
Ran run_row(const Row& row) {
    Ran r;
    const std::string base = scratch + "/" + row.name;
    r.base = base;
    fs::create_directories(base);
    r.tmpdir = base + "/TMP";
    fs::create_directories(r.tmpdir);
    fs::permissions(r.tmpdir, fs::perms::owner_all);
    r.home = base + "/HOME";
    fs::create_directories(r.home);
    r.dir = base + "/" + (row.dir != nullptr ? row.dir : "CASE");
    r.dos_dir = dos_form(base + "/CASE");
    fs::create_directories(r.dir);
    support::make_fixture(r.dir, row.files, [](const std::string& path, const std::string& action) {
        support::make_host_librarian(STANDIN_BINARY, path, action);
    });
    support::make_fixture(base, row.beside, [](const std::string&, const std::string&) {});
    if (row.librarian[0] != '\0') make_dos_librarian(r.dir + "/" + row.librarian, row.code);

    // The lock files and dosrun's private directory in a private place of
    // the row's own, so that HOME shows what DOSBox writes alone; the
    // emulator's kind kept in a cache directory of the tier's.
    std::map<std::string, std::string> env{{"HOME", r.home},
                                           {"XDG_RUNTIME_DIR", r.tmpdir},
                                           {"XDG_CACHE_HOME", scratch + "/CACHE"},
                                           {"DOSRUN_TIME_LIMIT", "60"}};
    env["PATH"] = row.path != nullptr ? replace_all(row.path, "%ROOT%", r.dir) : "/usr/bin:/bin";
    env["OBLIST_DOSBOX"] = row.emulator ? dosbox_program : "";
    if (row.fake_emulator != nullptr) {
        support::write_file(base + "/EMULATOR", row.fake_emulator, 0755);
        env["OBLIST_DOSBOX"] = base + "/EMULATOR";
    }
    if (row.lib != nullptr)
        env["LIB"] = replace_all(replace_all(row.lib, "%DOSROOT%", r.dos_dir), "%ROOT%", r.dir);
    for (const auto& [name, value] : row.more_env) env[name] = replace_all(value, "%DOSROOT%", r.dos_dir);
    support::Spawn spawn{.program = OBLIST_BINARY, .dir = r.dir, .env = env, .timeout_seconds = 120};
    if (row.runner != nullptr) {
        spawn.program = DOSRUN_BINARY;
        std::string words = row.runner;
        for (size_t i = 0; i <= words.size();) {
            size_t j = words.find(' ', i);
            if (j == std::string::npos) j = words.size();
            spawn.args.push_back(replace_all(words.substr(i, j - i), "%BASE%", base));
            i = j + 1;
        }
    } else {
        spawn.args = row.args;
    }
    r.result = support::run(spawn);
    return r;
}

std::string tail_record(const std::string& dir) {
    const std::string path = support::find_entry(dir, "TAIL.BIN");
    if (path.empty()) return "(none)";
    const std::string bytes = support::read_file(path);
    if (bytes.empty() || bytes.size() != static_cast<size_t>(static_cast<unsigned char>(bytes[0])) + 2 ||
        bytes.back() != '\r')
        return "(malformed)";
    return bytes.substr(1, bytes.size() - 2);
}

std::optional<std::string> record(const std::string& dir, const char* name) {
    const std::string path = support::find_entry(dir, name);
    if (path.empty()) return std::nullopt;
    return replace_all(support::read_file(path), "\r\n", "\n");
}

void judge_row(const Row& row, const Ran& r) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(r.result.timed_out);
    EXPECT_EQ(r.result.status, row.status);
    EXPECT_EQ(normalised(r.result.out), row.out);
    std::string err = replace_all(r.result.err, "\r\n", "\n");
    if (row.runner == nullptr) {
        const size_t at = err.find(BANNER_END);
        err = at == std::string::npos ? "(no banner) " + err : err.substr(at + BANNER_END.size());
    }
    EXPECT_EQ(err, replace_all(replace_all(row.err, "%BASE%", r.base), "%DOSBASE%", dos_form(r.base)));
    if (row.rsp_name != nullptr) {
        const auto rsp = record(r.dir, row.rsp_name);
        EXPECT_EQ(rsp.has_value(), row.kept);
        if (rsp && row.rsp != nullptr) {
            EXPECT_EQ(*rsp, replace_all(row.rsp, "%DOSROOT%", r.dos_dir));
        }
    }
    EXPECT_EQ(tail_record(r.dir), row.tail != nullptr ? replace_all(row.tail, "%BASE%", r.base) : "(none)");
    if (row.lib_txt != nullptr) {
        EXPECT_EQ(record(r.dir, "LIB.TXT").value_or("(none)"), row.lib_txt);
    }
    if (row.dos_version != nullptr) {
        EXPECT_EQ(record(r.dir, "DOSVER.TXT").value_or("(none)"), row.dos_version);
    }
    if (row.memory != 0) {
        EXPECT_GE(std::stol(record(r.dir, "MEM.TXT").value_or("0")), row.memory);
    }
    if (row.env != nullptr) {
        EXPECT_EQ(record(r.dir, "ENV.TXT").value_or("(none)"), replace_all(row.env, "%DOSROOT%", r.dos_dir));
    }
    // What the librarian read is the response file it was given.
    if (row.tail != nullptr && row.rsp != nullptr && row.runner == nullptr) {
        EXPECT_EQ(record(r.dir, "SEEN.RSP").value_or("(none)"), replace_all(row.rsp, "%DOSROOT%", r.dos_dir));
    }
    EXPECT_TRUE(empty_dir(r.tmpdir)) << "dosrun's private directory is left in " << r.tmpdir;
    EXPECT_TRUE(empty_dir(r.home)) << "DOSBox wrote in HOME";
}

class DosrunTier : public ::testing::Test {};

TEST_F(DosrunTier, TheTable) {
    std::vector<Ran> ran(std::size(ROWS));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(ROWS); ++i) threads.emplace_back([&, i] { ran[i] = run_row(ROWS[i]); });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < std::size(ROWS); ++i) judge_row(ROWS[i], ran[i]);
}

// Two runs in one directory at once: they take turns, each with its own
// DOSBox, and both succeed.
TEST_F(DosrunTier, TwoRunsInOneDirectory) {
    const std::string base = scratch + "/TWO";
    const std::string dir = base + "/CASE";
    const std::string tmpdir = base + "/TMP";
    fs::create_directories(dir);
    fs::create_directories(tmpdir);
    fs::permissions(tmpdir, fs::perms::owner_all);
    support::write_file(dir + "/A.OBJ", "");
    make_dos_librarian(dir + "/ZLIB.EXE", 0);
    const std::map<std::string, std::string> env{
        {"XDG_RUNTIME_DIR", tmpdir}, {"PATH", "/usr/bin:/bin"}, {"OBLIST_DOSBOX", dosbox_program}};
    support::Result results[2];
    std::thread other([&] {
        results[1] =
            support::run({.program = OBLIST_BINARY, .args = {"q", "zt", "c", "y"}, .dir = dir, .env = env});
    });
    results[0] =
        support::run({.program = OBLIST_BINARY, .args = {"q", "zt", "c", "y"}, .dir = dir, .env = env});
    other.join();
    for (const auto& r : results) {
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find("STANDIN LIBRARIAN RAN\r\n"), std::string::npos) << r.out;
    }
    EXPECT_EQ(tail_record(dir), "@ $_ZT_$.RSP");
    EXPECT_FALSE(support::exists(dir + "/$_ZT_$.RSP"));
    EXPECT_TRUE(empty_dir(tmpdir));
}

// An interrupt or a time-out while the DOS program runs: DOSBox is gone
// and nothing is left but the complete response file.
struct Stop {
    const char* name;
    int signal;  // 0: the time limit ends the run
    bool group;  // sent to the process group (a Ctrl-C), else to oblist
    int status;
    const char* report;  // what follows the free-memory line
};
const Stop STOPS[] = {
    // dosrun ends by the Ctrl-C, which is reported and passed on.
    {"CTRLC", SIGINT, true, 256 + SIGINT, TXT_ERROR "ZLIB.EXE returned an error code of 258\n"},
    {"TERM", SIGTERM, false, 256 + SIGTERM, ""},
    {"KILL", SIGKILL, false, 256 + SIGKILL, ""},
    {"TIMEOUT", 0, false, 251,
     "OBLIST: ZLIB.EXE did not end within 3 seconds (DOSRUN_TIME_LIMIT) and was stopped\n" TXT_ERROR
     "ZLIB.EXE returned an error code of -1\n"},
};

TEST_F(DosrunTier, StoppedWhileTheProgramRuns) {
    const std::string rsp = "Q.LIB/B/C\r\n+A.OBJ &\r\n\r\nQ.LST;\r\n";
    std::vector<std::thread> threads;
    std::vector<support::Result> results(std::size(STOPS));
    std::vector<std::string> tmpdirs(std::size(STOPS));
    std::vector<std::string> dirs(std::size(STOPS));
    for (size_t i = 0; i < std::size(STOPS); ++i) {
        const Stop& s = STOPS[i];
        const std::string base = scratch + "/" + s.name;
        dirs[i] = base + "/CASE";
        tmpdirs[i] = base + "/RUN";  // the lock files and the private directory
        fs::create_directories(dirs[i]);
        fs::create_directories(tmpdirs[i]);
        fs::permissions(tmpdirs[i], fs::perms::owner_all);
        support::write_file(dirs[i] + "/A.OBJ", "");
        make_dos_librarian(dirs[i] + "/ZLIB.EXE", -1);
        threads.emplace_back([&, i] {
            const Stop& stop = STOPS[i];
            const std::map<std::string, std::string> env{
                {"XDG_RUNTIME_DIR", tmpdirs[i]},
                {"PATH", "/usr/bin:/bin"},
                {"OBLIST_DOSBOX", dosbox_program},
                {"DOSRUN_TIME_LIMIT", stop.signal == 0 ? "3" : "60"}};
            support::Spawn spawn{.program = OBLIST_BINARY,
                                 .args = {"q", "zt", "c", "y"},
                                 .dir = dirs[i],
                                 .env = env,
                                 .group = support::Group::OWN,
                                 .timeout_seconds = 60};
            if (stop.signal != 0) {
                spawn.during = [&, i](pid_t pid) {
                    if (!support::poll([&] { return dos_program_runs(tmpdirs[i]); }, 30)) return;
                    (void)kill(STOPS[i].group ? -pid : pid, STOPS[i].signal);
                };
            }
            results[i] = support::run(spawn);
        });
    }
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < std::size(STOPS); ++i) {
        SCOPED_TRACE(STOPS[i].name);
        EXPECT_FALSE(results[i].timed_out);
        EXPECT_EQ(results[i].status, STOPS[i].status);
        const std::string expected =
            TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") + std::string(STOPS[i].report);
        EXPECT_EQ(normalised(results[i].out), expected);
        // DOSBox ends with its run, also when oblist is killed.
        EXPECT_TRUE(support::poll([&] { return support::processes_naming(tmpdirs[i]).empty(); }, 20))
            << "DOSBox is left";
        EXPECT_TRUE(support::poll([&] { return no_private_dir(tmpdirs[i]); }, 20))
            << "a private directory is left";
        const std::vector<std::string> expected_files{"$_ZT_$.RSP", "A.OBJ", "ZLIB.EXE"};
        EXPECT_EQ(support::listing(dirs[i]), expected_files);
        EXPECT_EQ(support::read_file(dirs[i] + "/$_ZT_$.RSP"), rsp);
        // The lock file goes with oblist, unless it was killed.
        if (STOPS[i].signal != SIGKILL) {
            EXPECT_TRUE(empty_dir(tmpdirs[i])) << "the lock file is left";
        }
    }
}

// A lone --help or --version is answered as oblist answers it: on
// standard output with LF line ends and status 0; when standard output
// refuses it, a line on standard error and dosrun's failure status.  With
// other arguments the option is none of dosrun's.
TEST_F(DosrunTier, AnswersHelpAndVersion) {
    const std::string usage = "usage: dosrun [--status-fd=N] [--emulator=PATH] PROGRAM [ARGUMENT...]\n";
    const std::string version = "dosrun 1.01\nMade by the OBLIST developers - free to share it.\n";
    struct Case {
        std::vector<std::string> args;
        support::Stream out;
        int status;
        std::string text;  // standard output, or standard error when status is not 0
    };
    const std::string help =
        "usage: dosrun PROGRAM [ARGUMENT...]\n"
        "       dosrun --help | --version\n"
        "Runs a DOS program in DOSBox; the exit status is its exit code.  See dosrun(1).\n";
    const Case cases[] = {
        {{"--help"}, support::Stream::PIPE, 0, help},
        {{"--version"}, support::Stream::PIPE, 0, version},
        {{"--version"}, support::Stream::DEV_FULL, 255, "dosrun: can't write standard output\n"},
        {{"--help"}, support::Stream::DEV_FULL, 255, "dosrun: can't write standard output\n"},
        {{"--help", "TOOL.EXE"}, support::Stream::PIPE, 255, "dosrun: " + usage},
        {{"--emulator=/bin/true", "--version"}, support::Stream::PIPE, 255, "dosrun: " + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "") +
                     (c.out == support::Stream::DEV_FULL ? " >/dev/full" : ""));
        const support::Result r =
            support::run({.program = DOSRUN_BINARY, .args = c.args, .dir = scratch, .env = {}, .out = c.out});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(c.status == 0 ? r.out : r.err, c.text);
        EXPECT_EQ(c.status == 0 ? r.err : r.out, "");
    }
}

// A script tells dosrun's own failures from the program's 255 by the
// status descriptor's line, as the manual page shows.
TEST_F(DosrunTier, OwnFailuresToldFromTheProgramsCode) {
    const std::string dir = scratch + "/OWNFAIL";
    fs::create_directories(dir);
    make_dos_librarian(dir + "/TOOL.EXE", 255);
    const std::string script = std::string("for p in TOOL.EXE NONE.EXE; do \"") + DOSRUN_BINARY +
                               "\" --status-fd=3 $p 3>ST >/dev/null 2>&1; echo \"$? $(cat ST)\"; done";
    const support::Result r = support::run({.program = "/bin/sh",
                                            .args = {"-c", script},
                                            .dir = dir,
                                            .env = {{"PATH", "/usr/bin:/bin"},
                                                    {"OBLIST_DOSBOX", dosbox_program},
                                                    {"XDG_CACHE_HOME", scratch + "/CACHE"}},
                                            .timeout_seconds = 60});
    EXPECT_EQ(r.out, "255 ran 255\n255 failed NONE.EXE: No such file or directory\n");
}

// An environment past DOS's 32 KB: PATH loses its trailing elements, with
// a warning that names them, and the program runs.
TEST_F(DosrunTier, ALongEnvironmentIsShortened) {
    const std::string base = scratch + "/LONGENV";
    const std::string dir = base + "/CASE";
    const std::string tmpdir = base + "/TMP";
    fs::create_directories(dir);
    fs::create_directories(tmpdir);
    make_dos_librarian(dir + "/TOOL.EXE", 0);
    std::string path = "/usr/bin:/bin";
    std::vector<std::string> dos;
    for (int i = 0; i < 1000; ++i) {
        const std::string element = base + "/PATHDIRS/BBBBBBBB/D" + std::to_string(1000 + i);
        fs::create_directories(element);
        path += ":" + element;
        dos.push_back(dos_form(element));
    }
    const support::Result r = support::run({.program = DOSRUN_BINARY,
                                            .args = {"TOOL.EXE"},
                                            .dir = dir,
                                            .env = {{"TMPDIR", tmpdir},
                                                    {"PATH", path},
                                                    {"OBLIST_DOSBOX", dosbox_program},
                                                    {"XDG_CACHE_HOME", scratch + "/CACHE"}},
                                            .timeout_seconds = 60});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string prefix =
        "dosrun: warning: the DOS environment would exceed DOS's 32 KB; left out of PATH: ";
    ASSERT_EQ(r.err.rfind(prefix, 0), 0U) << r.err;
    ASSERT_EQ(r.err.back(), '\n');
    // The elements left out are the last ones, in their order; the rest
    // reach the program (its record holds the first 1,000 bytes or so).
    const std::string left_out = r.err.substr(prefix.size(), r.err.size() - prefix.size() - 1);
    const auto first = std::find(dos.begin(), dos.end(), left_out.substr(0, left_out.find(';')));
    ASSERT_NE(first, dos.end()) << left_out;
    // As many as fit beside the rest of the environment (4 KB is more
    // than it takes); how many that is depends on the scratch folder's
    // path, which each element repeats.
    const auto fit = static_cast<std::ptrdiff_t>((32512 - 4096) / (dos[0].size() + 1));
    EXPECT_GE(first - dos.begin(), fit);
    std::string expected;
    for (auto it = first; it != dos.end(); ++it) expected += (expected.empty() ? "" : ";") + *it;
    EXPECT_EQ(left_out, expected);
    const std::string env = record(dir, "ENV.TXT").value_or("");
    EXPECT_EQ(env.rfind("PATH=C:\\USR\\BIN;C:\\BIN;" + dos[0] + ";" + dos[1], 0), 0U) << env;
    EXPECT_TRUE(empty_dir(tmpdir));
}

// The early start's handshake (dosrun/early_start.h) with an interrupt
// placed on purpose: in the splash (dosrun's own, sent while START is
// absent, also when dosrun inherited SIGINT ignored), between START and
// GO, and right after GO.  The program (the stand-in's 'm' run: N.BEG,
// a count, N.END, status 3 when N.BEG was there already) runs once and to
// its end, started again when the interrupt ended DOSBox before BEGUN;
// the only other outcome allowed is a run that dosrun reports cut short,
// which it never starts again.  Each case runs a few times, all at once.
struct Placement {
    const char* name;
    const char* at;          // DOSRUN_TEST_SIGNAL
    bool inherit_ignored;    // dosrun starts with SIGINT ignored
    const char* start_note;  // in what DOSRUN_VERBOSE says of the first start
};
// (The rare start that hangs is started again too, and says so.)
const Placement PLACEMENTS[] = {
    {"SPLASH", "", false, "(interrupt sent at"},
    {"IGNORED", "", true, "(interrupt sent at"},
    {"BEFOREGO", "go", false, ": started again without the interrupt"},
    {"AFTERGO", "begun", false, nullptr},
};
constexpr int PLACEMENT_RUNS = 3;

TEST_F(DosrunTier, InterruptPlacedOnPurpose) {
    const size_t count = std::size(PLACEMENTS) * PLACEMENT_RUNS;
    std::vector<support::Result> results(count);
    std::vector<std::string> dirs(count);
    std::vector<std::string> tmpdirs(count);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < count; ++i) {
        const Placement& p = PLACEMENTS[i / PLACEMENT_RUNS];
        const std::string base = scratch + "/" + p.name + std::to_string(i % PLACEMENT_RUNS);
        dirs[i] = base + "/CASE";
        tmpdirs[i] = base + "/TMP";
        fs::create_directories(dirs[i]);
        fs::create_directories(tmpdirs[i]);
        fs::permissions(tmpdirs[i], fs::perms::owner_all);
        make_standin(dirs[i] + "/MARK.EXE", 'm', 20);
        support::Spawn spawn{.program = DOSRUN_BINARY,
                             .args = {"MARK.EXE", "N"},
                             .dir = dirs[i],
                             .env = {{"XDG_RUNTIME_DIR", tmpdirs[i]},
                                     {"PATH", "/usr/bin:/bin"},
                                     {"OBLIST_DOSBOX", dosbox_program},
                                     {"XDG_CACHE_HOME", scratch + "/CACHE"},
                                     {"DOSRUN_VERBOSE", "1"},
                                     {"DOSRUN_TEST_SIGNAL", p.at}},
                             .timeout_seconds = 60};
        if (p.inherit_ignored) spawn.ignored_signals = {SIGINT};
        threads.emplace_back([&results, i, spawn] { results[i] = support::run(spawn); });
    }
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < count; ++i) {
        const Placement& p = PLACEMENTS[i / PLACEMENT_RUNS];
        const support::Result& r = results[i];
        SCOPED_TRACE(std::string(p.name) + " " + r.err);
        EXPECT_FALSE(r.timed_out);
        const bool cut_short = r.err.find("the run was cut short") != std::string::npos;
        const std::vector<std::string> whole{"MARK.EXE", "N.BEG", "N.END"};
        const std::vector<std::string> begun{"MARK.EXE", "N.BEG"};
        if (cut_short && p.start_note == nullptr) {
            EXPECT_EQ(r.status, 255);
            EXPECT_EQ(support::listing(dirs[i]), begun);
        } else {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(support::listing(dirs[i]), whole);
        }
        if (p.start_note != nullptr) {
            EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(p.start_note), std::string::npos);
        }
        EXPECT_TRUE(empty_dir(tmpdirs[i]));
    }
}

// The recipe examples/dosrun/Makefile: four DOS librarian runs at once
// from make, each in its model's directory.
TEST_F(DosrunTier, MakeRecipe) {
    const std::string base = scratch + "/MAKE";
    const std::string build = base + "/BUILD";
    const std::string tmpdir = base + "/TMP";
    fs::create_directories(build);
    fs::create_directories(tmpdir);
    fs::permissions(tmpdir, fs::perms::owner_all);
    make_standin(base + "/BIN/ZLIB.EXE", 'L', 0);
    make_standin(base + "/BIN/WCC.EXE", 'c', 0);
    const std::string oblist_dir = fs::path(OBLIST_BINARY).parent_path();
    const auto run_make = [&](const char* how) {
        return support::run({.program = support::find_program("make", "MAKE_PROGRAM"),
                             .args = {"-f", RECIPE_MAKEFILE, how,
                                      "COMPILE=cd $(@D) && $(DOSRUN) WCC.EXE -m$(@D) "
                                      "\"..\\..\\src\\$(basename $(@F)).c\" -fo=$(@F)"},
                             .dir = build,
                             .env = {{"PATH", oblist_dir + ":" + base + "/BIN:/usr/bin:/bin"},
                                     {"XDG_RUNTIME_DIR", tmpdir},
                                     {"OBLIST_DOSBOX", dosbox_program}},
                             .timeout_seconds = 120});
    };
    const support::Result r = run_make("-j4");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (const char* model : {"S", "M", "C", "L"}) {
        SCOPED_TRACE(model);
        const std::string dir = build + "/" + model;
        EXPECT_EQ(tail_record(dir), "@ $_ZT_$.RSP");
        EXPECT_EQ(record(dir, "SEEN.RSP").value_or("(none)"),
                  std::string("..\\CALC") + model +
                      ".LIB/B/C\n+add.obj &\n+mul.obj &\n+neg.obj &\n\n..\\CALC" + model + ".LST;\n");
        EXPECT_FALSE(support::exists(dir + "/$_ZT_$.RSP"));
        // The compiler's objects in the spelling of the make file's targets.
        for (const std::string module : {"add", "mul", "neg"}) {
            EXPECT_EQ(support::read_file(dir + "/" + module + ".obj"),
                      std::string("-m") + model + " ..\\..\\src\\" + module + ".c -fo=" + module + ".obj");
            EXPECT_FALSE(support::exists(dir + "/" + upper_case(module) + ".OBJ"));
        }
        EXPECT_TRUE(support::exists(build + "/CALC" + model + ".LIB"));
    }
    // The second run finds every target up to date.
    const support::Result again = run_make("-q");
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_TRUE(empty_dir(tmpdir));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    dosbox_program = support::find_program("dosbox", "OBLIST_DOSBOX");
    if (support::skipped_without(dosbox_program, "dosbox", "dosrun")) return support::SKIP_STATUS;
    // A scratch folder whose path is a DOS path on which no other user
    // can write a directory, so that DOS paths on C: mean its files:
    // $HOME/DTxxxxxx (the home of the password file where HOME is unset).
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const struct passwd* pw = getpwuid(getuid());
        home = pw != nullptr ? pw->pw_dir : "/tmp";
    }
    std::string templ = std::string(home) + "/DTXXXXXX";
    if (mkdtemp(templ.data()) == nullptr) return 1;
    scratch = templ;
    const int status = RUN_ALL_TESTS();
    support::keep_or_remove_scratch(status == 0, scratch, "The dosrun scratch folder",
                                    " (a folder for each case)");
    return status;
}
