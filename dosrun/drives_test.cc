// The drives of a run: which letters the run names, the DOS form of host
// paths, the current and the program's directory as drives of their own,
// the lists in DOS form, and the mount lines.
#include "dosrun/drives.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/posix/dir_trust.h"
#include "dosrun/dos_path.h"
#include "dosrun/drive_paths.h"
#include "dosrun/lists.h"

namespace {

using std::string;

string letters_of(const string& text) {
    dosrun::Drives d;
    dosrun::note_letters(text, d);
    string out;
    for (int i = 0; i < 26; ++i)
        if (d.named[i]) out += static_cast<char>('A' + i);
    return out;
}

TEST(Drives, TheLettersATextNames) {
    struct Row {
        const char* text;
        const char* letters;
    };
    const Row rows[] = {
        {"", ""},
        {"D:\\X.OBJ", "D"},
        {"e:x f:", "EF"},
        {"+G:\\A,h:\\B;I:", "GHI"},
        {"AB:\\X 1C:\\Y", ""},  // after a letter or a digit: no drive
        {"/MAP:FULL", ""},      // ...so a switch's value is none
        {"@J:\\LIB.RSP", "J"},
        {":", ""},
        {"K", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(letters_of(row.text), row.letters);
    }
}

TEST(Drives, TheWordsThatMayBePaths) {
    EXPECT_EQ(dosrun::words("LIB.LIB/B/C ..\\A.OBJ+B.OBJ,\"C D\";E&F=G\r\nH\tI"),
              (std::vector<string>{"LIB.LIB/B/C", "..\\A.OBJ", "B.OBJ", "C", "D", "E", "F", "G", "H", "I"}));
    EXPECT_EQ(dosrun::words(string("A\0B", 3)), (std::vector<string>{"A", "B"}));
    EXPECT_TRUE(dosrun::words(" , ").empty());
}

TEST(Drives, TheDrivePathsATextNames) {
    using V = std::vector<string>;
    struct Row {
        const char* text;
        V paths;
    };
    const Row rows[] = {
        {"-IC:\\TMP\\INC ADD.C", {"C:\\TMP\\INC"}},
        {"/LIB:D:\\X /MAP:FULL /B/C", {"D:\\X"}},  // a switch's value that is no drive path: none
        {"A.LIB+e:/x.obj,F:Y;@G:\\L.RSP", {"e:/x.obj", "F:Y", "G:\\L.RSP"}},
        {"-ID:\\X 1E:/Y", {"D:\\X", "E:/Y"}},  // after a switch's letter, from the root
        {"AB:X 1C:Y H: /o:", {}},              // else not after a letter or a digit, and not at a word's end
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(dosrun::drive_paths(row.text), row.paths);
    }
}

TEST(Lists, AHostListAndADosList) {
    using V = std::vector<string>;
    EXPECT_EQ(dosrun::host_list_elements(""), V{"."});
    EXPECT_EQ(dosrun::host_list_elements("/a::b:"),
              (V{"/a", ".", "b", "."}));  // empty: the current directory
    EXPECT_EQ(dosrun::host_list_elements("C:\\X;Y"), (V{"C", "\\X;Y"}));
    EXPECT_EQ(dosrun::dos_list_elements(""), V{});
    EXPECT_EQ(dosrun::dos_list_elements(";C:\\X;d:y:/z::e:;"),
              (V{"C:\\X", "d:y", "/z", "e:"}));  // drive colons kept
    EXPECT_EQ(dosrun::dos_list_elements("ab:c"), (V{"ab", "c"}));
}

TEST(DosPath, PathsByTheirText) {
    EXPECT_EQ(dosrun::absolute("/w", "a/./b/../c"), "/w/a/c");
    EXPECT_EQ(dosrun::absolute("/w", "../../.."), "/");
    EXPECT_EQ(dosrun::absolute("/w", "/x//y/"), "/x/y");
    for (const char* climbs : {"..", "../x", "a/../..", "a\\..\\..\\b", "./.."}) {
        SCOPED_TRACE(climbs);
        EXPECT_TRUE(dosrun::climbs_out(climbs));
    }
    for (const char* stays : {"", ".", "a/..", "a/b/../../c", "a\\..\\b", "..a"}) {
        SCOPED_TRACE(stays);
        EXPECT_FALSE(dosrun::climbs_out(stays));
    }
}

// A scratch tree under a DOS name in the home directory (where no other
// user can write a directory on the way, so C: holds): SUB/, a long name,
// a name with a blank, two spellings of one name, and a path of more than
// 64 characters in DOS form.
class DriveTree : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = getenv("HOME");
        ASSERT_NE(home, nullptr);
        string templ = string(home) + "/DTXXXXXX";
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root_ = templ;
        for (const char* dir :
             {"/SUB", "/LongDirectory", "/a b", "/Twin", "/twin", "/D1", "/D1/D2345678",
              "/D1/D2345678/D3456789", "/D1/D2345678/D3456789/D4567890",
              "/D1/D2345678/D3456789/D4567890/D5678901", "/D1/D2345678/D3456789/D4567890/D5678901/D6789012",
              "/D1/D2345678/D3456789/D4567890/D5678901/D6789012/D7890123"})
            ASSERT_EQ(mkdir((root_ + dir).c_str(), 0700), 0) << dir;
        dos_ = dosrun::dos_form(root_);
        ASSERT_FALSE(dos_.empty()) << root_ << " is no DOS path";
        for (const char* name : {"PATH", "LIB", "INCLUDE"}) unsetenv(name);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    string root_;
    string dos_;  // C:\TMP\DT...
};

TEST_F(DriveTree, TheDosFormOfAHostPath) {
    struct Row {
        const char* path;
        const char* dos;  // after the root's DOS form, or "" for none
    };
    const Row rows[] = {
        {"", ""},
        {"/SUB", "\\SUB"},
        {"/sub", nullptr},  // SUB is its twin
        {"/LongDirectory", nullptr},
        {"/a b", nullptr},
        {"/Twin", nullptr},
        {"/twin/x", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(dosrun::dos_form(root_ + row.path), row.dos == nullptr ? "" : dos_ + row.dos);
    }
    EXPECT_EQ(dosrun::dos_form("/"), "C:\\");
}

TEST_F(DriveTree, TheCurrentDirectoryAsItsOwnDriveTakesTheFirstFreeLetter) {
    struct Row {
        const char* cwd;
        std::vector<string> texts;
        bool drive;
        char letter;
        const char* cwd_dos;  // after the root's DOS form when on C:
    };
    const string deep = "/D1/D2345678/D3456789/D4567890/D5678901/D6789012/D7890123";
    const Row rows[] = {
        {"/SUB", {}, false, 'C', "\\SUB"},          {"/SUB", {"D:\\X"}, false, 'C', "\\SUB"},
        {"/LongDirectory", {}, true, 'D', nullptr}, {"/a b", {"d:\\x", "@E:\\Y"}, true, 'F', nullptr},
        {"/Twin", {}, true, 'D', nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cwd);
        const dosrun::Drives d = dosrun::map_drives(root_ + row.cwd, row.texts);
        EXPECT_EQ(d.cwd_drive, row.drive);
        EXPECT_EQ(d.cwd_letter, row.letter);
        EXPECT_EQ(d.cwd_dos, row.drive ? string(1, row.letter) + ":\\" : dos_ + row.cwd_dos);
        EXPECT_TRUE(d.named[row.letter - 'A']);
    }
    // More than 64 characters after "C:": a drive of its own.
    ASSERT_GT(dosrun::dos_form(root_ + deep).size(), 2 + dosrun::DOS_DIR_MAX);
    EXPECT_TRUE(dosrun::map_drives(root_ + deep, {}).cwd_drive);
    // The lists name letters too.
    setenv("LIB", "D:\\LIB", 1);
    setenv("INCLUDE", "e:\\INC", 1);
    EXPECT_EQ(dosrun::map_drives(root_ + "/a b", {}).cwd_letter, 'F');
}

TEST_F(DriveTree, ARelativePathMayNotClimbOutOfTheCurrentDirectorysOwnDrive) {
    EXPECT_NO_FATAL_FAILURE(dosrun::map_drives(root_ + "/SUB", {"..\\X.OBJ"}));  // on C: it may
    EXPECT_NO_FATAL_FAILURE(dosrun::map_drives(root_ + "/a b", {"SUB\\..\\X.OBJ", "\\X", "C:..\\X"}));
    EXPECT_EXIT(
        dosrun::map_drives(root_ + "/a b", {"A.LIB ..\\X.OBJ"}), ::testing::ExitedWithCode(255),
        "dosrun: '\\.\\.\\\\X\\.OBJ' climbs out of the current directory, which DOS sees as drive D:");
    EXPECT_EXIT(dosrun::map_drives(root_ + "/a b", {"+a\\..\\..\\b"}), ::testing::ExitedWithCode(255),
                "climbs out");
    setenv("LIB", "../lib", 1);
    dosrun::Drives d = dosrun::map_drives(root_ + "/a b", {});
    EXPECT_EXIT((void)dosrun::dos_list(d, "LIB", "../lib"), ::testing::ExitedWithCode(255),
                "'\\.\\./lib' climbs out");
}

TEST_F(DriveTree, AListInDosForm) {
    dosrun::Drives on_c = dosrun::map_drives(root_ + "/SUB", {});
    dosrun::Drives own = dosrun::map_drives(root_ + "/a b", {});
    struct Row {
        const dosrun::Drives* d;
        string value;
        string dos;
    };
    const Row rows[] = {
        {&on_c, "", ""},
        {&on_c, "/", "C:\\"},
        {&on_c, root_ + "/SUB:" + root_ + "/LongDirectory", dos_ + "\\SUB"},  // no DOS form: left out
        {&on_c, "E:\\LIB;F:/INC:G:", "E:\\LIB;F:\\INC;G:"},                   // DOS forms keep their drive
        {&on_c, ";;.;..\\SUB;", dos_ + "\\SUB;" + dos_ + "\\SUB"},            // from the current directory
        {&own, "x/y;.", "x\\y;."},                                            // relative on its own drive
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(dosrun::dos_list(*row.d, "LIB", row.value), row.dos);
    }
}

TEST_F(DriveTree, TheProgramsDirectoryAndTheMountLines) {
    dosrun::Drives d = dosrun::map_drives(root_ + "/a b", {"E:\\X"});
    dosrun::place_program(d, "../LongDirectory/zlib.exe", "zlib.exe");
    EXPECT_TRUE(d.program_drive);
    EXPECT_EQ(d.program_letter, 'F');  // D: is the current directory's, E: named
    EXPECT_EQ(d.program_dir, root_ + "/LongDirectory");
    EXPECT_EQ(d.program_dos, "F:\\ZLIB.EXE");
    EXPECT_EQ(d.private_letter, 'G');  // the private directory's drive comes last
    EXPECT_EQ(dosrun::mount_lines(d, "/P"),
              "mount C /\nmount D /P/CWD\nmount E /\nmount F /P/PRG\nmount G /P\n");

    dosrun::Drives c = dosrun::map_drives(root_ + "/SUB", {});
    dosrun::place_program(c, "ZLIB.EXE", "ZLIB.EXE");
    EXPECT_FALSE(c.program_drive);
    EXPECT_EQ(c.program_dos, dos_ + "\\SUB\\ZLIB.EXE");
    EXPECT_EQ(dosrun::mount_lines(c, "/P"), "mount C /\nmount D /P\n");
    dosrun::Drives root = dosrun::map_drives(root_ + "/SUB", {});
    dosrun::place_program(root, "/zlib.exe", "zlib.exe");
    EXPECT_EQ(root.program_dos, "C:\\ZLIB.EXE");
}

}  // namespace

// The current directory where DOS cannot look names up on C: safely: below
// a directory that others may write but not rename in (sticky), the drive
// starts at the highest directory from which every lookup is safe; a
// directory that others may write, or one on the way that they may rename
// or replace, is refused.
TEST_F(DriveTree, TheCurrentDirectoryWhereAnotherUserCanWrite) {
    const string open = root_ + "/OPEN";
    const string shared = root_ + "/SHARED";
    for (const string& dir : {open, open + "/IN", open + "/IN/DEEP", shared, shared + "/IN"})
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0) << dir;
    ASSERT_EQ(chmod(open.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    struct Row {
        string cwd;
        const char* dos;  // nullptr: refused
        const char* base;
    };
    const Row rows[] = {
        {open + "/IN", "D:\\", "/OPEN/IN"},
        {open + "/IN/DEEP", "D:\\DEEP", "/OPEN/IN"},
        {root_ + "/SUB", nullptr, nullptr},  // on C:
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cwd);
        const dosrun::Drives d = dosrun::map_drives(row.cwd, {});
        EXPECT_EQ(d.cwd_drive, row.dos != nullptr);
        if (row.dos == nullptr) continue;
        EXPECT_EQ(d.cwd_dos, row.dos);
        EXPECT_EQ(d.cwd_base, root_ + row.base);
        EXPECT_GE(d.cwd_fd, 0);
        EXPECT_EQ(dosrun::pin(d.cwd_fd),
                  "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(d.cwd_fd));
    }
    EXPECT_EXIT(dosrun::map_drives(open, {}), ::testing::ExitedWithCode(255),
                "another user can write .*/OPEN \\(the current directory; OBLIST_TRUST_CWD\\)");
    EXPECT_EXIT(dosrun::map_drives(shared + "/IN", {}), ::testing::ExitedWithCode(255),
                "another user can rename or replace .*/SHARED/IN");
    setenv("OBLIST_TRUST_CWD", "1", 1);
    EXPECT_TRUE(dosrun::map_drives(open, {}).cwd_drive);
    unsetenv("OBLIST_TRUST_CWD");
    // The program's directory obeys the rule, sticky or not.
    dosrun::Drives d = dosrun::map_drives(root_ + "/SUB", {});
    EXPECT_EXIT(dosrun::place_program(d, open + "/ZLIB.EXE", "ZLIB.EXE"), ::testing::ExitedWithCode(255),
                "another user can write .*/OPEN \\(the directory of");
    dosrun::place_program(d, open + "/IN/ZLIB.EXE", "ZLIB.EXE");
    EXPECT_TRUE(d.program_drive);
    // A list's element where another user can write is left out.
    EXPECT_EQ(dosrun::dos_list(d, "LIB", open + "/IN:" + root_ + "/SUB:" + root_ + "/NONE"), dos_ + "\\SUB");
    // ... in a DOS form too, judged by the directory DOS finds (case-blind).
    EXPECT_EQ(dosrun::dos_list(d, "LIB", dos_ + "\\open\\in;" + dos_ + "\\sub"), dos_ + "\\sub");
    // A drive path in an argument, inside a switch too, is judged by the
    // deepest directory DOS finds on it, case-blind, and by the directory
    // of each link on the way; one that fails refuses the run.
    ASSERT_EQ(symlink((root_ + "/SUB").c_str(), (open + "/LNK").c_str()), 0);
    const string from_root = dos_.substr(3);  // the path without "C:\\"
    for (const string& bad : {"-I" + dos_ + "\\open\\in\\none\\x.h", "/LIB:D:" + from_root + "\\OPEN",
                              "E:\\" + from_root + "\\OPEN\\LNK\\A.OBJ"}) {
        SCOPED_TRACE(bad);
        EXPECT_EXIT(dosrun::map_drives(root_ + "/SUB", {"X.OBJ " + bad}), ::testing::ExitedWithCode(255),
                    "another user can write .*/OPEN \\(on the way of ");
    }
    EXPECT_EXIT(dosrun::map_drives(root_ + "/SUB", {"-I" + dos_ + "\\shared\\in"}),
                ::testing::ExitedWithCode(255),
                "another user can rename or replace .*/SHARED/IN \\(on the way of");
    EXPECT_EXIT(dosrun::map_drives(root_ + "/SUB", {"-IC:/" + from_root + "/OPEN"}),
                ::testing::ExitedWithCode(255), "another user can write .*/OPEN \\(on the way of C:/");
    const dosrun::Drives fine = dosrun::map_drives(
        root_ + "/SUB", {"-I" + dos_ + "\\sub\\none /B/C /MAP:FULL -Dhttp://tmp/x -ID:\\"});
    EXPECT_FALSE(fine.cwd_drive);
    EXPECT_TRUE(fine.named['D' - 'A']);   // after a switch's letter
    EXPECT_FALSE(fine.named['P' - 'A']);  // "http:" names no drive
    // A letter that only a list element left out names is not mounted, nor
    // taken for a drive of its own.
    setenv("LIB", ("D:" + from_root + "\\OPEN\\IN;E:\\" + from_root + "\\SUB").c_str(), 1);
    const dosrun::Drives lists = dosrun::map_drives(root_ + "/LongDirectory", {});
    unsetenv("LIB");
    EXPECT_FALSE(lists.named['D' - 'A']);
    EXPECT_TRUE(lists.named['E' - 'A']);
    EXPECT_EQ(lists.cwd_letter, 'F');
}

// An ACL entry that grants another user write makes a directory one that
// another user can write, unless the mask takes write away.
TEST_F(DriveTree, AnAclThatGrantsWrite) {
    const string dir = root_ + "/ACL";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const auto acl = [](unsigned short mask) {
        struct Entry {
            unsigned short tag, perm;
            unsigned id;
        };
        const Entry entries[] = {
            {0x01, 7, ~0u}, {0x02, 7, 61012}, {0x04, 5, ~0u}, {0x10, mask, ~0u}, {0x20, 5, ~0u}};
        string blob("\x02\0\0\0", 4);
        for (const Entry& e : entries) {
            const unsigned char bytes[8] = {
                static_cast<unsigned char>(e.tag),      0,
                static_cast<unsigned char>(e.perm),     0,
                static_cast<unsigned char>(e.id),       static_cast<unsigned char>(e.id >> 8),
                static_cast<unsigned char>(e.id >> 16), static_cast<unsigned char>(e.id >> 24)};
            blob.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
        return blob;
    };
    for (const unsigned short mask : {static_cast<unsigned short>(7), static_cast<unsigned short>(5)}) {
        SCOPED_TRACE(mask);
        const string blob = acl(mask);
        if (setxattr(dir.c_str(), "system.posix_acl_access", blob.data(), blob.size(), 0) != 0)
            GTEST_SKIP() << "no POSIX ACLs here: " << strerror(errno);
        dos::DirVerdict v;
        EXPECT_EQ(dos::judge_dir(dir.c_str(), v), mask == 5) << v.why;
        if (v.fd >= 0) close(v.fd);
    }
}
