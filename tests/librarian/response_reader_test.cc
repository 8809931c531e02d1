// The example librarian's reading of response files: both dialects as
// OBLIST writes them, the forms a person may type, and malformed files.
#include "response_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using librarian::Dialect;

// Entries written "+A.OBJ -+B.OBJ".
std::string entries_of(const librarian::Response& r) {
    std::string s;
    for (const auto& e : r.entries)
        s += (s.empty() ? "" : " ") + std::string(e.replace ? "-+" : "+") + e.name;
    return s;
}

struct Good {
    const char* name;
    const char* text;
    Dialect dialect;
    const char* library;
    bool create;
    const char* entries;
    const char* listing;
};

const Good GOOD[] = {
    {"zt_new", "QVMZTC.LIB/B/C\r\n+A.OBJ &\r\n+B.OBJ &\r\n\r\nQVMZTC.LST;\r\n", Dialect::ZORTECH,
     "QVMZTC.LIB", true, "+A.OBJ +B.OBJ", "QVMZTC.LST"},
    {"zt_existing", "C:\\LIBS\\QVMZTC.LIB/B\r\n-+A.OBJ &\r\n-+B.OBJ &\r\n\r\nQVMZTC.LST;\r\n",
     Dialect::ZORTECH, "C:\\LIBS\\QVMZTC.LIB", false, "-+A.OBJ -+B.OBJ", "QVMZTC.LST"},
    {"ms_new", "LIBS\\QVMS.LIB /NOI\r\nY\r\n+A.OBJ &\r\n+B.OBJ &\r\n\r\nLIBS\\QVMS.LST;\r\n",
     Dialect::MICROSOFT, "LIBS\\QVMS.LIB", true, "+A.OBJ +B.OBJ", "LIBS\\QVMS.LST"},
    {"ms_existing", "QVMMSL.LIB /NOI\r\n-+A.OBJ &\r\n-+B.OBJ &\r\n-+C.OBJ &\r\n\r\nQVMMSL.LST;\r\n",
     Dialect::MICROSOFT, "QVMMSL.LIB", false, "-+A.OBJ -+B.OBJ -+C.OBJ", "QVMMSL.LST"},
    {"no_entries", "QVMZTC.LIB/B/C\r\n\r\nQVMZTC.LST;\r\n", Dialect::ZORTECH, "QVMZTC.LIB", true, "",
     "QVMZTC.LST"},
    {"ms_no_entries", "Q.LIB /NOI\r\nY\r\n\r\nQ.LST;\r\n", Dialect::MICROSOFT, "Q.LIB", true, "", "Q.LST"},
    {"odd_names", "Q.LIB/B/C\r\n+$_ZT_$.RSP &\r\n+. &\r\n+.. &\r\n\r\nQ.LST;\r\n", Dialect::ZORTECH, "Q.LIB",
     true, "+$_ZT_$.RSP +. +..", "Q.LST"},
    {"typed_by_hand", "lib/x.lib /noi\ny\n+a.obj &\n-+b.obj &\n\n;", Dialect::MICROSOFT, "lib/x.lib", true,
     "+a.obj -+b.obj", ""},
    {"lower_switches", "x.lib/b/c\r\n\r\nx.lst;", Dialect::ZORTECH, "x.lib", true, "", "x.lst"},
    {"ctrl_z_ends", "Q.LIB/B\r\n-+A.OBJ &\r\n\r\nQ.LST;\r\n\x1A garbage", Dialect::ZORTECH, "Q.LIB", false,
     "-+A.OBJ", "Q.LST"},
};

void PrintTo(const Good& g, std::ostream* os) {
    *os << g.name;
}

class ReadsGood : public ::testing::TestWithParam<Good> {};

TEST_P(ReadsGood, Fields) {
    const Good& g = GetParam();
    librarian::Response r;
    librarian::ReadError e{};
    ASSERT_TRUE(librarian::read_response(g.text, &r, &e)) << "line " << e.line << ": " << e.message;
    EXPECT_EQ(g.dialect, r.dialect);
    EXPECT_EQ(g.library, r.library);
    EXPECT_EQ(g.create, r.create);
    EXPECT_EQ(g.entries, entries_of(r));
    EXPECT_EQ(g.listing, r.listing);
}

INSTANTIATE_TEST_SUITE_P(Responses, ReadsGood, ::testing::ValuesIn(GOOD),
                         [](const auto& p) { return std::string(p.param.name); });

struct Bad {
    const char* name;
    const char* text;
    int line;
    const char* says;  // part of the message
};

const Bad BAD[] = {
    {"empty", "", 1, "empty"},
    {"only_ctrl_z", "\x1A", 1, "empty"},
    {"no_switches", "QVM.LIB\r\n+A.OBJ &\r\n\r\nQVM.LST;\r\n", 1, "header must be"},
    {"blank_after_switches", "QVM.LIB/B/C \r\n\r\nQVM.LST;\r\n", 1, "header must be"},
    {"noi_without_blank", "QVM.LIB/NOI\r\n\r\nQVM.LST;\r\n", 1, "header must be"},
    {"no_library", "/B/C\r\n\r\nQVM.LST;\r\n", 1, "library name is missing"},
    {"blank_in_library", "MY LIB.LIB /NOI\r\n\r\nQ.LST;\r\n", 1, "blank"},
    {"wildcard_library", "*.LIB/B\r\n\r\nQ.LST;\r\n", 1, "'*'"},
    {"y_line_in_zt", "Q.LIB/B/C\r\nY\r\n+A.OBJ &\r\n\r\nQ.LST;\r\n", 2, "begin with"},
    {"second_y_line", "Q.LIB /NOI\r\nY\r\nY\r\n\r\nQ.LST;\r\n", 3, "begin with"},
    {"no_ampersand", "Q.LIB/B/C\r\n+A.OBJ &\r\n+B.OBJ\r\n\r\nQ.LST;\r\n", 3, "end in \" &\""},
    {"ampersand_unspaced", "Q.LIB/B/C\r\n+A.OBJ&\r\n\r\nQ.LST;\r\n", 2, "end in \" &\""},
    {"minus_only", "Q.LIB/B\r\n-A.OBJ &\r\n\r\nQ.LST;\r\n", 2, "begin with"},
    {"no_object_name", "Q.LIB/B/C\r\n+ &\r\n\r\nQ.LST;\r\n", 2, "object file name is missing"},
    {"two_blanks", "Q.LIB/B/C\r\n+A.OBJ  &\r\n\r\nQ.LST;\r\n", 2, "blank"},
    {"wildcard_object", "Q.LIB/B/C\r\n+*.OBJ &\r\n\r\nQ.LST;\r\n", 2, "'*'"},
    {"control_char", "Q.LIB/B/C\r\n+A\tB.OBJ &\r\n\r\nQ.LST;\r\n", 2, "control"},
    {"no_empty_line", "Q.LIB/B/C\r\n+A.OBJ &\r\n", 3, "ends before"},
    {"listing_missing", "Q.LIB/B/C\r\n+A.OBJ &\r\n\r\n", 4, "listing line is missing"},
    {"listing_without_semicolon", "Q.LIB/B/C\r\n+A.OBJ &\r\n\r\nQ.LST\r\n", 4, "end in ';'"},
    {"listing_with_blank", "Q.LIB/B/C\r\n\r\nQ LST;\r\n", 3, "blank"},
    {"line_after_listing", "Q.LIB/B/C\r\n\r\nQ.LST;\r\n+A.OBJ &\r\n", 4, "nothing may follow"},
    {"empty_line_after_listing", "Q.LIB/B/C\r\n\r\nQ.LST;\r\n\r\n", 4, "nothing may follow"},
};

void PrintTo(const Bad& b, std::ostream* os) {
    *os << b.name;
}

class RejectsBad : public ::testing::TestWithParam<Bad> {};

TEST_P(RejectsBad, LineAndReason) {
    const Bad& b = GetParam();
    librarian::Response r;
    librarian::ReadError e{};
    ASSERT_FALSE(librarian::read_response(b.text, &r, &e));
    EXPECT_EQ(b.line, e.line);
    EXPECT_NE(std::string::npos, e.message.find(b.says)) << e.message;
}

INSTANTIATE_TEST_SUITE_P(Responses, RejectsBad, ::testing::ValuesIn(BAD),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
