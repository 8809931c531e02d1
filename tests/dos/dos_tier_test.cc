// The DOS tier: the case tables run against OBLIST.COM inside DOSBox.
//
// One DOSBox start runs every case: a scratch folder is mounted as C:,
// each case gets its fixture in C:\<CASE>, and a generated batch file runs
// OBLIST.COM there with the case's PATH and LIB, standard output
// redirected to C:\R\<CASE>.OUT and the exit status written by an
// IF ERRORLEVEL ladder (C:\RC.BAT) to C:\R\<CASE>.RC.  The DOS shell
// cannot redirect standard error, so OBLIST.COM is started through
// ERRCAP.COM (tests/dos/errcap.cc), which sends it to C:\R\<CASE>.ERR; a
// case's whole tail (longer than a batch line holds) goes to ERRCAP in
// C:\R\<CASE>.TL.  Drive C: bears the volume label TXT_VOLUME_LABEL.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/dos/dos_cases.h"
#include "tests/dos/dosbox.h"
#include "tests/e2e/cases.h"
#include "tests/support/ci.h"
#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/process.h"
#include "tests/support/texts.h"

namespace dos_tier {
namespace {

using e2e::Case;

constexpr int SKIP = 77;  // the CTest skip status
constexpr int DOSBOX_TIMEOUT_SECONDS = 120;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<Case> shared_cases() {
    std::vector<Case> out;
    for (const Case& c : e2e::CASES) {
        if ((c.tiers & e2e::DOS) != 0) out.push_back(c);
    }
    return out;
}

std::vector<Case> dos_only_cases() {
    return std::vector<Case>(std::begin(DOS_CASES), std::end(DOS_CASES));
}

std::vector<Case> all_cases() {
    std::vector<Case> all = shared_cases();
    for (const Case& c : DOS_CASES) all.push_back(c);
    return all;
}

// The command tail typed for the case.
std::string command_line(const Case& c) {
    if (c.command_line != nullptr) return c.command_line;
    std::vector<std::string> args;
    for (const char* a : c.args) {
        if (a == nullptr) break;
        args.push_back(a);
    }
    return dosbox::typed(args);
}

std::string dos_root(const Case& c) {
    return std::string("C:\\") + c.name;
}

// The outcome of the one DOSBox start.
struct DosBoxRun {
    std::string scratch;  // the folder mounted as C:
    std::string problem;  // why nothing can be checked, or empty
};

// The batch-file recipe, examples/dos/BUILDLIB.BAT, run as BUILDLIB S M C
// L in the same DOSBox start: each model's objects in its own folder, the
// stand-in librarian as ZLIB.EXE along PATH.  In RECIPEF the response file
// cannot be made for model M (a folder holds its name), so the batch file
// stops there, leaving OBLIST's 250 as the ERRORLEVEL.
struct Recipe {
    const char* name;
    const char* blocked;  // the model whose response file cannot be made, or nullptr
    int status;           // the ERRORLEVEL after the batch file
};
const Recipe RECIPES[] = {{"RECIPE", nullptr, 2}, {"RECIPEF", "M", 250}};
const char* const MODELS[] = {"S", "M", "C", "L"};
const char* const MODULES[] = {"ADD.OBJ", "MUL.OBJ", "NEG.OBJ"};

// Lays out the recipe's folder and returns the lines that run it.
std::string lay_out_recipe(const std::string& c, const Recipe& r) {
    const std::string dir = c + "/" + r.name;
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/BIN").c_str(), 0755);
    dosbox::make_librarian(STANDIN_COM, dir + "/BIN/ZLIB.EXE", "0");
    std::string bat;
    for (char ch : support::read_file(RECIPE_BAT)) {
        if (ch == '\n' && (bat.empty() || bat.back() != '\r')) bat += '\r';
        bat += ch;
    }
    support::write_file(dir + "/BUILDLIB.BAT", bat);
    for (const char* model : MODELS) {
        const std::string objects = dir + "/" + model;
        mkdir(objects.c_str(), 0755);
        for (const char* module : MODULES) support::write_file(objects + "/" + module, module);
        if (r.blocked != nullptr && std::string(r.blocked) == model)
            mkdir((objects + "/$_ZT_$.RSP").c_str(), 0755);
    }
    const std::string root = std::string("C:\\") + r.name;
    return "CD " + root + "\r\nSET PATH=C:\\;" + root + "\\BIN\r\nSET LIB=\r\nCALL BUILDLIB.BAT S M C L\r\n" +
           "CALL C:\\RC.BAT " + r.name + "\r\n";
}

// Lays out every case under one scratch folder and runs them in DOSBox.
DosBoxRun prepare_and_run() {
    DosBoxRun run;
    const std::string emulator = dosbox::program();
    if (emulator.empty()) {
        run.problem = "dosbox not found";
        return run;
    }
    run.scratch = support::make_scratch("dos");
    const std::string c = run.scratch + "/C";
    mkdir(c.c_str(), 0755);
    mkdir((c + "/R").c_str(), 0755);
    support::write_file(c + "/OBLIST.COM", support::read_file(OBLIST_COM));
    support::write_file(c + "/ERRCAP.COM", support::read_file(ERRCAP_COM));
    support::write_file(c + "/RC.BAT", dosbox::status_ladder("C:\\R"));

    std::string bat = "@ECHO OFF\r\n";
    for (const Case& s : all_cases()) {
        const std::string dir = c + "/" + s.name;
        mkdir(dir.c_str(), 0755);
        support::make_fixture(dir, s.files, [](const std::string& path, const std::string& action) {
            dosbox::make_librarian(STANDIN_COM, path, action);
        });
        const std::string root = dos_root(s);
        bat += "CD " + root + "\r\n";
        bat +=
            "SET PATH=" + (s.path != nullptr ? dosbox::batch_text(support::expand_root(s.path, root)) : "") +
            "\r\n";
        bat += "SET LIB=" + (s.lib != nullptr ? dosbox::batch_text(support::expand_root(s.lib, root)) : "") +
               "\r\n";
        const std::string results = std::string("C:\\R\\") + s.name;
        bat += "C:\\ERRCAP.COM ";
        bat += results;
        bat += ".ERR C:\\OBLIST.COM ";
        if (s.whole_tail) {
            // The tail as a file, passed whole by ERRCAP.
            support::write_file(c + "/R/" + s.name + ".TL", s.command_line);
            bat += "@" + results + ".TL";
        } else {
            bat += dosbox::batch_text(command_line(s));
        }
        bat += " >";
        bat += results;
        bat += ".OUT\r\n";
        bat += std::string("CALL C:\\RC.BAT ") + s.name + "\r\n";
    }
    for (const Recipe& r : RECIPES) bat += lay_out_recipe(c, r);
    bat += "CD \\\r\nECHO done >C:\\R\\DONE.TXT\r\n";
    support::write_file(c + "/RUN.BAT", bat);
    run.problem =
        dosbox::run(emulator, run.scratch,
                    {"mount c \"" + run.scratch + "/C\" -label " TXT_VOLUME_LABEL, "c:", "call RUN.BAT"},
                    c + "/R/DONE.TXT", DOSBOX_TIMEOUT_SECONDS);
    return run;
}

// The one DOSBox start, made when a case first needs it.
const DosBoxRun* started_run = nullptr;

const DosBoxRun& dosbox_run() {
    static const DosBoxRun run = prepare_and_run();
    started_run = &run;
    return run;
}

// The file of that name in `dir`, found without regard to case (DOSBox
// writes the names in upper case).
std::string entry_path(const std::string& dir, const std::string& name) {
    for (const std::string& n : support::listing(dir)) {
        if (upper(n) == upper(name)) {
            std::string path = dir + "/";
            path += n;
            return path;
        }
    }
    return dir + "/" + name;
}

std::vector<std::string> expected_listing(const Case& c) {
    std::vector<std::string> names;
    for (const support::Entry& e : support::parse_fixture(c.files)) {
        for (std::string::size_type at = e.name.find('/'); at != std::string::npos;
             at = e.name.find('/', at + 1)) {
            names.push_back(upper(e.name.substr(0, at + 1)));
        }
        names.push_back(upper(e.name) + (e.directory ? "/" : ""));
    }
    if (c.rsp_name != nullptr) {
        const std::string rsp = upper(c.rsp_name);
        names.erase(std::remove(names.begin(), names.end(), rsp), names.end());
        if (c.kept) names.push_back(rsp);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace
}  // namespace dos_tier

namespace e2e {
// A case is shown by its name in test output.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
}  // namespace e2e

namespace dos_tier {
namespace {

class DosCaseTest : public testing::TestWithParam<Case> {};

TEST_P(DosCaseTest, MatchesTheTable) {
    const DosBoxRun& run = dosbox_run();
    ASSERT_EQ("", run.problem);
    const Case& c = GetParam();
    const std::string root = dos_root(c);
    const std::string dir = run.scratch + "/C/" + c.name;
    const std::string results = run.scratch + "/C/R/" + c.name;

    ASSERT_TRUE(support::exists(results + ".RC")) << "the case did not run";
    EXPECT_EQ(c.status, std::strtol(support::read_file(results + ".RC").c_str(), nullptr, 10));
    const std::string out = support::crlf(support::expand_root(c.out, root));
    const std::string actual_out = support::read_file(results + ".OUT");
    EXPECT_TRUE(support::matches_with_figures(out, actual_out)) << "expected:\n"
                                                                << out << "actual:\n"
                                                                << actual_out;

    // The free-memory figure: paragraphs times 16, at most FFFFh of them;
    // in DOSBox's 640 KB some hundreds of KB remain with OBLIST.COM loaded.
    const std::string key = " bytes free for ";
    const std::string::size_type free_at = actual_out.find(key);
    if (free_at != std::string::npos) {
        const std::string::size_type line = actual_out.rfind("OBLIST: ", free_at);
        ASSERT_NE(std::string::npos, line);
        const unsigned long figure = std::stoul(actual_out.substr(line + 8, free_at - line - 8));
        EXPECT_EQ(0u, figure % 16) << figure;
        EXPECT_GT(figure, 100000u);
        EXPECT_LE(figure, 1048560u);
    }

    const std::string err = support::read_file(results + ".ERR");
    if (c.err != nullptr && std::string(c.err) == TXT_HELP_SCREEN) {
        EXPECT_EQ(support::expected_help_screen(), err);
    } else if (c.err != nullptr && std::string(c.err).rfind(TXT_NO_BANNER, 0) == 0) {
        EXPECT_EQ(support::crlf(c.err + std::string(TXT_NO_BANNER).size()), err);
    } else {
        EXPECT_EQ(support::expected_banner() + support::crlf(c.err != nullptr ? c.err : ""), err);
    }

    if (c.rsp_name != nullptr && c.kept && c.rsp != nullptr) {
        const std::string expected = support::crlf(support::expand_root(c.rsp, root));
        const std::string actual = support::read_file(entry_path(dir, c.rsp_name));
        EXPECT_EQ(c.ordered ? expected : support::sort_entries(expected),
                  c.ordered ? actual : support::sort_entries(actual));
    }

    const std::string tail_file = entry_path(dir, dosbox::TAIL_RECORD);
    if (c.tail != nullptr) {
        ASSERT_TRUE(support::exists(tail_file)) << "the librarian did not run";
        const std::string tail = c.tail;
        EXPECT_EQ(std::string(1, static_cast<char>(tail.size())) + tail + "\r",
                  support::read_file(tail_file));
        if (c.rsp != nullptr) {
            const std::string expected = support::crlf(support::expand_root(c.rsp, root));
            EXPECT_EQ(support::sort_entries(expected),
                      support::sort_entries(support::read_file(entry_path(dir, dosbox::SEEN_RECORD))));
        }
    } else {
        EXPECT_FALSE(support::exists(tail_file)) << "a librarian ran";
    }

    std::vector<std::string> left;
    for (const std::string& n : support::listing(dir)) {
        const std::string u = upper(n);
        if (u != dosbox::TAIL_RECORD && u != dosbox::SEEN_RECORD) left.push_back(u);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(expected_listing(c), left);
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Shared, DosCaseTest, testing::ValuesIn(shared_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(DosOnly, DosCaseTest, testing::ValuesIn(dos_only_cases()), case_name);

TEST(DosCaseTables, NamesAreDosDirectoriesOfTheirOwn) {
    std::vector<std::string> names;
    for (const Case& c : all_cases()) {
        const std::string name = c.name;
        EXPECT_LE(name.size(), 8u) << name;
        EXPECT_EQ(std::string::npos, name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")) << name;
        names.push_back(upper(name));
    }
    names.push_back("R");  // the results folder
    for (const Recipe& r : RECIPES) names.push_back(r.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end()));
}

// Each model up to a failure ran the librarian in its own folder, on a
// response file that names the objects bare and the library one folder up;
// none after it ran.
TEST(DosRecipe, BuildsEachModelWhereItsObjectsAre) {
    const DosBoxRun& run = dosbox_run();
    ASSERT_EQ("", run.problem);
    for (const Recipe& r : RECIPES) {
        SCOPED_TRACE(r.name);
        const std::string results = run.scratch + "/C/R/" + r.name + ".RC";
        ASSERT_TRUE(support::exists(results)) << "the batch file did not return";
        EXPECT_EQ(r.status, std::strtol(support::read_file(results).c_str(), nullptr, 10));
        bool ran = true;
        for (const char* model : MODELS) {
            SCOPED_TRACE(model);
            const std::string dir = run.scratch + "/C/" + r.name + "/" + model;
            if (r.blocked != nullptr && std::string(r.blocked) == model) ran = false;
            if (!ran) {
                EXPECT_FALSE(support::exists(entry_path(dir, dosbox::TAIL_RECORD))) << "a librarian ran";
                continue;
            }
            EXPECT_EQ(std::string("\x0C@ $_ZT_$.RSP\r"),
                      support::read_file(entry_path(dir, dosbox::TAIL_RECORD)));
            const std::string library = std::string("..\\CALC") + model;
            EXPECT_EQ(
                support::sort_entries(support::crlf(
                    library + ".LIB/B/C\n+ADD.OBJ &\n+MUL.OBJ &\n+NEG.OBJ &\n\n" + library + ".LST;\n")),
                support::sort_entries(support::read_file(entry_path(dir, dosbox::SEEN_RECORD))));
            EXPECT_FALSE(support::exists(entry_path(dir, "$_ZT_$.RSP"))) << "the response file was kept";
        }
    }
}

TEST(DosProgram, FitsTheSizeGoal) {
    EXPECT_LE(support::read_file(OBLIST_COM).size(), 16u * 1024u);
}

}  // namespace
}  // namespace dos_tier

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (dosbox::program().empty() && !support::under_ci()) {
        std::printf("dosbox not found: the DOS tier is skipped (under CI it fails)\n");
        return dos_tier::SKIP;
    }
    const int result = RUN_ALL_TESTS();
    if (dos_tier::started_run == nullptr || dos_tier::started_run->scratch.empty()) return result;
    const dos_tier::DosBoxRun& run = *dos_tier::started_run;
    if (result == 0 && getenv("OBLIST_KEEP_SCRATCH") == nullptr) {
        support::remove_tree(run.scratch);
    } else {
        std::printf("The DOS scratch folder is kept: %s (C: is its folder C)\n", run.scratch.c_str());
    }
    return result;
}
