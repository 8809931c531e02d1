#include "dos/dos_name.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

TEST(FilePart, BeginsAfterTheLastSeparatorOrTheDrive) {
    struct Row {
        const char* spec;
        const char* file;
    };
    const Row rows[] = {
        {"*.OBJ", "*.OBJ"},
        {"SUB\\*.OBJ", "*.OBJ"},
        {"sub/deep\\X.OBJ", "X.OBJ"},
        {"C:*.OBJ", "*.OBJ"},
        {"C:\\*.*", "*.*"},
        {"\\*.OBJ", "*.OBJ"},
        {"SUB\\", ""},
        {"C:", ""},
        {"", ""},
        {"1:*.OBJ", "1:*.OBJ"},
        {"AB:*.OBJ", "AB:*.OBJ"},
        {"c:sub/x", "x"},
    };
    for (const Row& r : rows) EXPECT_STREQ(r.file, dos::file_part(r.spec)) << r.spec;
}

TEST(DosName, LeavesOutWhatNoDosSearchReturns) {
    for (const char* name : {"A.OBJ", "&@-!~.OBJ", "\x80\xFF.OBJ", "verylongname.a.b.obj", "X"}) {
        EXPECT_TRUE(dos::is_dos_name(name, strlen(name))) << name;
    }
    for (const char* bad :
         {"",   "A B.OBJ", "A\nB.OBJ", "A\x7F.OBJ", "A\"", "A*",  "A+", "A,", "A/", "A:",    "A;",
          "A<", "A=",      "A>",       "A?",        "A[",  "A\\", "A]", "A|", "|A", "A.OB|J"}) {
        EXPECT_FALSE(dos::is_dos_name(bad, strlen(bad))) << std::string(bad);
    }
}

TEST(DosName, ShowsOnlyPrintableAsciiAsItIs) {
    EXPECT_EQ('A', dos::shown_char('A'));
    EXPECT_EQ('~', dos::shown_char('~'));
    for (const char c : {' ', '\n', '\x1B', '\x7F', '\x80', '\xFF'}) EXPECT_EQ('?', dos::shown_char(c));
}

}  // namespace
