// The table of end-to-end cases, run against the POSIX program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/cases.h"
#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/judge.h"
#include "tests/support/process.h"
#include "tests/support/texts.h"

namespace e2e {
namespace {

class PosixCase : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { scratch_ = support::make_scratch("e2e"); }
    static void TearDownTestSuite() { support::remove_tree(scratch_); }
    static std::string scratch_;
};
std::string PosixCase::scratch_;

TEST_P(PosixCase, MatchesTheTable) {
    const Case& c = GetParam();
    const std::string dir = scratch_ + "/" + c.name;
    ASSERT_EQ(0, mkdir(dir.c_str(), 0755));
    support::make_fixture(dir, c.files, [](const std::string& path, const std::string& action) {
        support::make_host_librarian(STANDIN_BINARY, path, action);
    });
    std::map<std::string, std::string> env;
    if (c.path != nullptr) env["PATH"] = support::expand_root(c.path, dir);
    if (c.lib != nullptr) env["LIB"] = support::expand_root(c.lib, dir);
    std::vector<std::string> args;
    for (const char* a : c.args) {
        if (a == nullptr) break;
        args.push_back(a);
    }

    const support::Result run =
        support::run({.program = OBLIST_BINARY, .args = args, .dir = dir, .env = env});

    support::Outcome o{.status = run.status, .out = run.out, .err = run.err};
    if (c.rsp_name != nullptr) o.response = support::read_if_present(dir + "/" + c.rsp_name);
    support::read_host_records(dir, o);
    o.listing = support::listing_without(dir, {support::HOST_LOG_RECORD, support::HOST_SEEN_RECORD});
    // The librarian is started by the name that the free-memory line shows.
    support::judge(c, o, {.root = dir, .program = support::program_shown(c.out), .sorted_entries = true});
}

std::vector<Case> posix_cases() {
    std::vector<Case> cases;
    for (const Case& c : CASES) {
        if ((c.tiers & POSIX) != 0) cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, PosixCase, testing::ValuesIn(posix_cases()),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// The POSIX tier passes the arguments themselves; a typed command tail is
// for the DOS-only rows.
TEST(CaseTable, SharedRowsGiveArgumentsNotACommandLine) {
    for (const Case& c : CASES) EXPECT_EQ(nullptr, c.command_line) << c.name;
}

TEST(CaseTable, NamesFitADosDirectoryAndAreUnique) {
    std::vector<std::string> names;
    for (const Case& c : CASES) {
        EXPECT_LE(std::string(c.name).size(), 8u) << c.name;
        names.push_back(support::upper(c.name));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end()));
}

}  // namespace
}  // namespace e2e
