// DOS-form paths on a POSIX file system: the textual resolution of '.',
// '..' and trailing dots, and the lookup of long components as given, then
// by their 8.3 cut.
#include "dos/posix/host_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dos/dos.h"
#include "dos/posix/listing.h"
#include "tests/support/files.h"

namespace {

// What textual_form makes of the path, or "refused".
std::string textual(const std::string& path) {
    dos::HostPath out;
    if (!dos::textual_form(path.data(), path.size(), out)) return "refused";
    return out.text;
}

TEST(TextualForm, DotsAreResolvedByTextLeftToRight) {
    struct Row {
        const char* path;
        const char* form;
    };
    const Row rows[] = {
        // A ".." takes the component before it away, whether it names an
        // entry or not.
        {"nosuch\\..\\x", "x"},
        {"C:\\NOSUCH\\..\\BIN\\ZLIB.EXE", "/BIN/ZLIB.EXE"},
        {"nosuch\\x\\..\\..\\*.obj", "*.obj"},
        {"LONGDIRNAME\\..\\x", "x"},
        {"A.B\\..\\x", "x"},
        {"nosuch\\..", "."},
        {"a\\b\\..\\..", "."},
        // At the root a ".." stays at the root.
        {"\\..\\x", "/x"},
        {"C:\\..\\..", "/"},
        {"\\a\\..\\..\\b", "/b"},
        // A relative path's own leading ".." climbs from the current
        // directory.
        {"..\\x", "../x"},
        {"..\\..\\x", "../../x"},
        {"sub\\..\\..\\x", "../x"},
        {"a\\..\\..\\..\\b\\..", "../.."},
        {"c:..\\x", "../x"},
        // "." and empty components are left out.
        {".\\x", "x"},
        {"sub\\.\\x", "sub/x"},
        {"sub\\\\x", "sub/x"},
        {"sub/", "sub"},
        {".", "."},
        {"\\", "/"},
        {"c:x", "x"},
        // A lone trailing dot is dropped.
        {"BIN.", "BIN"},
        {"C:\\BIN.\\ZLIB.EXE", "/BIN/ZLIB.EXE"},
        {"sub.\\*.obj", "sub/*.obj"},
        {"LONGBINNAME.", "LONGBINNAME"},
        // Several dots: no DOS name, kept as given for the host's own
        // names; taken away by a "..", the path is refused, as DOS
        // refuses it.
        {"BIN..", "BIN.."},
        {"A.B.C\\x", "A.B.C/x"},
        {"...\\x", ".../x"},
        {"A.B.C\\..\\BIN", "refused"},
        {"C:\\BIN..\\..\\x", "refused"},
        {"x\\...\\..", "refused"},
        {"my.lib.d\\sub\\..\\..\\x", "refused"},
        // So is a component with a character DOS refuses in a name (a
        // drive in the middle of a path, say).
        {"c++\\x", "c++/x"},
        {"sub\\a:b", "sub/a:b"},
        {"c:\\W\\C:.\\..\\QVM.LIB", "refused"},
        {"a;b\\..\\x", "refused"},
        {"a,b\\..\\x", "refused"},
        {"a=b\\..\\x", "refused"},
        {"a[b]\\..\\x", "refused"},
        {"a\"b\\..\\x", "refused"},
        {"a|b\\..\\x", "refused"},
        {"a<b>\\..\\x", "refused"},
        {"c++\\..\\x", "refused"},
        // Nothing after the drive.
        {"", "refused"},
        {"C:", "refused"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.form, textual(r.path)) << r.path;
    const std::string too_long(PATH_MAX, 'a');
    EXPECT_EQ("refused", textual(too_long));
}

class HostPath : public testing::Test {
protected:
    void SetUp() override {
        root_ = support::make_scratch("hostpath");
        ASSERT_NE(nullptr, getcwd(saved_, sizeof saved_));
        ASSERT_EQ(0, chdir(root_.c_str()));
    }
    void TearDown() override {
        dos::keep_listings(false);
        ASSERT_EQ(0, chdir(saved_));
        support::remove_tree(root_);
    }
    // The host path the DOS path resolves to, "" when it names nothing.
    static std::string found(const std::string& path) {
        dos::Resolved r;
        return dos::resolve_existing(path.c_str(), r) ? r.path.text : "";
    }
    static void make_dir(const std::string& path) { ASSERT_EQ(0, mkdir(path.c_str(), 0755)) << path; }
    std::string root_;
    char saved_[4096];
};

TEST_F(HostPath, ALongComponentIsLookedUpAsGivenThenByIts83Cut) {
    make_dir("LONGDIRN");
    support::write_file("LONGDIRN/QVM.LIB", "");
    support::write_file("X.OBJ", "");
    support::write_file("LONGNAME.OBJ", "");
    make_dir("BIN");
    support::write_file("BIN/ZLIB.EXE", "");
    make_dir("A.B");
    make_dir("longbin.d");
    support::write_file("longbin.d/zlib.exe", "");
    make_dir("tools.d.x");
    support::write_file("LONGBINN.EXT", "");
    struct Row {
        const char* path;
        const char* host;  // "" when nothing is found
    };
    const Row rows[] = {
        {"longdirname\\qvm.lib", "LONGDIRN/QVM.LIB"},
        {"LONGDIRNAMEXYZ\\QVM.LIB", "LONGDIRN/QVM.LIB"},
        {"X.OBJXYZ", "X.OBJ"},
        {"longnamexyz.obj", "LONGNAME.OBJ"},
        {"LONGBINNAME.EXTRA", "LONGBINN.EXT"},
        {"C:BIN.\\ZLIB.EXE", "BIN/ZLIB.EXE"},
        {"nosuch\\..\\BIN\\ZLIB.EXE", "BIN/ZLIB.EXE"},
        {"LONGDIRN.XYZ\\QVM.LIB", ""},  // the cut LONGDIRN.XYZ is no entry
        // The host's long names are found as given, case-blind.
        {"LONGBIN.D\\ZLIB.EXE", "longbin.d/zlib.exe"},
        {"Tools.D.X", "tools.d.x"},
        // Several dots have no cut: A.B.C is not A.B.
        {"A.B.C", ""},
        {"BIN..\\ZLIB.EXE", ""},
        {"A.B.C\\..\\BIN\\ZLIB.EXE", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(r.host, found(r.path)) << r.path;

    // The long name wins over the cut when both exist.
    make_dir("longdirname");
    support::write_file("longdirname/QVM.LIB", "");
    EXPECT_EQ("longdirname/QVM.LIB", found("LONGDIRNAME\\QVM.LIB"));
    EXPECT_EQ("LONGDIRN/QVM.LIB", found("LONGDIRN\\QVM.LIB"));
}

// The text decides, not the host's links: "link\.." is the directory that
// holds the link, as DOS (which has none) reads it.
TEST_F(HostPath, DotDotFollowsTheTextNotALink) {
    make_dir("far");
    make_dir("far/deep");
    support::write_file("far/F.OBJ", "far");
    support::write_file("F.OBJ", "here");
    ASSERT_EQ(0, symlink("far/deep", "link"));
    EXPECT_EQ("F.OBJ", found("link\\..\\F.OBJ"));
    EXPECT_EQ("F.OBJ", found("LINK\\..\\f.obj"));
}

// A relative path's leading ".." climbs from the current directory, and a
// missing directory before a ".." is resolved away by text.
TEST_F(HostPath, LeadingDotDotClimbsFromTheCurrentDirectory) {
    make_dir("W");
    make_dir("LIBS");
    support::write_file("LIBS/QVM.LIB", "");
    ASSERT_EQ(0, chdir("W"));
    EXPECT_EQ("../LIBS/QVM.LIB", found("..\\LIBS\\QVM.LIB"));
    EXPECT_EQ("../LIBS/QVM.LIB", found("..\\libs\\qvm.lib"));
    EXPECT_EQ("../LIBS/QVM.LIB", found("nosuch\\..\\..\\LIBS\\QVM.LIB"));
    EXPECT_EQ("", found("nosuch\\..\\LIBS\\QVM.LIB"));
    EXPECT_EQ(".", found("nosuch\\.."));
    const std::string absolute = "C:" + root_ + "\\w\\nosuch\\..\\..\\libs\\..\\LIBS\\QVM.LIB";
    EXPECT_EQ(root_ + "/LIBS/QVM.LIB", found(absolute));
}

// Within a run a directory is read once: its listing answers every
// case-blind lookup there until the run itself creates or deletes an entry
// (which the listing follows), or a child process ran (which drops it).
TEST_F(HostPath, ARunReadsEachDirectoryOnce) {
    dos::keep_listings(true);
    support::write_file("qvm.lib", "");
    EXPECT_EQ("qvm.lib", found("QVM.LIB"));
    EXPECT_EQ("", found("NEW.LIB"));
    EXPECT_EQ("", found("X.LIB"));
    // Created by the run under a case-blind equal name: in the listing.
    dos::FileIdentity identity{};
    const int made = dos::create_file("New.Lib", &identity);
    ASSERT_GE(made, 0);
    dos::complete_file(made);
    dos::close_file(made);
    EXPECT_EQ("New.Lib", found("NEW.LIB"));
    // Created under the exact name, the other spelling removed, then
    // deleted by the run: gone from the listing too.
    const int own = dos::create_file("QVM.LIB", &identity);
    ASSERT_GE(own, 0);
    dos::complete_file(own);
    dos::close_file(own);
    EXPECT_FALSE(support::exists("qvm.lib"));
    EXPECT_EQ("QVM.LIB", found("qvm.lib"));
    dos::delete_created_file("qvm.lib", identity);
    EXPECT_FALSE(support::exists("QVM.LIB"));
    EXPECT_EQ("", found("qvm.lib"));
    // An entry made outside the run's services is not seen, nor after the
    // run made another name; after a child process it is.
    support::write_file("x.lib", "");
    const int other = dos::create_file("Y.LIB", &identity);
    ASSERT_GE(other, 0);
    dos::complete_file(other);
    dos::close_file(other);
    EXPECT_EQ("", found("X.LIB"));
    EXPECT_EQ("Y.LIB", found("y.lib"));
    dos::forget_lookups();
    EXPECT_EQ("x.lib", found("X.LIB"));
    // A long component's 8.3 cut is answered by the same listing.
    make_dir("LONGDIRN");
    EXPECT_EQ("", found("longdirname"));
    dos::forget_lookups();
    EXPECT_EQ("LONGDIRN", found("longdirname"));
    make_dir("longdirname");
    EXPECT_EQ("LONGDIRN", found("LONGDIRNAME"));
    dos::keep_listings(false);
    EXPECT_EQ("longdirname", found("LONGDIRNAME"));
}

TEST_F(HostPath, CreateKeepsAMissingLastComponentAsGiven) {
    make_dir("SUB");
    dos::Resolved r;
    ASSERT_TRUE(dos::resolve("sub\\nosuch\\..\\New.Rsp", dos::Resolve::CREATE, r));
    EXPECT_STREQ("SUB/New.Rsp", r.path.text);
    EXPECT_FALSE(dos::resolve("nosuch\\New.Rsp", dos::Resolve::CREATE, r));
}

}  // namespace
