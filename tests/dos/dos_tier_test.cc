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
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/dos/dos_cases.h"
#include "tests/dos/dosbox.h"
#include "tests/e2e/cases.h"
#include "tests/support/ci.h"
#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/judge.h"
#include "tests/support/recipe.h"
#include "tests/support/texts.h"

namespace dos_tier {
namespace {

using e2e::Case;

constexpr int DOSBOX_TIMEOUT_SECONDS = 120;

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

// PATH or LIB of the case for its directory `root`; nullopt: unset.
std::optional<std::string> expanded(const char* text, const std::string& root) {
    if (text == nullptr) return std::nullopt;
    return support::expand_root(text, root);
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

// Lays out the recipe's folder and returns the lines that run it.
std::string lay_out_recipe(const std::string& c, const Recipe& r) {
    const std::string dir = c + "/" + r.name;
    support::make_folder(dir);
    support::make_folder(dir + "/BIN");
    dosbox::make_librarian(STANDIN_COM, dir + "/BIN/ZLIB.EXE", "0");
    support::lay_out_batch_recipe(dir, RECIPE_BAT);
    if (r.blocked != nullptr) support::make_folder(dir + "/" + r.blocked + "/$_ZT_$.RSP");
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
    const dosbox::Harness harness = dosbox::lay_out_harness(c, "C:", OBLIST_COM, ERRCAP_COM, false);

    std::string bat = "@ECHO OFF\r\n";
    for (const Case& s : all_cases()) {
        const std::string dir = c + "/" + s.name;
        support::make_folder(dir);
        support::make_fixture(dir, s.files, [](const std::string& path, const std::string& action) {
            dosbox::make_librarian(STANDIN_COM, path, action);
        });
        const std::string root = dos_root(s);
        const std::string results = harness.results + "\\" + s.name;
        std::string tail = command_line(s);
        if (s.whole_tail) {
            // The tail as a file, passed whole by ERRCAP.
            support::write_file(c + "/R/" + s.name + ".TL", s.command_line);
            tail = "@" + results + ".TL";
        }
        bat += "CD " + root + "\r\n";
        bat += dosbox::run_lines(
            harness,
            {.path = expanded(s.path, root), .lib = expanded(s.lib, root), .tail = tail, .name = s.name});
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

class DosCaseTest : public testing::TestWithParam<Case> {};

TEST_P(DosCaseTest, MatchesTheTable) {
    const DosBoxRun& run = dosbox_run();
    ASSERT_EQ("", run.problem);
    const Case& c = GetParam();
    const std::string dir = run.scratch + "/C/" + c.name;
    const std::string results = run.scratch + "/C/R/" + c.name;
    ASSERT_TRUE(support::exists(results + ".RC")) << "the case did not run";

    support::Outcome o{.status = dosbox::read_status(results + ".RC"),
                       .out = support::read_file(results + ".OUT"),
                       .err = support::read_file(results + ".ERR")};
    if (c.rsp_name != nullptr) {
        const std::string rsp = support::find_entry(dir, c.rsp_name);
        if (!rsp.empty()) o.response = support::read_file(rsp);
    }
    dosbox::read_records(dir, o);
    o.listing = support::listing_without(dir, {dosbox::TAIL_RECORD, dosbox::SEEN_RECORD});
    // The free-memory figure: paragraphs times 16, at most FFFFh of them;
    // in DOSBox's 640 KB some hundreds of KB remain with OBLIST.COM loaded.
    support::judge(
        c, o,
        {.root = dos_root(c), .case_blind_names = true, .figure = {.more_than = 100000, .at_most = 1048560}});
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
        names.push_back(support::upper(name));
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
        EXPECT_EQ(r.status, dosbox::read_status(results));
        bool ran = true;
        for (const char* model : support::RECIPE_MODELS) {
            SCOPED_TRACE(model);
            const std::string dir = run.scratch + "/C/" + r.name + "/" + model;
            if (r.blocked != nullptr && std::string(r.blocked) == model) ran = false;
            if (!ran) {
                EXPECT_EQ("", support::find_entry(dir, dosbox::TAIL_RECORD)) << "a librarian ran";
                continue;
            }
            support::Outcome o;
            dosbox::read_records(dir, o);
            EXPECT_EQ("@ $_ZT_$.RSP", o.tail.value_or("(none)"));
            const std::string library = std::string("..\\CALC") + model;
            EXPECT_EQ(
                support::sort_entries(support::crlf(
                    library + ".LIB/B/C\n+ADD.OBJ &\n+MUL.OBJ &\n+NEG.OBJ &\n\n" + library + ".LST;\n")),
                support::sort_entries(o.seen.value_or("(none)")));
            EXPECT_EQ("", support::find_entry(dir, "$_ZT_$.RSP")) << "the response file was kept";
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
    if (support::skipped_without(dosbox::program(), "dosbox", "DOS")) return support::SKIP_STATUS;
    const int result = RUN_ALL_TESTS();
    if (dos_tier::started_run != nullptr) {
        support::keep_or_remove_scratch(result == 0, dos_tier::started_run->scratch, "The DOS scratch folder",
                                        " (C: is its folder C)");
    }
    return result;
}
