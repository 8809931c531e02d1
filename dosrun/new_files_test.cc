// New files in the arguments' spelling: which words name a file that may
// be made anew, and the rename after the run, which takes only a regular
// file that DOSBox made and never replaces one.
#include "dosrun/new_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class NewFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/NFXXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        fs::create_directories(dir + "/sub");
        std::ofstream(dir + "/old.obj") << "old";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> named(std::vector<const char*> args) const {
        std::vector<std::string> out;
        for (const dosrun::NewFile& f : dosrun::files_named_anew(dir, const_cast<char* const*>(args.data()),
                                                                 static_cast<int>(args.size())))
            out.push_back(f.wanted.substr(dir.size() + 1) + " " + f.made.substr(dir.size() + 1));
        return out;
    }
    std::string dir;
};

TEST_F(NewFiles, TheWordsThatNameAFileAnew) {
    const std::vector<std::string> expected{"out.obj OUT.OBJ", "sub/x.obj sub/X.OBJ", "Mixed.Lib MIXED.LIB",
                                            "list.map LIST.MAP"};
    EXPECT_EQ(
        named({"-c", "out.obj", "OUT2.OBJ", "-oskip.obj", "sub\\x.obj", "nosub/y.obj", "averylongname.obj",
               "old.obj", "C:drive.obj", "@resp.rsp", "/Fo", "Mixed.Lib,list.map", "out.obj", ".."}),
        expected);
}

TEST_F(NewFiles, RenamedOnlyWhenDosMadeItAndTheSpellingIsFree) {
    std::vector<const char*> args{"a.obj", "b.obj", "c.obj", "d.obj"};
    const auto files = dosrun::files_named_anew(dir, const_cast<char* const*>(args.data()), 4);
    ASSERT_EQ(files.size(), 4U);
    std::ofstream(dir + "/A.OBJ") << "made";  // made by DOS: renamed
    std::ofstream(dir + "/B.OBJ") << "made";  // and b.obj appeared too: left
    std::ofstream(dir + "/b.obj") << "other";
    ASSERT_EQ(symlink("old.obj", (dir + "/C.OBJ").c_str()), 0);  // no regular file: left
    dosrun::respell_new_files(files);                            // D.OBJ was never made
    std::vector<std::string> listing;
    for (const auto& e : fs::directory_iterator(dir)) listing.push_back(e.path().filename());
    std::sort(listing.begin(), listing.end());
    const std::vector<std::string> expected{"B.OBJ", "C.OBJ", "a.obj", "b.obj", "old.obj", "sub"};
    EXPECT_EQ(listing, expected);
    std::ifstream in(dir + "/a.obj");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "made");
}

}  // namespace
