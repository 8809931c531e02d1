#include "dialect/dialect.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Dialects, TheOptionSelectsItsRowExactly) {
    ASSERT_NE(nullptr, find_dialect("ZT"));
    ASSERT_NE(nullptr, find_dialect("MS"));
    EXPECT_STREQ("ZT", find_dialect("ZT")->option);
    EXPECT_STREQ("MS", find_dialect("MS")->option);
    // The argument is upper-cased before; nothing else selects a row.
    for (const char* other : {"zt", "Ms", "", "Z", "ZTX", "MS ", "LIB"}) {
        EXPECT_EQ(nullptr, find_dialect(other)) << other;
    }
}

// What every row must keep for the run to hold together: its response
// name made of its option, librarians that a DOS search can find, exit
// statuses of their own, apart from the error statuses, and a fallback
// that is a row that does not fall back again.
TEST(Dialects, EveryRowHoldsTogether) {
    std::set<LibrarianCode> codes;
    for (const char* option : {"ZT", "MS"}) {
        const Dialect& d = *find_dialect(option);
        EXPECT_EQ("$_" + std::string(d.option) + "_$.RSP", d.response_name) << option;
        ASSERT_NE('\0', d.librarians[0].program[0]) << option;
        for (const Librarian& l : d.librarians) {
            if (l.program[0] == '\0') continue;
            const std::string name = l.program;
            const size_t dot = name.find('.');
            EXPECT_TRUE(dot != std::string::npos && dot <= 8 && name.size() - dot - 1 <= 3) << name;
            EXPECT_GE(l.code, 0) << name;
            EXPECT_LT(l.code, EXIT_HELP) << name;
            EXPECT_TRUE(codes.insert(l.code).second) << name << " shares its exit status";
        }
        EXPECT_NE(nullptr, d.new_library.options) << option;
        EXPECT_NE(nullptr, d.existing_library.options) << option;
        if (d.fallback != nullptr) {
            const Dialect* next = find_dialect(d.fallback);
            ASSERT_NE(nullptr, next) << option;
            EXPECT_EQ(nullptr, next->fallback) << option << " falls back twice";
            EXPECT_NE(nullptr, d.fallback_warning);
            EXPECT_NE(nullptr, d.fallback_line);
        }
    }
}

}  // namespace
