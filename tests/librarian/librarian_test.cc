// The example librarian as a program: it builds real archives from a
// response file, finds DOS-form names as OBLIST's DOS layer does, and on
// any fault says why, ends with a non-zero status and leaves the library
// as it was.  Last, OBLIST itself runs it as ZLIB.EXE and LIB.EXE.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/process.h"

namespace {

const std::map<std::string, std::string> ENV = {{"PATH", "/usr/bin:/bin"}};

std::string run_ar(const std::string& dir, const std::vector<std::string>& args) {
    return support::run({.program = "/usr/bin/ar", .args = args, .dir = dir, .env = ENV}).out;
}

// The lines of `text` in sorted order (members come in directory order).
std::string sorted_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string::size_type at = 0; at < text.size();) {
        const std::string::size_type end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& l : lines) out += l;
    return out;
}

// What an object file of that name holds in the tests: the header of an
// ELF relocatable file (little-endian, or big-endian for a name that
// begins with BIG), then `tag`.  A name that begins with JUNK holds text
// alone, one that begins with EXEC the header of an ELF executable.
std::string file_bytes(const std::string& name, const std::string& tag) {
    if (name.rfind("JUNK", 0) == 0) return tag + "\n";
    std::string header(64, '\0');
    header.replace(0, 7,
                   "\x7f"
                   "ELF\x02\x01\x01");
    const bool big = name.rfind("BIG", 0) == 0;
    const char type = name.rfind("EXEC", 0) == 0 ? '\x02' : '\x01';
    header[5] = big ? '\x02' : '\x01';
    header[big ? 17 : 16] = type;
    return header + tag + "\n";
}

// An archive of the given members, each holding `tag`.
void make_archive(const std::string& dir, const std::string& library, const std::vector<std::string>& members,
                  const std::string& tag) {
    const std::string stage = dir + "/.stage";
    mkdir(stage.c_str(), 0755);
    std::vector<std::string> args{"rcs", dir + "/" + library};
    for (const auto& m : members) {
        support::write_file(stage + "/" + m, tag + "\n");
        args.push_back(stage + "/" + m);
    }
    support::run({.program = "/usr/bin/ar", .args = args, .dir = dir, .env = ENV});
    support::remove_tree(stage);
}

// A row names what it checks; every field it leaves out keeps the default
// written here.
struct Case {
    const char* name = "";
    const char* files = "";  // object files (file_bytes of "new"), see support::parse_fixture
    // An archive made beforehand ("NAME:A.OBJ,B.OBJ"), or "".
    const char* library = "";
    bool read_only_library = false;
    const char* rsp_name = nullptr;  // the response file on disk, nullptr: none
    const char* rsp = "";            // its text
    std::vector<std::string> args{};
    std::map<std::string, std::string> env{};  // added to PATH
    int status = 0;
    const char* says = "";           // part of standard error ("" when it must be empty)
    const char* archive = "";        // the library on disk afterwards, host path
    const char* members = nullptr;   // `ar t` afterwards; nullptr: unchanged bytes
    const char* contents = nullptr;  // "A.OBJ=new B.OBJ=old": what the members hold
    const char* listing = nullptr;   // the listing file, host path, or nullptr
};

// A table laid out by hand, one case to a row.
// clang-format off
const Case CASES[] = {
    {.name = "zt_new", .files = "A.OBJ B.OBJ", .rsp_name = "$_ZT_$.RSP",
     .rsp = "QVMZTC.LIB/B/C\r\n+A.OBJ &\r\n+B.OBJ &\r\n\r\nQVMZTC.LST;\r\n", .args = {"@", "$_ZT_$.RSP"},
     .archive = "QVMZTC.LIB", .members = "A.OBJ\nB.OBJ\n", .contents = "A.OBJ=new B.OBJ=new",
     .listing = "QVMZTC.LST"},
    {.name = "ms_new", .files = "A.OBJ B.OBJ LIBS/", .rsp_name = "$_MS_$.RSP",
     .rsp = "LIBS\\QVMS.LIB /NOI\r\nY\r\n+A.OBJ &\r\n+B.OBJ &\r\n\r\nLIBS\\QVMS.LST;\r\n",
     .args = {"@", "$_MS_$.RSP"}, .archive = "LIBS/QVMS.LIB", .members = "A.OBJ\nB.OBJ\n",
     .contents = "A.OBJ=new B.OBJ=new", .listing = "LIBS/QVMS.LST"},
    // Replaces A.OBJ, adds C.OBJ, keeps B.OBJ.
    {.name = "zt_update", .files = "A.OBJ C.OBJ", .library = "Q.LIB:A.OBJ,B.OBJ", .rsp_name = "$_ZT_$.RSP",
     .rsp = "Q.LIB/B\r\n-+A.OBJ &\r\n-+C.OBJ &\r\n\r\nQ.LST;\r\n", .args = {"@", "$_ZT_$.RSP"}, .archive = "Q.LIB",
     .members = "A.OBJ\nB.OBJ\nC.OBJ\n", .contents = "A.OBJ=new B.OBJ=old C.OBJ=new", .listing = "Q.LST"},
    {.name = "ms_update_no_listing", .files = "B.OBJ", .library = "Q.LIB:A.OBJ,B.OBJ", .rsp_name = "$_MS_$.RSP",
     .rsp = "Q.LIB /NOI\r\n-+B.OBJ &\r\n\r\n;\r\n", .args = {"@$_MS_$.RSP"}, .archive = "Q.LIB",
     .members = "A.OBJ\nB.OBJ\n", .contents = "A.OBJ=old B.OBJ=new"},
    // /C makes the library anew.
    {.name = "create_over_old", .files = "C.OBJ", .library = "Q.LIB:A.OBJ", .rsp_name = "$_ZT_$.RSP",
     .rsp = "Q.LIB/B/C\r\n+C.OBJ &\r\n\r\nQ.LST;\r\n", .args = {"@", "$_ZT_$.RSP"}, .archive = "Q.LIB",
     .members = "C.OBJ\n", .contents = "C.OBJ=new", .listing = "Q.LST"},
    // DOS names: case-blind, backslashes, the drive letter dropped; the
    // member is named as the directory holds the file.
    {.name = "dos_names", .files = "Sub/Mod.obj Sub/mod.OBJ", .rsp_name = "$_zt_$.rsp",
     .rsp = "c:sub\\demo.lib/B/C\r\n+SUB\\MOD.OBJ &\r\n\r\nsub\\DEMO.LST;\r\n", .args = {"@", "$_ZT_$.RSP"},
     .archive = "Sub/demo.lib", .members = "Mod.obj\n", .contents = "Mod.obj=new", .listing = "Sub/DEMO.LST"},
    {.name = "exact_spelling_wins", .files = "a.obj A.OBJ a.Obj", .rsp_name = "R",
     .rsp = "Q.LIB/B/C\r\n+a.Obj &\r\n\r\n;\r\n", .args = {"@", "R"}, .archive = "Q.LIB", .members = "a.Obj\n",
     .contents = "a.Obj=new"},
    {.name = "smallest_blind_match", .files = "a.obj A.OBJ", .rsp_name = "R",
     .rsp = "Q.LIB/B/C\r\n+a.Obj &\r\n\r\n;\r\n", .args = {"@", "r"}, .archive = "Q.LIB", .members = "A.OBJ\n",
     .contents = "A.OBJ=new"},

    // Faults: a message, a non-zero status, the library untouched.
    {.name = "usage", .library = "Q.LIB:A.OBJ", .args = {"$_ZT_$.RSP"}, .status = 1, .says = "usage:",
     .archive = "Q.LIB"},
    {.name = "no_response_file", .library = "Q.LIB:A.OBJ", .args = {"@", "$_ZT_$.RSP"}, .status = 1,
     .says = "can't read the response file $_ZT_$.RSP", .archive = "Q.LIB"},
    {.name = "malformed", .files = "A.OBJ", .library = "Q.LIB:A.OBJ", .rsp_name = "$_ZT_$.RSP",
     .rsp = "Q.LIB/B\r\n-+A.OBJ &\r\n-+B.OBJ\r\n\r\nQ.LST;\r\n", .args = {"@", "$_ZT_$.RSP"}, .status = 1,
     .says = "$_ZT_$.RSP line 3: an entry must end in \" &\"", .archive = "Q.LIB"},
    {.name = "object_missing", .files = "A.OBJ", .library = "Q.LIB:A.OBJ", .rsp_name = "$_ZT_$.RSP",
     .rsp = "Q.LIB/B\r\n-+A.OBJ &\r\n-+C.OBJ &\r\n\r\nQ.LST;\r\n", .args = {"@", "$_ZT_$.RSP"}, .status = 2,
     .says = "C.OBJ: object file not found", .archive = "Q.LIB"},
    {.name = "object_is_directory", .files = "A.OBJ", .library = "Q.LIB:A.OBJ", .rsp_name = "$_ZT_$.RSP",
     .rsp = "Q.LIB/B\r\n-+A.OBJ &\r\n-+.. &\r\n\r\nQ.LST;\r\n", .args = {"@", "$_ZT_$.RSP"}, .status = 2,
     .says = "..: not an object file", .archive = "Q.LIB"},
    {.name = "library_read_only", .files = "A.OBJ", .library = "Q.LIB:A.OBJ", .read_only_library = true,
     .rsp_name = "$_ZT_$.RSP", .rsp = "Q.LIB/B/C\r\n+A.OBJ &\r\n\r\nQ.LST;\r\n", .args = {"@", "$_ZT_$.RSP"},
     .status = 2, .says = "Q.LIB is read-only", .archive = "Q.LIB"},
    {.name = "library_missing", .files = "A.OBJ", .rsp_name = "$_ZT_$.RSP",
     .rsp = "Q.LIB/B\r\n-+A.OBJ &\r\n\r\nQ.LST;\r\n", .args = {"@", "$_ZT_$.RSP"}, .status = 2,
     .says = "Q.LIB not found (a new library needs /C)", .archive = "Q.LIB"},
    {.name = "library_dir_missing", .files = "A.OBJ", .rsp_name = "$_MS_$.RSP",
     .rsp = "NONE\\Q.LIB /NOI\r\nY\r\n+A.OBJ &\r\n\r\nQ.LST;\r\n", .args = {"@", "$_MS_$.RSP"}, .status = 2,
     .says = "no directory for the library NONE\\Q.LIB", .archive = "NONE/Q.LIB"},
    {.name = "not_an_object", .files = "A.OBJ JUNK.OBJ", .library = "Q.LIB:A.OBJ", .rsp_name = "$_ZT_$.RSP",
     .rsp = "Q.LIB/B\r\n-+A.OBJ &\r\n-+JUNK.OBJ &\r\n\r\nQ.LST;\r\n", .args = {"@", "$_ZT_$.RSP"}, .status = 2,
     .says = "JUNK.OBJ: not an object file (no ELF relocatable header); Q.LIB is unchanged", .archive = "Q.LIB"},
    {.name = "executable_not_object", .files = "EXEC.OBJ", .rsp_name = "$_MS_$.RSP",
     .rsp = "Q.LIB /NOI\r\nY\r\n+EXEC.OBJ &\r\n\r\n;\r\n", .args = {"@", "$_MS_$.RSP"}, .status = 2,
     .says = "EXEC.OBJ: not an object file", .archive = "Q.LIB"},
    {.name = "big_endian_object", .files = "BIG.OBJ", .rsp_name = "$_ZT_$.RSP",
     .rsp = "Q.LIB/B/C\r\n+BIG.OBJ &\r\n\r\n;\r\n", .args = {"@", "$_ZT_$.RSP"}, .archive = "Q.LIB",
     .members = "BIG.OBJ\n", .contents = "BIG.OBJ=new"},
    {.name = "listing_is_directory", .files = "A.OBJ Q.LST/", .library = "Q.LIB:A.OBJ", .rsp_name = "$_ZT_$.RSP",
     .rsp = "Q.LIB/B\r\n-+A.OBJ &\r\n\r\nQ.LST;\r\n", .args = {"@", "$_ZT_$.RSP"}, .status = 2,
     .says = "Q.LST is a directory", .archive = "Q.LIB"},
    {.name = "not_an_archive", .files = "A.OBJ JUNK.LIB", .rsp_name = "$_ZT_$.RSP",
     .rsp = "JUNK.LIB/B\r\n-+A.OBJ &\r\n\r\n;\r\n", .args = {"@", "$_ZT_$.RSP"}, .status = 3,
     .says = "the archiver failed; JUNK.LIB is unchanged", .archive = "JUNK.LIB"},
    {.name = "no_archiver", .files = "A.OBJ", .library = "Q.LIB:A.OBJ", .rsp_name = "$_ZT_$.RSP",
     .rsp = "Q.LIB/B\r\n-+A.OBJ &\r\n\r\n;\r\n", .args = {"@", "$_ZT_$.RSP"}, .env = {{"AR", "no-such-archiver"}},
     .status = 3, .says = "can't run no-such-archiver", .archive = "Q.LIB"},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Librarian : public ::testing::TestWithParam<Case> {};

TEST_P(Librarian, BuildsOrLeavesTheLibrary) {
    const Case& c = GetParam();
    const std::string dir = support::make_scratch(std::string("librarian_") + c.name);
    support::make_fixture(dir, c.files, [](const std::string&, const std::string&) {});
    // Object files hold "new", the members of an earlier library "old".
    for (const support::Entry& e : support::parse_fixture(c.files)) {
        if (!e.directory) {
            support::write_file(dir + "/" + e.name, file_bytes(e.name.substr(e.name.rfind('/') + 1), "new"));
        }
    }
    const std::string library(c.library);
    if (!library.empty()) {
        const std::string name = library.substr(0, library.find(':'));
        std::vector<std::string> members;
        for (std::string rest = library.substr(library.find(':') + 1); !rest.empty();) {
            const auto comma = rest.find(',');
            members.push_back(rest.substr(0, comma));
            rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
        }
        make_archive(dir, name, members, "old");
        if (c.read_only_library) chmod((dir + "/" + name).c_str(), 0444);
    }
    if (c.rsp_name != nullptr) support::write_file(dir + "/" + c.rsp_name, c.rsp);
    const std::string archive = dir + "/" + c.archive;
    const std::string before = support::exists(archive) ? support::read_file(archive) : "";
    const std::vector<std::string> entries_before = support::listing(dir);

    std::map<std::string, std::string> env = ENV;
    env.insert(c.env.begin(), c.env.end());
    const support::Result run =
        support::run({.program = LIBRARIAN_BINARY, .args = c.args, .dir = dir, .env = env});

    EXPECT_EQ(c.status, run.status) << run.err;
    if (*c.says == '\0') {
        EXPECT_EQ("", run.err);
    } else {
        EXPECT_NE(std::string::npos, run.err.find(c.says)) << run.err;
    }
    if (c.members == nullptr) {
        EXPECT_EQ(before, support::exists(archive) ? support::read_file(archive) : "");
        EXPECT_EQ(entries_before, support::listing(dir)) << "something was left behind";
    } else {
        EXPECT_EQ(c.members, run_ar(dir, {"t", archive}));
        std::string contents(c.contents);
        for (std::string::size_type at = 0; at < contents.size();) {
            std::string::size_type end = contents.find(' ', at);
            if (end == std::string::npos) end = contents.size();
            const std::string pair = contents.substr(at, end - at);
            const std::string member = pair.substr(0, pair.find('='));
            const std::string tag = pair.substr(pair.find('=') + 1);
            EXPECT_EQ(tag == "old" ? "old\n" : file_bytes(member, tag), run_ar(dir, {"p", archive, member}))
                << member;
            at = end + 1;
        }
        if (c.listing != nullptr) {
            EXPECT_EQ(c.members, support::read_file(dir + "/" + c.listing));
        }
    }
    if (c.read_only_library) chmod(archive.c_str(), 0644);
    support::remove_tree(dir);
}

INSTANTIATE_TEST_SUITE_P(Responses, Librarian, ::testing::ValuesIn(CASES),
                         [](const auto& p) { return std::string(p.param.name); });

// OBLIST runs the librarian as ZLIB.EXE or LIB.EXE, found along PATH, with
// the arguments "@" and the response name; the library is real afterwards
// and the response file gone.
struct Whole {
    const char* name = "";
    const char* program = "";  // the librarian's name along PATH
    std::vector<std::string> args{};
    int status = 0;
    const char* library = "";  // the library OBLIST names
};

const Whole WHOLE[] = {
    {.name = "zt",
     .program = "ZLIB.EXE",
     .args = {"demo~", "zt", "x", "y"},
     .status = 2,
     .library = "DEMOX.LIB"},
    {.name = "ms",
     .program = "LIB.EXE",
     .args = {"demo~", "ms", "x", "y"},
     .status = 0,
     .library = "DEMOX.LIB"},
};

void PrintTo(const Whole& w, std::ostream* os) {
    *os << w.name;
}

class UnderOblist : public ::testing::TestWithParam<Whole> {};

TEST_P(UnderOblist, BuildsTheLibrary) {
    const Whole& w = GetParam();
    const std::string dir = support::make_scratch(std::string("oblist_lib_") + w.name);
    mkdir((dir + "/bin").c_str(), 0755);
    mkdir((dir + "/work").c_str(), 0755);
    ASSERT_EQ(0, symlink(LIBRARIAN_BINARY, (dir + "/bin/" + w.program).c_str()));
    support::write_file(dir + "/work/A.OBJ", file_bytes("A.OBJ", "A"));
    support::write_file(dir + "/work/B.OBJ", file_bytes("B.OBJ", "B"));
    const std::map<std::string, std::string> env = {{"PATH", dir + "/bin:/usr/bin:/bin"}};
    const support::Result first =
        support::run({.program = OBLIST_BINARY, .args = w.args, .dir = dir + "/work", .env = env});
    EXPECT_EQ(w.status, first.status) << first.out;
    EXPECT_EQ("A.OBJ\nB.OBJ\n", sorted_lines(run_ar(dir, {"t", dir + "/work/" + w.library})));
    // Again, now with an existing library: every module is replaced.
    support::write_file(dir + "/work/B.OBJ", file_bytes("B.OBJ", "B2"));
    const support::Result second =
        support::run({.program = OBLIST_BINARY, .args = w.args, .dir = dir + "/work", .env = env});
    EXPECT_EQ(w.status, second.status) << second.out;
    EXPECT_EQ("A.OBJ\nB.OBJ\n", sorted_lines(run_ar(dir, {"t", dir + "/work/" + w.library})));
    EXPECT_EQ(file_bytes("B.OBJ", "B2"), run_ar(dir, {"p", dir + "/work/" + w.library, "B.OBJ"}));
    std::vector<std::string> left = support::listing(dir + "/work");
    EXPECT_EQ((std::vector<std::string>{"A.OBJ", "B.OBJ", "DEMOX.LIB", "DEMOX.LST"}), left);
    support::remove_tree(dir);
}

INSTANTIATE_TEST_SUITE_P(Librarians, UnderOblist, ::testing::ValuesIn(WHOLE),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
