// The table of end-to-end cases, run against the POSIX program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <ostream>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/cases.h"
#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/process.h"
#include "tests/support/texts.h"

namespace e2e {

// A case is shown by its name in test output.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

namespace {

using namespace support;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The program named by the free-memory line, "" when there is none.
std::string program_run(const std::string& out) {
    const std::string key = " bytes free for ";
    const std::string::size_type at = out.find(key);
    if (at == std::string::npos) return "";
    const std::string::size_type end = out.find('\r', at);
    return out.substr(at + key.size(), end - at - key.size());
}

std::vector<std::string> expected_listing(const Case& c) {
    std::vector<std::string> names;
    for (const Entry& e : parse_fixture(c.files)) {
        for (std::string::size_type at = e.name.find('/'); at != std::string::npos;
             at = e.name.find('/', at + 1)) {
            names.push_back(e.name.substr(0, at + 1));
        }
        names.push_back(e.name + (e.directory ? "/" : ""));
    }
    if (c.rsp_name != nullptr) {
        const std::string rsp = upper(c.rsp_name);
        names.erase(
            std::remove_if(names.begin(), names.end(), [&](const std::string& n) { return upper(n) == rsp; }),
            names.end());
        if (c.kept) names.push_back(c.rsp_name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

class PosixCase : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { scratch_ = make_scratch("e2e"); }
    static void TearDownTestSuite() { remove_tree(scratch_); }
    static std::string scratch_;
};
std::string PosixCase::scratch_;

TEST_P(PosixCase, MatchesTheTable) {
    const Case& c = GetParam();
    const std::string dir = scratch_ + "/" + c.name;
    ASSERT_EQ(0, mkdir(dir.c_str(), 0755));
    make_fixture(dir, c.files, [](const std::string& path, const std::string& action) {
        make_host_librarian(STANDIN_BINARY, path, action);
    });
    std::map<std::string, std::string> env;
    if (c.path != nullptr) env["PATH"] = expand_root(c.path, dir);
    if (c.lib != nullptr) env["LIB"] = expand_root(c.lib, dir);
    std::vector<std::string> args;
    for (const char* a : c.args) {
        if (a == nullptr) break;
        args.push_back(a);
    }

    const Result run = support::run({.program = OBLIST_BINARY, .args = args, .dir = dir, .env = env});

    EXPECT_EQ(c.status, run.status);
    const std::string out = crlf(expand_root(c.out, dir));
    EXPECT_TRUE(matches_with_figures(out, run.out)) << "expected:\n" << out << "actual:\n" << run.out;
    if (c.err != nullptr && std::string(c.err) == TXT_HELP_SCREEN) {
        EXPECT_EQ(expected_help_screen(), run.err);
    } else {
        EXPECT_EQ(expected_banner() + crlf(c.err != nullptr ? c.err : ""), run.err);
    }

    if (c.rsp_name != nullptr && c.kept) {
        const std::string path = dir + "/" + c.rsp_name;
        ASSERT_TRUE(exists(path)) << c.rsp_name << " is missing";
        if (c.rsp != nullptr) {
            const std::string expected = crlf(expand_root(c.rsp, dir));
            const std::string actual = read_file(path);
            EXPECT_EQ(c.ordered ? expected : sort_entries(expected),
                      c.ordered ? actual : sort_entries(actual));
        }
    }

    const std::string log = dir + "/LIBRARIAN.LOG";
    if (c.tail != nullptr) {
        ASSERT_TRUE(exists(log)) << "the librarian did not run";
        EXPECT_EQ(program_run(run.out) + "\n" + c.tail + "\n", read_file(log));
        if (c.rsp != nullptr && !c.kept) {
            // What the librarian read: the whole response file.
            const std::string expected = crlf(expand_root(c.rsp, dir));
            EXPECT_EQ(sort_entries(expected), sort_entries(read_file(dir + "/LIBRARIAN.RSP")));
        }
    } else {
        EXPECT_FALSE(exists(log)) << "a librarian ran";
    }

    std::vector<std::string> left = listing(dir);
    left.erase(std::remove_if(left.begin(), left.end(),
                              [](const std::string& n) { return n.compare(0, 10, "LIBRARIAN.") == 0; }),
               left.end());
    EXPECT_EQ(expected_listing(c), left);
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
        names.push_back(upper(c.name));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end()));
}

}  // namespace
}  // namespace e2e
