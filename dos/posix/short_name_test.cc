// Which host names DOS reads as themselves: the 8.3 rule as DOSBox reads a
// host directory, and the case-twin test, shared by the POSIX backend and
// dosrun.
#include "dos/posix/short_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/files.h"

namespace {

TEST(ShortName, TheRuleOfDosNames) {
    struct Row {
        const char* name;
        bool short_name;
    };
    const Row rows[] = {
        {"A", true},
        {"ZLIB.EXE", true},
        {"zlib.exe", true},  // DOSBox reads lower case as upper
        {"Mixed.Obj", true},
        {"ABCDEFGH.LIB", true},    // eight and three
        {"ABCDEFGHI.LIB", false},  // nine: DOSBox shows ABCDEF~1.LIB
        {"A.LIBX", false},         // an extension of four
        {"A.B.C", false},          // a second dot
        {"A.", false},             // a dot with no extension
        {".HIDDEN", false},        // no base
        {"", false},
        {"WITH BL.O", false},  // a blank: DOSBox drops it and makes a ~1 name
        {"$_ZT_$.RSP", true},
        {"!#$%&'()", true},
        {"-@^_`{}~.~", true},
        {"A+B.OBJ", false},  // characters DOS refuses in a name
        {"A;B.OBJ", false},
        {"A,B.OBJ", false},
        {"A=B.OBJ", false},
        {"A[B].OBJ", false},
        {"A\"B", false},
        {"A*B", false},
        {"A?B", false},
        {"A|B", false},
        {"A<B", false},
        {"A\tB", false},
        {"\xc3\xa9.OBJ", false},  // UTF-8: DOSBox refuses its bytes
        {"\xe5.OBJ", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dos::is_short_name(row.name), row.short_name);
    }
}

class CaseTwin : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = support::make_scratch("twin");
        for (const char* name : {"Dup.obj", "dup.obj", "ONE.OBJ", "two.obj", "abc"})
            support::write_file(dir_ + "/" + name, "");
    }
    void TearDown() override { support::remove_tree(dir_); }
    std::string dir_;
};

TEST_F(CaseTwin, AnotherSpellingOfTheNameBesideIt) {
    struct Row {
        const char* name;
        bool twin;
    };
    const Row rows[] = {
        {"Dup.obj", true},  {"dup.obj", true}, {"DUP.OBJ", true},  // no entry of its own spelling
        {"ONE.OBJ", false}, {"one.obj", true}, {"two.obj", false},
        {"abc", false},     {"ABC", true},     {"none", false},
    };
    dos::Listing* l = nullptr;
    ASSERT_EQ(dos::list_directory(dir_.c_str(), &l), dos::ListOutcome::LISTED);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dos::has_case_twin(*l, row.name), row.twin);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("read again: ") + row.name);
        EXPECT_EQ(dos::has_case_twin(dir_.c_str(), row.name), row.twin);
    }
}

TEST_F(CaseTwin, ADirectoryThatCannotBeReadVouchesForNoName) {
    EXPECT_TRUE(dos::has_case_twin((dir_ + "/nosuch").c_str(), "A"));
    EXPECT_TRUE(dos::has_case_twin((dir_ + "/abc").c_str(), "A"));  // no directory
}

}  // namespace
