#include "dos/dos_match.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "tests/support/files.h"

namespace {

TEST(NameMatches, FieldRulesOnHostNames) {
    struct Row {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Row rows[] = {
        {"*.OBJ", "verylongname.obj", true},
        {"*.OBJ", "a.b.obj", true},
        {"*.OBJ", "a.obj.bak", false},
        {"*.B", "a.b.b", true},
        {"A.B.*", "a.b.c", true},
        {"*.OBJ", ".obj", true},
        {"*", ".bashrc", false},
        {"*.*", ".bashrc", true},
        {"????????.OBJ", "NINECHARS.OBJ", false},
        {"*.OBJECT", "x.object", true},
        {"*.OB", "x.obj", false},
        {"A?", "A", true},
        {"A?", "ABC", false},
        {"?", "", true},
        {"", "", true},
        {"", "A", false},
        {"*.?", ".", true},
        {".", ".", true},
        {"..", "..", true},
        {".", "..", false},
        {"\xe4*", "\xe4x", true},
        {"\xe4*", "\xc4x", false},  // only ASCII letters fold
        {"a", "A", true},
        {"[a]", "a", false},
        // A field longer than 8.3: the pattern as given, and its 8.3 cut.
        {"X.OBJXYZ", "X.OBJ", true},
        {"X.OBJXYZ", "x.objxyz", true},
        {"X.OBJXYZ", "X.OBJX", false},
        {"LONGNAMEXYZ.OBJ", "LONGNAME.OBJ", true},
        {"LONGNAMEXYZ.OBJ", "longnamexyz.obj", true},
        {"LONGNAMEXYZ.OBJ", "LONGNAMEX.OBJ", false},
        {"LONGNAMEX*.OBJ", "LONGNAME.OBJ", true},
        {"LONGNAMEX*.OBJ", "LONGNAMEXYZ.OBJ", true},
        {"LONGNAMEXYZ", "LONGNAME", true},
        {"LONGNAMEXYZ.", "LONGNAME", true},
        {"*.OBJXYZ", "A.OBJ", true},
        {"*.OBJXYZ", "A.OB", false},
        {"????????X.OBJ", "ABCDEFGH.OBJ", true},
        // More than one dot: only names with more than one dot, both split
        // at the last dot.
        {"*.*.*", "A.OBJ", false},
        {"*.*.*", "NOEXT", false},
        {"*.*.*", ".", false},
        {"*.*.*", "..", false},
        {"*.*.*", "my.lib.obj", true},
        {"*.LIB.OBJ", "my.lib.obj", true},
        {"*.LIB.OBJ", "LIB.OBJ", false},
        {"*.OBJ.", "A.OBJ", false},
        {"A.OBJ.", "A.OBJ", false},
        {"NOEXT..", "NOEXT", false},
        {"...", "..", false},
        {"A.LONGNAMEXYZ.OBJ", "A.LONGNAME.OBJ", false},  // no cut
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.matches, dos::name_matches(r.pattern, r.name)) << r.pattern << " " << r.name;
}

std::vector<std::string> split_words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::vector<std::string> search(const std::string& spec) {
    std::vector<std::string> out;
    dos::FindRecord record;
    for (bool found = dos::find_first(spec.c_str(), dos::FIND_ALL, &record); found;
         found = dos::find_next(&record)) {
        out.push_back(record.name);
    }
    dos::find_end(&record);
    std::sort(out.begin(), out.end());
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
