// The DOS services on a POSIX file system: case-blind names, DOS-form
// paths, attributes from mode bits, and the directory search against what
// a DOS kernel returned.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/dos_order.h"
#include "tests/support/files.h"

namespace {

class PosixServices : public testing::Test {
protected:
    void SetUp() override {
        root_ = support::make_scratch("dos");
        ASSERT_NE(nullptr, getcwd(saved_, sizeof saved_));
        ASSERT_EQ(0, chdir(root_.c_str()));
    }
    void TearDown() override {
        ASSERT_EQ(0, chdir(saved_));
        support::remove_tree(root_);
    }
    std::string root_;
    char saved_[4096];
};

bool present(const std::string& path) {
    unsigned char attributes;
    return dos::get_attributes(path.c_str(), &attributes) == dos::Answer::YES;
}

// The file create_file makes, and its end: complete, then closed.
int create(const char* path, dos::FileIdentity* identity = nullptr) {
    dos::FileIdentity ignored{};
    return dos::create_file(path, identity != nullptr ? identity : &ignored);
}

bool finish(int fd) {
    dos::complete_file(fd);
    return dos::close_file(fd);
}

unsigned char attributes_of(const std::string& path) {
    unsigned char attributes = 0;
    EXPECT_EQ(dos::Answer::YES, dos::get_attributes(path.c_str(), &attributes)) << path;
    return attributes;
}

TEST_F(PosixServices, PathsInDosFormReachTheirEntries) {
    ASSERT_EQ(0, mkdir("Tools", 0755));
    support::write_file("Tools/ZLib.exe", "");
    struct Row {
        std::string path;
        bool found;
    };
    const Row rows[] = {
        {"Tools/ZLib.exe", true},
        {"TOOLS\\ZLIB.EXE", true},
        {"tools\\zlib.EXE", true},
        {"C:TOOLS\\ZLIB.EXE", true},
        {"c:tools/zlib.exe", true},
        {".\\TOOLS\\..\\TOOLS\\ZLIB.EXE", true},
        {"TOOLS\\\\ZLIB.EXE", true},
        {"C:" + root_ + "\\TOOLS\\ZLIB.EXE", true},
        {root_ + "/tools/zlib.exe", true},
        {"TOOLS\\ZLIB.EX", false},
        {"TOOLS\\ZLIB.EXE\\X", false},
        {"", false},
        {"C:", false},
    };
    for (const Row& r : rows) EXPECT_EQ(r.found, present(r.path)) << r.path;
    EXPECT_EQ(dos::ATTR_DIRECTORY, attributes_of("tools") & dos::ATTR_DIRECTORY);
    EXPECT_EQ(0, attributes_of("tools\\zlib.exe") & dos::ATTR_DIRECTORY);
}

TEST_F(PosixServices, TheExactSpellingWinsElseTheSmallestCaseBlindMatch) {
    support::write_file("qvm.lib", "lower");
    support::write_file("Qvm.lib", "mixed");
    support::write_file("QVM.LIB", "upper");
    auto content = [](const char* path) {
        const int fd = dos::open_read(path);
        EXPECT_GE(fd, 0) << path;
        char buf[16] = {};
        const ssize_t n = read(fd, buf, sizeof buf - 1);
        dos::close_file(fd);
        return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
    };
    EXPECT_EQ("lower", content("qvm.lib"));
    EXPECT_EQ("mixed", content("Qvm.lib"));
    EXPECT_EQ("upper", content("QVM.LIB"));
    EXPECT_EQ("upper", content("qVm.LiB"));  // "QVM.LIB" is the bytewise smallest
}

// In a large directory a case-blind lookup may try the spellings of the
// name instead of reading every entry; in a small one it reads the
// entries.  Both must find the same entry: the bytewise smallest match.
TEST_F(PosixServices, CaseBlindLookupFindsTheSameEntryInSmallAndLargeDirectories) {
    ASSERT_EQ(0, mkdir("small", 0755));
    ASSERT_EQ(0, mkdir("large", 0755));
    for (int i = 0; i < 4000; ++i) {
        char filler[24];
        snprintf(filler, sizeof filler, "large/F%05d.OBJ", i);
        support::write_file(filler, "");
    }
    struct Row {
        std::vector<std::string> entries;  // each file holds its own name
        std::string query;
        std::string found;  // "" when nothing matches
    };
    const Row rows[] = {
        {{"qvm.lib", "Qvm.lib", "QVM.LIB"}, "qVm.LiB", "QVM.LIB"},
        {{"qvm.lib", "Qvm.lib"}, "QVM.LIB", "Qvm.lib"},
        {{"qvM.LIB", "qVM.LIB"}, "QVM.LIB", "qVM.LIB"},
        {{"qvm.lib"}, "QVM.LIB", "qvm.lib"},
        {{"qvm.lib"}, "qvm.lib", "qvm.lib"},
        {{"$_zt_$.rsp"}, "$_ZT_$.RSP", "$_zt_$.rsp"},
        {{"a-1_b.o2"}, "A-1_B.O2", "a-1_b.o2"},
        {{"qvm.lbi", "qvmlib", "qvm.lib.x"}, "QVM.LIB", ""},
        {{}, "QVM.LIB", ""},
    };
    for (const char* dir : {"small", "large"}) {
        for (const Row& r : rows) {
            for (const std::string& e : r.entries) support::write_file(std::string(dir) + "/" + e, e);
            const std::string query = std::string(dir) + "\\" + r.query;
            const int fd = dos::open_read(query.c_str());
            std::string got;
            if (fd >= 0) {
                char buf[32] = {};
                const ssize_t n = read(fd, buf, sizeof buf - 1);
                got.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
                dos::close_file(fd);
            }
            EXPECT_EQ(r.found, got) << query;
            for (const std::string& e : r.entries) unlink((std::string(dir) + "/" + e).c_str());
        }
    }
    // A directory found case-blind in the large directory, and a file
    // created there under its given name when no spelling of it exists.
    ASSERT_EQ(0, mkdir("large/Sub", 0755));
    support::write_file("large/Sub/c.obj", "c.obj");
    EXPECT_TRUE(present("LARGE\\SUB\\C.OBJ"));
    const int made = create("LARGE\\NEW.RSP");
    ASSERT_GE(made, 0);
    finish(made);
    EXPECT_TRUE(support::exists("large/NEW.RSP"));
}

TEST_F(PosixServices, ReadOnlyComesFromTheOwnerWriteBit) {
    support::write_file("RO.LIB", "", 0444);
    support::write_file("RW.LIB", "", 0644);
    support::write_file("GW.LIB", "", 0464);  // only the owner's bit counts
    EXPECT_EQ(dos::ATTR_READ_ONLY, attributes_of("ro.lib") & dos::ATTR_READ_ONLY);
    EXPECT_EQ(0, attributes_of("rw.lib") & dos::ATTR_READ_ONLY);
    EXPECT_EQ(dos::ATTR_READ_ONLY, attributes_of("gw.lib") & dos::ATTR_READ_ONLY);
}

// The names in the current directory, sorted.
std::vector<std::string> names_here() {
    std::vector<std::string> names;
    DIR* d = opendir(".");
    if (d == nullptr) return names;
    while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Every spelling of the name is, by the DOS rule, the same file: the file
// is created under its exact name, and every entry that differs from it
// only by case is removed first; one that DOS could not write (a
// directory, a read-only file) refuses the create and stays.
TEST_F(PosixServices, CreateGivesTheFileItsExactNameAndRemovesEveryOtherSpelling) {
    struct Row {
        const char* what;
        std::vector<std::string> files;  // NAME, NAME+ro, NAME/ a directory, NAME@ a link to ../victim
        bool made;
        std::vector<std::string> left;
    };
    const Row rows[] = {
        {"a stale other spelling", {"$_zt_$.rsp"}, true, {"$_ZT_$.RSP"}},
        {"several, and the exact name",
         {"$_zt_$.rsp", "$_Zt_$.Rsp", "$_ZT_$.RSP", "$_ZT_$.RSPX"},
         true,
         {"$_ZT_$.RSP", "$_ZT_$.RSPX"}},
        {"a link of another spelling: its target is never written", {"$_zt_$.rsp@"}, true, {"$_ZT_$.RSP"}},
        {"a read-only other spelling", {"$_zt_$.rsp+ro"}, false, {"$_zt_$.rsp"}},
        {"a directory of another spelling", {"$_zt_$.RSP/"}, false, {"$_zt_$.RSP"}},
        {"a read-only file of the name", {"$_ZT_$.RSP+ro"}, false, {"$_ZT_$.RSP"}},
    };
    support::write_file("victim", "victim");
    for (const Row& r : rows) {
        ASSERT_EQ(0, mkdir("cwd", 0755));
        ASSERT_EQ(0, chdir("cwd"));
        for (std::string f : r.files) {
            if (f.back() == '/') {
                f.pop_back();
                ASSERT_EQ(0, mkdir(f.c_str(), 0755));
            } else if (f.back() == '@') {
                f.pop_back();
                ASSERT_EQ(0, symlink("../victim", f.c_str()));
            } else if (f.size() > 3 && f.compare(f.size() - 3, 3, "+ro") == 0) {
                f.resize(f.size() - 3);
                support::write_file(f, "old", 0444);
            } else {
                support::write_file(f, "old");
            }
        }
        const int fd = create("$_ZT_$.RSP");
        EXPECT_EQ(r.made, fd >= 0) << r.what;
        if (fd >= 0) {
            EXPECT_TRUE(dos::write_file(fd, "new", 3));
            EXPECT_TRUE(finish(fd));
            EXPECT_EQ("new", support::read_file("$_ZT_$.RSP")) << r.what;
        }
        EXPECT_EQ(r.left, names_here()) << r.what;
        ASSERT_EQ(0, chdir(".."));
        support::remove_tree(root_ + "/cwd");
    }
    EXPECT_EQ("victim", support::read_file("victim"));
}

TEST_F(PosixServices, CreateResolvesTheDirectoryByTextAndRefusesWhatDosRefuses) {
    EXPECT_LT(create("sub\\New.Rsp"), 0);  // "sub" does not exist
    // "sub\.." is the current directory, by text, as on DOS.
    const int made = create("sub\\..\\New.Rsp");
    ASSERT_GE(made, 0);
    finish(made);
    EXPECT_TRUE(support::exists("New.Rsp"));

    support::write_file("RO.RSP", "keep", 0444);
    EXPECT_LT(create("ro.rsp"), 0);
    EXPECT_EQ("keep", support::read_file("RO.RSP"));
    ASSERT_EQ(0, mkdir("DIR.RSP", 0755));
    EXPECT_LT(create("dir.rsp"), 0);
}

TEST_F(PosixServices, CreateReplacesALinkAndNeverWritesItsTarget) {
    // Inside the scratch directory, so that the target is seen afterwards.
    ASSERT_EQ(0, mkdir("outside", 0755));
    support::write_file("outside/victim", "victim");
    ASSERT_EQ(0, mkdir("cwd", 0755));
    ASSERT_EQ(0, chdir("cwd"));
    ASSERT_EQ(0, symlink("../outside/victim", "$_ZT_$.RSP"));
    const int fd = create("$_ZT_$.RSP");
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(dos::write_file(fd, "new", 3));
    EXPECT_TRUE(finish(fd));
    struct stat st;
    ASSERT_EQ(0, lstat("$_ZT_$.RSP", &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ("new", support::read_file("$_ZT_$.RSP"));
    EXPECT_EQ("victim", support::read_file("../outside/victim"));
    ASSERT_EQ(0, chdir(".."));
}

TEST_F(PosixServices, DirectoriesCannotBeOpenedOrRunAsPrograms) {
    ASSERT_EQ(0, mkdir("ZLIB.EXE", 0755));
    EXPECT_LT(dos::open_read("zlib.exe"), 0);
    EXPECT_EQ(dos::Answer::NO, dos::program_present("ZLIB.EXE"));
    support::write_file("LIB.EXE", "", 0444);
    EXPECT_EQ(dos::Answer::YES, dos::program_present("lib.exe"));
}

// The probe's open with no descriptor left, in a process of its own: 0
// when the system could not answer it and the failure's line names the
// file and the reason.
int open_without_descriptors(const char* path, const char* expected) {
    const int lowest = dup(0);
    const rlim_t most = static_cast<rlim_t>(lowest);
    struct rlimit limit {};
    limit.rlim_cur = most;
    limit.rlim_max = most;
    if (lowest < 0 || close(lowest) != 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) return 3;
    if (dos::open_read(path) != dos::HANDLE_FAILED) return 4;
    return std::string(dos::failure_reason()) == expected ? 0 : 5;
}

// 0 when the open was refused, as for a file that cannot be opened, not
// failed.
int open_refused_quietly(const char* path) {
    const int fd = dos::open_read(path);
    if (fd >= 0) return 4;
    return fd == -1 ? 0 : 5;
}

// An open refused for want of descriptors is a failure of the run, not a
// file that cannot be opened (the librarian's probe would read it as
// absent); a socket, which cannot be opened, is no failure.
TEST_F(PosixServices, AnOpenWithoutDescriptorsIsAFailureNotAnAbsence) {
    support::write_file("ZLIB.EXE", "");
    EXPECT_EXIT(_exit(open_without_descriptors("ZLIB.EXE", "can't open ZLIB.EXE: Too many open files")),
                testing::ExitedWithCode(0), "");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = root_ + "/LIB.EXE";
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
    EXPECT_EXIT(_exit(open_refused_quietly("LIB.EXE")), testing::ExitedWithCode(0), "");
    close(listener);
}

TEST_F(PosixServices, DeleteFindsTheNameCaseBlindAndOnlyTheFileCreated) {
    support::write_file("$_ms_$.rsp", "");
    dos::FileIdentity identity{};
    const int fd = create("$_MS_$.RSP", &identity);
    ASSERT_GE(fd, 0);
    finish(fd);
    dos::delete_created_file("$_MS_$.RSP", identity);
    EXPECT_FALSE(support::exists("$_ms_$.rsp"));
    dos::delete_created_file("$_MS_$.RSP", identity);  // already gone: nothing happens

    // Another file put under the name since stays.
    const int again = create("$_MS_$.RSP", &identity);
    ASSERT_GE(again, 0);
    finish(again);
    ASSERT_EQ(0, rename("$_MS_$.RSP", "MOVED.RSP"));
    support::write_file("$_MS_$.RSP", "another run's");
    dos::delete_created_file("$_MS_$.RSP", identity);
    EXPECT_EQ("another run's", support::read_file("$_MS_$.RSP"));
    EXPECT_TRUE(support::exists("MOVED.RSP"));
}

TEST_F(PosixServices, SearchReportsNamesAsTheDirectoryHoldsThem) {
    ASSERT_EQ(0, mkdir("Sub", 0755));
    support::write_file("Sub/c.Obj", "");
    dos::FindRecord record;
    ASSERT_EQ(dos::Answer::YES, dos::find_first("SUB\\*.OBJ", dos::FIND_ALL, &record));
    EXPECT_STREQ("c.Obj", record.name);
    EXPECT_EQ(dos::Answer::NO, dos::find_next(&record));
    dos::find_end(&record);
    // A missing directory is no match; one that exists but is no
    // directory, as the spec's own or on the way to it, is told.
    const struct {
        const char* spec;
        bool unreadable;
    } failing[] = {
        {"NOSUCH\\*.*", false},
        {"SUB\\NOSUCH\\DEEP\\*.*", false},
        {"SUB\\C.OBJ\\*.*", true},
        {"SUB\\C.OBJ\\DEEP\\*.*", true},
    };
    for (const auto& f : failing) {
        EXPECT_EQ(dos::Answer::NO, dos::find_first(f.spec, dos::FIND_ALL, &record)) << f.spec;
        EXPECT_EQ(f.unreadable, dos::find_unreadable(&record)) << f.spec;
        dos::find_end(&record);
    }
    ASSERT_EQ(dos::Answer::YES, dos::find_first("SUB\\*.*", dos::FIND_ALL, &record));
    while (dos::find_next(&record) == dos::Answer::YES) {
    }
    EXPECT_FALSE(dos::find_unreadable(&record));
    dos::find_end(&record);
}

std::vector<std::string> search(const std::string& spec) {
    std::vector<std::string> out;
    dos::FindRecord record;
    for (dos::Answer found = dos::find_first(spec.c_str(), dos::FIND_ALL, &record); found == dos::Answer::YES;
         found = dos::find_next(&record)) {
        out.push_back(record.name);
    }
    dos::find_end(&record);
    std::sort(out.begin(), out.end());
    return out;
}

// A listing holds a name of up to 12 bytes with a dot, 11 without, in its
// entry and keeps a longer one apart: names on both sides of that line,
// and twins across it, come whole and in order, and the case-blind
// lookups find them.
TEST_F(PosixServices, NamesOfEveryLengthComeWholeAndInOrder) {
    const std::vector<std::string> names = {
        "A",
        "ABCDEFGH.OBJ",    // 12 bytes with a dot: held
        "ABCDEFGHI.OB",    // 12
        "ABCDEFGHIJK",     // 11 without a dot: held
        "abcdefghijk.",    // its twin with a dot at the end: held
        "ABCDEFGHIJKL",    // 12 without a dot: kept apart
        "abcdefghijkl.",   // its twin, 13: kept apart
        "abcdefghi.obj",   // 13
        "ABCDEFGHIJ.OBJ",  // 14
        "abcdefghij.obj",  // its twin
        "..a",
        ".A.",  // a dot first
        "a-much-longer-name-than-DOS-would-give.obj",
        std::string(255, 'z'),  // the longest a host name may be
    };
    std::vector<std::string> all = names;
    // More long names than one read of the directory brings, and than the
    // listing's first block of names holds: each must outlast the buffer
    // it came in, and the block's growth.
    char numbered[64];
    for (int i = 0; i < 1800; ++i) {
        snprintf(numbered, sizeof numbered, "long-name-of-a-host-file-number-%04d.object", i);
        all.emplace_back(numbered);
    }
    for (const std::string& n : all) support::write_file(n, "");
    std::vector<std::string> expected = all;
    expected.emplace_back(".");
    expected.emplace_back("..");
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return dos::compare_order(a.c_str(), b.c_str()) < 0;
    });
    std::vector<std::string> got;
    dos::FindRecord record;
    // Each name taken by the length the search hands out with it.
    for (dos::Answer found = dos::find_first("*.*", dos::FIND_ALL, &record); found == dos::Answer::YES;
         found = dos::find_next(&record))
        got.emplace_back(record.name, dos::found_length(record));
    dos::find_end(&record);
    EXPECT_EQ(expected, got);
    for (const char* lookup :
         {"ABCDEFGHI.OBJ", "Abcdefghij.Obj", "abcdefghijk", "abcdefghijkl",
          "A-MUCH-LONGER-NAME-THAN-DOS-WOULD-GIVE.OBJ", "LONG-NAME-OF-A-HOST-FILE-NUMBER-1799.OBJECT"}) {
        unsigned char attributes = 0;
        EXPECT_EQ(dos::Answer::YES, dos::get_attributes(lookup, &attributes)) << lookup;
    }
}

// The root directory of a DOS drive has no "." and ".." entries; the host's
// root, which stands for it, lists them.
TEST_F(PosixServices, ARootDirectorySearchListsNoDotEntries) {
    std::vector<std::string> expected;
    DIR* d = opendir("/");
    ASSERT_NE(nullptr, d);
    while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") expected.push_back(n);
    }
    closedir(d);
    std::sort(expected.begin(), expected.end());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, search("\\*.*"));
    EXPECT_EQ(expected, search("C:\\..\\*.*"));
    EXPECT_EQ(std::vector<std::string>{}, search("\\."));
    EXPECT_EQ(std::vector<std::string>{}, search("\\.."));
    ASSERT_EQ(0, chdir("/"));
    EXPECT_EQ(expected, search("*.*"));
    ASSERT_EQ(0, chdir(root_.c_str()));
    ASSERT_EQ(0, mkdir("Sub", 0755));
    EXPECT_EQ((std::vector<std::string>{".", ".."}), search("SUB\\*.*"));
}

TEST_F(PosixServices, SearchMaskWithoutTheDirectoryBitLeavesDirectoriesOut) {
    ASSERT_EQ(0, mkdir("D.OBJ", 0755));
    support::write_file("F.OBJ", "");
    dos::FindRecord record;
    ASSERT_EQ(dos::Answer::YES, dos::find_first("*.OBJ", dos::FIND_FILES, &record));
    EXPECT_STREQ("F.OBJ", record.name);
    EXPECT_EQ(dos::Answer::NO, dos::find_next(&record));
    dos::find_end(&record);
}

TEST_F(PosixServices, EnvironmentNamesMatchExactly) {
    setenv("OBLIST_TEST_VAR", "x", 1);
    EXPECT_STREQ("x", dos::get_env("OBLIST_TEST_VAR"));
    EXPECT_EQ(nullptr, dos::get_env("oblist_test_var"));
    unsetenv("OBLIST_TEST_VAR");
}

TEST_F(PosixServices, FreeMemoryIsAMultipleOfSixteen) {
    EXPECT_EQ(0u, dos::free_memory() % 16);
}

std::vector<std::string> split_words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// What a DOS kernel returned for each pattern: the directory search of the
// POSIX backend must return the same entries.
TEST(DosFindReference, TheSearchAgreesWithADosKernelOnEveryRow) {
    const std::string root = support::make_scratch("find");
    const std::string dir = root + "/D";
    ASSERT_EQ(0, mkdir(dir.c_str(), 0755));
    for (const char* f : {"A.B", "A.OBJ", "AB.OBJ", "ABC.OBJ", "B.OBJ", "C.LIB", "LONGNAME.OBJ", "NOEXT",
                          "Q1.OBJ", "QVMZTC.LIB", "README.TXT", "X.O", "X.OB", "X.OBJ"}) {
        support::write_file(dir + "/" + f, "");
    }
    ASSERT_EQ(0, mkdir((dir + "/SUB.OBJ").c_str(), 0755));
    ASSERT_EQ(0, mkdir((dir + "/SUBDIR").c_str(), 0755));
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    ASSERT_EQ(0, chdir(dir.c_str()));

    std::ifstream table(DOS_FIND_REFERENCE);
    ASSERT_TRUE(table.good());
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::string::size_type tab = line.find('\t');
        ASSERT_NE(std::string::npos, tab) << line;
        std::string pattern = line.substr(0, tab);
        // The kernel's table names the directory from the root of its drive.
        if (pattern.compare(0, 3, "\\D\\") == 0) pattern = dir + pattern.substr(2);
        EXPECT_EQ(split_words(line.substr(tab + 1)), search(pattern)) << pattern;
        ++rows;
    }
    EXPECT_EQ(41, rows);
    ASSERT_EQ(0, chdir(saved));
    support::remove_tree(root);
}

}  // namespace
