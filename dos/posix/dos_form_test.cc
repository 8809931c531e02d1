// The DOS form of a library's path found along LIB, for a DOS librarian
// run in DOSBox: host paths as C: paths and '\', directories that DOS
// would read as others refused.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dos/dos.h"

namespace {

namespace fs = std::filesystem;

TEST(DosForm, TheFormDosReadsTheLibrarysPathBy) {
    char templ[] = "/tmp/DFXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const std::string root = templ;
    std::string dos_root = "C:\\TMP\\" + root.substr(5);
    for (char& c : dos_root) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    for (const char* d : {"libs", "Long Name", "twin", "TWIN", "a/b"}) fs::create_directories(root + "/" + d);
    const struct {
        std::string path;
        const char* form;  // nullptr: NO
    } rows[] = {
        {root + "/libs\\My.Lib", "/LIBS\\My.Lib"},
        {root + "/a/b\\X.LIB", "/A\\B\\X.LIB"},
        {root + "/a/./b/../b\\X.LIB", "/A\\.\\B\\..\\B\\X.LIB"},
        {root + "/Long Name\\X.LIB", nullptr},
        {root + "/twin\\X.LIB", nullptr},
        {"E:\\LIB\\X.LIB", "E:\\LIB\\X.LIB"},  // a DOS path already
        {"X.LIB", "X.LIB"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        char out[300];
        const dos::Answer got = dos::dos_form_for_dos_program(row.path.c_str(), out, sizeof out);
        EXPECT_EQ(got, row.form != nullptr ? dos::Answer::YES : dos::Answer::NO);
        if (row.form != nullptr) {
            const std::string expected = row.form[0] == '/' ? dos_root + "\\" + (row.form + 1) : row.form;
            EXPECT_EQ(out, expected);
        }
    }
    // Relative, from the current directory.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir((root + "/a").c_str()), 0);
    char out[300];
    EXPECT_EQ(dos::dos_form_for_dos_program("../libs\\X.LIB", out, sizeof out), dos::Answer::YES);
    EXPECT_STREQ(out, "..\\LIBS\\X.LIB");
    EXPECT_EQ(dos::dos_form_for_dos_program("../twin\\X.LIB", out, sizeof out), dos::Answer::NO);
    // Too long for the room given.
    EXPECT_EQ(dos::dos_form_for_dos_program("../libs\\X.LIB", out, 8), dos::Answer::NO);
    ASSERT_EQ(chdir(cwd), 0);
    fs::remove_all(root);
}

}  // namespace
