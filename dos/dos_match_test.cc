#include "dos/dos_match.h"

#include <gtest/gtest.h>

namespace {

bool matches(const char* pattern, const char* name) {
    return dos::pattern_matches(dos::prepare_pattern(pattern), name, text::length(name));
}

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
        {"*.OBJ", "obj", false},
        {"*.OBJ", "x.objx", false},
        {"*.OBJ", "x.ob", false},
        {"*X.OBJ", "yy.Obj", true},  // after '*' the base is not compared
        {"*.O", "..", false},
        {"*.O", "a..o", true},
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
    for (const Row& r : rows) EXPECT_EQ(r.matches, matches(r.pattern, r.name)) << r.pattern << " " << r.name;
}

}  // namespace
