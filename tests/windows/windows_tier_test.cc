// The windows tier: the case tables run against oblist.exe under Wine.
//
// One Wine start runs every case: a scratch folder is the drive T: of the
// tier's own Wine prefix, each case gets its fixture in T:\<CASE>, and the
// runner (tests/windows/runner.cc) starts T:\OBLIST.EXE there with exactly
// the case's environment, its standard output and standard error going to
// T:\R\<CASE>.OUT and .ERR and its exit code to T:\R\<CASE>.RC.  Files and
// not pipes: Wine's helper processes would hold a pipe open.  The
// wineserver is started before the tier and ended after it (the
// windows.wineserver tests), so that a start costs little.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/cases.h"
#include "tests/support/ci.h"
#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/judge.h"
#include "tests/support/process.h"
#include "tests/support/recipe.h"
#include "tests/support/texts.h"
#include "tests/windows/windows_cases.h"

namespace windows_tier {
namespace {

using e2e::Case;

constexpr int WINE_TIMEOUT_SECONDS = 300;

std::string wine_program() {
    return support::find_program("wine", "OBLIST_WINE");
}

std::vector<WindowsCase> shared_cases() {
    std::vector<WindowsCase> out;
    for (const Case& c : e2e::CASES) {
        if ((c.tiers & e2e::WINDOWS) != 0) out.push_back({.c = c});
    }
    return out;
}

std::vector<WindowsCase> windows_only_cases() {
    return std::vector<WindowsCase>(std::begin(WINDOWS_CASES), std::end(WINDOWS_CASES));
}

std::vector<WindowsCase> all_cases() {
    std::vector<WindowsCase> all = shared_cases();
    for (const WindowsCase& c : WINDOWS_CASES) all.push_back(c);
    return all;
}

std::string win_root(const Case& c) {
    return std::string("T:\\") + c.name;
}

// The stand-in DOS librarian of the DOS build, where there is one.
bool have_dos_standin() {
    return DOS_STANDIN_EXE[0] != '\0' && support::exists(DOS_STANDIN_EXE);
}

// Whether the case's fixture holds the stand-in DOS librarian.
bool uses_dos_standin(const Case& c) {
    return std::string(c.files).find("=dosexe") != std::string::npos;
}

// A librarian for the case: a copy of the Windows stand-in with its
// configuration ("rN": it replaces the response file by a new one, then
// exits N), a file that is not a program, a bare 16-bit DOS image or the
// stand-in DOS librarian ("dosexe").
void make_win_librarian(const std::string& path, const std::string& action) {
    if (action == "dosexe") {
        if (have_dos_standin()) support::write_file(path, support::read_file(DOS_STANDIN_EXE));
        return;
    }
    if (action == "junk") {
        support::write_file(path, "\x01\x02 not a program\r\n");
        return;
    }
    if (action == "dos16") {
        // An "MZ" image with no Windows header: a DOS program.
        std::string image(64, '\0');
        const unsigned char header[] = {'M', 'Z', 0x40, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 1};
        std::copy(std::begin(header), std::end(header), image.begin());
        image[32] = '\xCD';  // int 20h
        image[33] = '\x20';
        support::write_file(path, image);
        return;
    }
    std::string config;
    if (action.compare(0, 5, "sleep") == 0) config = "sleep " + action.substr(5);
    else if (action[0] == 'd') config = "delete " + action.substr(1);
    else if (action[0] == 'r') config = "replace " + action.substr(1);
    else config = "exit " + action;
    support::write_file(path, support::read_file(STANDIN_EXE) + "\nSTANDIN " + config + "\n");
}

// What the file outside a case's folder holds, before and after the run.
constexpr const char* OUTSIDE_TEXT = "not to be written\r\n";

std::string outside_file(const std::string& scratch, const Case& c) {
    return scratch + "/T/R/" + c.name + ".OUTSIDE";
}

// The outcome of the one Wine start.
struct WineRun {
    std::string scratch;  // T: is its folder T
    std::string problem;  // why nothing can be checked, or empty
};

// The environment of Wine itself: the test's, with the tier's prefix, no
// debug output, no display, and no offer to install Mono or Gecko.
std::map<std::string, std::string> wine_environment() {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string::size_type eq = entry.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = entry.substr(0, eq);
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name.compare(0, 4, "WINE") == 0) continue;
        env.emplace(name, entry.substr(eq + 1));
    }
    // Wine's code pages follow the host's locale: C.UTF-8 gives the ANSI
    // code page 1252 and reads the host's UTF-8 names exactly.
    env["LC_ALL"] = "C.UTF-8";
    env["WINEPREFIX"] = WINE_PREFIX;
    env["WINEDEBUG"] = "-all";
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml=";
    return env;
}

// The host locale under which Wine's ANSI code page is 932 (Japanese),
// made in the scratch folder (glibc reads it from LOCPATH), so that the
// tier needs no locale installed for the whole host.  Empty when it
// cannot be made, with the reason in `problem`.
std::string make_japanese_locale(const std::string& scratch, std::string& problem) {
    const std::string dir = scratch + "/locale";
    support::make_folder(dir);
    const support::Result r =
        support::run({.program = "/bin/sh",
                      .args = {"-c", "localedef -i ja_JP -f UTF-8 \"$0\"/ja_JP.UTF-8", dir},
                      .out = support::Stream::NUL,
                      .err = support::Stream::NUL,
                      .timeout_seconds = 120});
    if (!support::exists(dir + "/ja_JP.UTF-8/LC_CTYPE")) {
        problem = "localedef could not make ja_JP.UTF-8 (status " + std::to_string(r.status) +
                  "; the locales package holds its source)";
        return "";
    }
    return dir;
}

// One Wine start of the runner on the plan at `plan` (a Windows path);
// `locale`, when not empty, the folder of a Japanese locale to run under.
std::string run_wine(const std::string& wine, const std::string& scratch, const std::string& plan,
                     const std::string& done, const std::string& locale) {
    // T: is the scratch folder's T, in the tier's own prefix.
    const std::string drive = std::string(WINE_PREFIX) + "/dosdevices/t:";
    unlink(drive.c_str());
    if (symlink((scratch + "/T").c_str(), drive.c_str()) != 0) return "cannot map T: at " + drive;
    const std::string log = scratch + "/wine.log";
    // Wine's output goes to a file: its helper processes inherit and keep
    // open whatever the first Wine process was given.
    const support::Result r =
        support::run({.program = "/bin/sh",
                      .args = {"-c", "exec \"$0\" \"$@\" >>\"$LOG\" 2>&1", wine, RUNNER_EXE, plan},
                      .env =
                          [&] {
                              auto env = wine_environment();
                              env["LOG"] = log;
                              if (!locale.empty()) {
                                  env["LOCPATH"] = locale;
                                  env["LC_ALL"] = "ja_JP.UTF-8";
                              }
                              return env;
                          }(),
                      .out = support::Stream::NUL,
                      .err = support::Stream::NUL,
                      .timeout_seconds = WINE_TIMEOUT_SECONDS});
    unlink(drive.c_str());
    if (r.timed_out)
        return "Wine did not end within " + std::to_string(WINE_TIMEOUT_SECONDS) + " s; see " + log;
    if (!support::exists(done)) {
        return "the runner ended (status " + std::to_string(r.status) + ") before the plan did; see " + log;
    }
    return "";
}

// The runs that a Ctrl-C interrupts, last, in a console of the runner's
// own.  INTWRITE: a Ctrl-C while the response file is being written (one
// big directory searched by many specs, so that the writing lasts seconds;
// the Ctrl-C goes as soon as the file has grown); INTWAIT: a Ctrl-C while
// the librarian runs (as soon as it has started).
constexpr int INTWRITE_FILES = 5000;
constexpr int INTWRITE_SPECS = 100;

// What the folder of INTWRITE holds: the object files and the librarian.
std::vector<std::string> intwrite_listing() {
    std::vector<std::string> names;
    for (int i = 0; i < INTWRITE_FILES; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%04d.OBJ", i);
        names.push_back(name);
    }
    names.push_back("ZLIB.EXE");
    return names;
}

std::string interrupt_plan(const std::string& t) {
    std::string plan = "CONSOLE\r\n";
    const std::string write_dir = t + "/INTWRITE";
    support::make_folder(write_dir);
    support::make_fixture(write_dir, "ZLIB.EXE=0", make_win_librarian);
    for (const std::string& name : intwrite_listing()) {
        if (name != "ZLIB.EXE") support::write_file(write_dir + "/" + name, "");
    }
    plan += "CASE T:\\INTWRITE\r\nENV SystemRoot=C:\\windows\r\nARG q\r\nARG zt\r\nARG c\r\nARG n\r\n";
    for (int i = 0; i < INTWRITE_SPECS; ++i) plan += "ARG *.OBJ\r\n";
    plan += "SPAWN T:\\R\\INTWRITE\r\nCTRLC T:\\R\\INTWRITE 1 T:\\INTWRITE\\$_ZT_$.RSP\r\nWAIT\r\n";

    const std::string wait_dir = t + "/INTWAIT";
    support::make_folder(wait_dir);
    support::make_fixture(wait_dir, "A.OBJ ZLIB.EXE=sleep20", make_win_librarian);
    plan += "CASE T:\\INTWAIT\r\nENV SystemRoot=C:\\windows\r\nARG q\r\nARG zt\r\nARG c\r\nARG y\r\n";
    plan += std::string("SPAWN T:\\R\\INTWAIT\r\nCTRLC T:\\R\\INTWAIT 1 T:\\INTWAIT\\") +
            support::HOST_LOG_RECORD + "\r\nWAIT\r\n";
    return plan;
}

// The batch-file recipe, examples/dos/BUILDLIB.BAT, run by Wine's command
// interpreter as "cmd /c BUILDLIB.BAT S M C L": each model's objects in
// its own folder, oblist.exe in T:\ and the stand-in librarian in BIN
// along Path.  In RECIPEL the librarian fails (exit code 3), so the batch
// file stops at the first model, and the command interpreter's exit code
// is OBLIST's 251.  (It is run directly, not by CALL: Wine's CALL leaves
// ERRORLEVEL 1 after a batch file.)
struct Recipe {
    const char* name;
    const char* librarian;  // the stand-in's action
    int status;             // cmd's exit code, the ERRORLEVEL after the batch file
    int models_run;         // the models whose librarian ran
};
const Recipe RECIPES[] = {{"RECIPE", "0", 2, 4}, {"RECIPEL", "3", 251, 1}};

// Lays out the recipe's folder and returns the plan lines that run it.
std::string lay_out_recipe(const std::string& t, const Recipe& r) {
    const std::string dir = t + "/" + r.name;
    support::make_folder(dir);
    support::make_folder(dir + "/BIN");
    make_win_librarian(dir + "/BIN/ZLIB.EXE", r.librarian);
    support::lay_out_batch_recipe(dir, RECIPE_BAT);
    const std::string root = std::string("T:\\") + r.name;
    std::string plan = "CASE " + root + "\r\nENV SystemRoot=C:\\windows\r\n";
    plan += "ENV Path=T:\\;" + root + "\\BIN;C:\\windows\\system32;C:\\windows\r\n";
    plan += "ENV PATHEXT=.COM;.EXE;.BAT\r\nARG /c\r\nARG BUILDLIB.BAT\r\n";
    for (const char* model : support::RECIPE_MODELS) plan += std::string("ARG ") + model + "\r\n";
    return plan + "RUN T:\\R\\" + r.name + "\r\n";
}

std::string recipe_plan(const std::string& t) {
    std::string plan = "PROGRAM C:\\windows\\system32\\cmd.exe\r\n";
    for (const Recipe& r : RECIPES) plan += lay_out_recipe(t, r);
    return plan + "PROGRAM T:\\OBLIST.EXE\r\n";
}

// The uid that owns a case's foreign entry: no user's of this host.
constexpr uid_t OTHER_UID = 61012;

// The shared-host parts of a case's fixture in `dir`; false, with the
// reason in `problem`, when they cannot be made.
bool lay_out_shared_host(const std::string& dir, const WindowsCase& w, std::string& problem) {
    if (w.open_to_all != nullptr) {
        const bool folder = std::string(w.open_to_all) == ".";
        const std::string path = folder ? dir : dir + "/" + w.open_to_all;
        if (chmod(path.c_str(), folder ? 0777 : 0666) != 0) {
            problem = "cannot chmod " + path;
            return false;
        }
    }
    if (w.foreign != nullptr && geteuid() == 0) {
        const std::string path = dir + "/" + w.foreign;
        if (lchown(path.c_str(), OTHER_UID, static_cast<gid_t>(-1)) != 0) {
            problem = "cannot chown " + path;
            return false;
        }
    }
    return true;
}

// The Windows rules for a shared host checked where they run
// (tests/windows/trust_test.cc), in a folder of their own.
std::string trust_test_plan(const std::string& t) {
    support::make_folder(t + "/TRUSTTST");
    support::write_file(t + "/TRUSTTST.EXE", support::read_file(TRUST_TEST_EXE));
    return "PROGRAM T:\\TRUSTTST.EXE\r\nCASE T:\\TRUSTTST\r\nENV SystemRoot=C:\\windows\r\n"
           "RUN T:\\R\\TRUSTTST\r\nPROGRAM T:\\OBLIST.EXE\r\n";
}

// Lays out every case under one scratch folder and runs them under Wine.
WineRun prepare_and_run() {
    WineRun run;
    const std::string wine = wine_program();
    if (wine.empty()) {
        run.problem = "wine not found";
        return run;
    }
    run.scratch = support::make_scratch("windows");
    const std::string t = run.scratch + "/T";
    support::make_folder(t);
    support::make_folder(t + "/R");
    support::write_file(t + "/OBLIST.EXE", support::read_file(OBLIST_EXE));

    std::string plan = "PROGRAM T:\\OBLIST.EXE\r\n";
    std::string plan932 = plan;
    for (const WindowsCase& w : all_cases()) {
        const Case& c = w.c;
        std::string& into = w.code_page_932 ? plan932 : plan;
        const std::string dir = t + "/" + c.name;
        support::make_folder(dir);
        support::make_fixture(dir, c.files, make_win_librarian);
        if (w.hard_link != nullptr) {
            const std::string name = dir + "/" + w.hard_link;
            const std::string outside = outside_file(run.scratch, c);
            support::write_file(outside, OUTSIDE_TEXT);
            if (unlink(name.c_str()) != 0 || link(outside.c_str(), name.c_str()) != 0) {
                run.problem = "cannot link " + name;
                return run;
            }
        }
        if (!lay_out_shared_host(dir, w, run.problem)) return run;
        if (w.foreign != nullptr && geteuid() != 0) continue;  // skipped: no other uid's files
        const std::string root = win_root(c);
        into += "CASE " + root + "\r\n";
        into += "ENV SystemRoot=C:\\windows\r\n";
        if (w.env != nullptr) into += std::string("ENV ") + w.env + "\r\n";
        if (c.path != nullptr)
            into += std::string("ENV ") + w.path_name + "=" + support::expand_root(c.path, root) + "\r\n";
        if (c.lib != nullptr)
            into += std::string("ENV ") + w.lib_name + "=" + support::expand_root(c.lib, root) + "\r\n";
        for (const char* a : c.args) {
            if (a == nullptr) break;
            into += std::string("ARG ") + a + "\r\n";
        }
        into += std::string("RUN T:\\R\\") + c.name + "\r\n";
    }
    // Two runs in one directory, the second started while the first one's
    // librarian runs: the second waits for the first to end.
    const std::string lock_dir = t + "/LOCKRUN";
    support::make_folder(lock_dir);
    support::make_fixture(lock_dir, "A.OBJ ZLIB.EXE=sleep3", make_win_librarian);
    plan += "CASE T:\\LOCKRUN\r\nENV SystemRoot=C:\\windows\r\nARG q\r\nARG zt\r\nARG c\r\nARG y\r\n";
    plan += "SPAWN T:\\R\\LOCK1\r\nSLEEP 1500\r\nSPAWN T:\\R\\LOCK2\r\nWAIT\r\n";
    plan += recipe_plan(t);
    plan += trust_test_plan(t);
    plan += interrupt_plan(t);
    plan += "END\r\n";
    support::write_file(t + "/PLAN.TXT", plan);
    run.problem = run_wine(wine, run.scratch, "T:\\PLAN.TXT", t + "/DONE.TXT", "");
    if (!run.problem.empty()) return run;
    // The cases of code page 932, in a Wine start of their own.
    const std::string locale = make_japanese_locale(run.scratch, run.problem);
    if (locale.empty()) return run;
    support::make_folder(t + "/P932");
    support::write_file(t + "/P932/PLAN.TXT", plan932 + "END\r\n");
    run.problem = run_wine(wine, run.scratch, "T:\\P932\\PLAN.TXT", t + "/P932/DONE.TXT", locale);
    return run;
}

// The one Wine start, made when a case first needs it.
const WineRun* started_run = nullptr;

const WineRun& wine_run() {
    static const WineRun run = prepare_and_run();
    started_run = &run;
    return run;
}

// The exit code that the runner wrote to a .RC file, a decimal number and
// a line break; -1 when it wrote none or another form.
int read_exit_code(const std::string& path) {
    const std::string text = support::read_file(path);
    const int code = std::atoi(text.c_str());
    EXPECT_EQ(std::to_string(code) + "\n", text) << "the exit code that " << path << " records";
    return std::to_string(code) + "\n" == text ? code : -1;
}

}  // namespace
}  // namespace windows_tier

namespace windows_tier {

// A case is shown by its name in test output.
void PrintTo(const WindowsCase& w, std::ostream* os) {
    *os << w.c.name;
}

namespace {

class WindowsCaseTest : public testing::TestWithParam<WindowsCase> {};

TEST_P(WindowsCaseTest, MatchesTheTable) {
    const WineRun& run = wine_run();
    ASSERT_EQ("", run.problem);
    const WindowsCase& w = GetParam();
    const Case& c = w.c;
    const std::string root = win_root(c);
    const std::string dir = run.scratch + "/T/" + c.name;
    const std::string results = run.scratch + "/T/R/" + c.name;
    if (w.foreign != nullptr && geteuid() != 0) GTEST_SKIP() << "files of another uid need root";
    if (uses_dos_standin(c) && !have_dos_standin()) {
        if (support::under_ci()) FAIL() << "no stand-in DOS librarian " << DOS_STANDIN_EXE;
        GTEST_SKIP() << "no stand-in DOS librarian: there is no DOS build";
    }
    ASSERT_TRUE(support::exists(results + ".RC")) << "the case did not run";

    // A run that ends as a Ctrl-C ends a program has an exit code and no
    // status: the rest of it is judged as the row says.
    int status = c.status;
    if (w.exit_code != nullptr) {
        EXPECT_EQ(std::string(w.exit_code) + "\n", support::read_file(results + ".RC"));
    } else {
        status = read_exit_code(results + ".RC");
    }
    support::Outcome o{.status = status,
                       .out = support::read_file(results + ".OUT"),
                       .err = support::read_file(results + ".ERR")};
    if (c.rsp_name != nullptr) o.response = support::read_if_present(dir + "/" + c.rsp_name);
    support::read_host_records(dir, o);
    o.listing = support::listing_without(dir, {support::HOST_LOG_RECORD, support::HOST_SEEN_RECORD});
    // The librarian is started by the path it was found at.
    const std::optional<std::string> argv0 =
        w.argv0 != nullptr ? std::optional<std::string>(support::expand_root(w.argv0, root)) : std::nullopt;
    support::judge(c, o, {.root = root, .program = argv0, .sorted_entries = true});

    if (w.hard_link != nullptr) {
        EXPECT_EQ(OUTSIDE_TEXT, support::read_file(outside_file(run.scratch, c)))
            << "the file outside was written";
    }
}

std::string case_name(const testing::TestParamInfo<WindowsCase>& info) {
    return info.param.c.name;
}

INSTANTIATE_TEST_SUITE_P(Shared, WindowsCaseTest, testing::ValuesIn(shared_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(WindowsOnly, WindowsCaseTest, testing::ValuesIn(windows_only_cases()), case_name);

TEST(WindowsCaseTables, NamesAreDirectoriesOfTheirOwn) {
    std::vector<std::string> names;
    for (const WindowsCase& w : all_cases()) {
        const std::string name = w.c.name;
        EXPECT_LE(name.size(), 8u) << name;
        names.push_back(support::upper(name));
    }
    // The results folder and the folders of the runs outside the tables.
    for (const char* name : {"R", "LOCKRUN", "INTWRITE", "INTWAIT", "P932", "TRUSTTST"})
        names.push_back(name);
    for (const Recipe& r : RECIPES) names.push_back(r.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end()));
}

// The batch file ran each model up to a failure in its own folder: the
// librarian read a response file that names the objects bare and the
// library one folder up, and the file was deleted after its success; no
// librarian ran after the failure, and the failed model's file stays.
TEST(WindowsRecipe, TheBatchFileBuildsEachModelWhereItsObjectsAre) {
    const WineRun& run = wine_run();
    ASSERT_EQ("", run.problem);
    for (const Recipe& r : RECIPES) {
        SCOPED_TRACE(r.name);
        const std::string results = run.scratch + "/T/R/" + r.name;
        ASSERT_TRUE(support::exists(results + ".RC")) << "the batch file did not run";
        EXPECT_EQ(r.status, read_exit_code(results + ".RC"));
        const std::string out = support::read_file(results + ".OUT");
        for (int i = 0; i < 4; ++i) {
            const char* model = support::RECIPE_MODELS[i];
            SCOPED_TRACE(model);
            const std::string dir = run.scratch + "/T/" + r.name + "/" + model;
            const std::string built = std::string("BUILDLIB: CALC") + model + ".LIB built\r\n";
            support::Outcome o;
            support::read_host_records(dir, o);
            if (i >= r.models_run) {
                EXPECT_FALSE(o.tail.has_value()) << "a librarian ran";
                EXPECT_EQ(std::string::npos, out.find(built)) << out;
                continue;
            }
            EXPECT_EQ("@ $_ZT_$.RSP", o.tail.value_or("(none)"));
            const std::string library = std::string("..\\CALC") + model;
            EXPECT_EQ(support::crlf(library + ".LIB/B/C\n+ADD.OBJ &\n+MUL.OBJ &\n+NEG.OBJ &\n\n" + library +
                                    ".LST;\n"),
                      o.seen.value_or("(none)"));
            const bool succeeded = r.status < 3;
            EXPECT_EQ(succeeded, out.find(built) != std::string::npos) << out;
            EXPECT_EQ(!succeeded, support::exists(dir + "/$_ZT_$.RSP")) << "the response file";
        }
        if (r.status >= 3) {
            EXPECT_NE(std::string::npos, out.find("BUILDLIB: OBLIST failed for model S")) << out;
        }
    }
}

// The backend's shared-host rules, checked under Wine: the table of
// security descriptors and the hold of a program of the current folder.
TEST(WindowsTrust, TheRulesHoldWhereTheyRun) {
    const WineRun& run = wine_run();
    ASSERT_EQ("", run.problem);
    const std::string results = run.scratch + "/T/R/TRUSTTST";
    ASSERT_TRUE(support::exists(results + ".RC")) << "the checks did not run";
    const std::string out = support::read_file(results + ".OUT");
    EXPECT_EQ("0\n", support::read_file(results + ".RC")) << out;
    EXPECT_NE(std::string::npos, out.find(" checks, 0 failed")) << out;
}

// Runs in one directory are serialised: the second run waited, said so
// once, and then did its whole work; both succeeded, and neither response
// file is left.
TEST(WindowsProgram, RunsInOneDirectoryTakeTurns) {
    const WineRun& run = wine_run();
    ASSERT_EQ("", run.problem);
    const std::string results = run.scratch + "/T/R/";
    EXPECT_EQ("2\n", support::read_file(results + "LOCK1.RC"));
    EXPECT_EQ("2\n", support::read_file(results + "LOCK2.RC"));
    const std::string waiting = "OBLIST: waiting for another run in this directory\r\n";
    EXPECT_TRUE(
        support::matches_with_figures(support::crlf(TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")),
                                      support::read_file(results + "LOCK1.OUT")));
    EXPECT_TRUE(support::matches_with_figures(
        support::crlf(TXT_WARN_LIB) + waiting + support::crlf(TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")),
        support::read_file(results + "LOCK2.OUT")))
        << support::read_file(results + "LOCK2.OUT");
    EXPECT_EQ(support::crlf(TXT_RSP_Q_A), support::read_file(run.scratch + "/T/LOCKRUN/LIBRARIAN.RSP"));
    EXPECT_FALSE(support::exists(run.scratch + "/T/LOCKRUN/$_ZT_$.RSP"));
}

// A Ctrl-C while the response file is being written removes the
// incomplete file and ends the run as a Ctrl-C ends a program (the exit
// code CONTROL_C_EXIT); the folder holds what it held before.
TEST(WindowsProgram, ACtrlCDuringTheWriteRemovesTheFile) {
    const WineRun& run = wine_run();
    ASSERT_EQ("", run.problem);
    const std::string results = run.scratch + "/T/R/INTWRITE";
    const std::string seen = support::read_file(results + ".SEEN");
    ASSERT_NE(std::string::npos, seen.find(" sent")) << seen;
    // The Ctrl-C went while the file was being written: it had grown, and
    // not to its whole size (an entry line per file and spec).
    const long long size = std::stoll(seen);
    EXPECT_GT(size, 0);
    EXPECT_LT(size, 14LL * INTWRITE_FILES * INTWRITE_SPECS);
    EXPECT_EQ(TXT_CTRL_C_EXIT "\n", support::read_file(results + ".RC"));
    EXPECT_EQ(support::crlf(TXT_WARN_LIB), support::read_file(results + ".OUT"));
    EXPECT_EQ(support::expected_banner(), support::read_file(results + ".ERR"));
    std::vector<std::string> left = support::listing(run.scratch + "/T/INTWRITE");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(intwrite_listing(), left);
}

// A Ctrl-C while the librarian runs ends the librarian (it is not made to
// ignore it) and not the program, which reports the end as 256, leaves the
// response file and then ends as the librarian ended.
TEST(WindowsProgram, ALibrarianEndedByCtrlCIsReportedAndPassedOn) {
    const WineRun& run = wine_run();
    ASSERT_EQ("", run.problem);
    const std::string results = run.scratch + "/T/R/INTWAIT";
    const std::string dir = run.scratch + "/T/INTWAIT";
    const std::string seen = support::read_file(results + ".SEEN");
    ASSERT_NE(std::string::npos, seen.find(" sent")) << seen;
    EXPECT_EQ(TXT_CTRL_C_EXIT "\n", support::read_file(results + ".RC"));
    EXPECT_TRUE(
        support::matches_with_figures(support::crlf(TXT_WARN_LIB TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE")
                                                        TXT_ERROR "ZLIB.EXE returned an error code of 256\n"),
                                      support::read_file(results + ".OUT")))
        << support::read_file(results + ".OUT");
    EXPECT_EQ(support::expected_banner(), support::read_file(results + ".ERR"));
    EXPECT_EQ(support::crlf(TXT_RSP_Q_A), support::read_file(dir + "/$_ZT_$.RSP"));
    std::vector<std::string> left =
        support::listing_without(dir, {support::HOST_LOG_RECORD, support::HOST_SEEN_RECORD});
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"$_ZT_$.RSP", "A.OBJ", "ZLIB.EXE"}), left);
}

// The free-memory figure is a 64-bit count: on a host with more than
// 4 GiB available it shows more than 32 bits hold.
TEST(WindowsProgram, FreeMemoryFigureIsSixtyFourBits) {
    const WineRun& run = wine_run();
    ASSERT_EQ("", run.problem);
    const std::string meminfo = support::read_file("/proc/meminfo");
    const std::string::size_type at = meminfo.find("MemAvailable:");
    if (at == std::string::npos) GTEST_SKIP() << "no MemAvailable in /proc/meminfo";
    const long double host = std::stold(meminfo.substr(at + 13)) * 1024.0L;
    if (host < 5.0L * 1024 * 1024 * 1024) GTEST_SKIP() << "the host has less than 5 GiB available";
    const std::optional<unsigned long long> figure =
        support::free_figure(support::read_file(run.scratch + "/T/R/RUNZLIB.OUT"));
    ASSERT_TRUE(figure.has_value());
    EXPECT_GT(*figure, 4294967296ULL);
}

}  // namespace
}  // namespace windows_tier

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (support::skipped_without(windows_tier::wine_program(), "wine", "windows"))
        return support::SKIP_STATUS;
    const int result = RUN_ALL_TESTS();
    if (windows_tier::started_run != nullptr) {
        support::keep_or_remove_scratch(result == 0, windows_tier::started_run->scratch,
                                        "The Windows scratch folder", " (T: is its folder T)");
    }
    return result;
}
