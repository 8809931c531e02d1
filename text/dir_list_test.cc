#include "text/dir_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using text::EmptyElement;
using text::ListRule;
using text::Separators;
using text::WHOLE_ELEMENT;

constexpr ListRule DOS{Separators::SEMICOLON, false, EmptyElement::ROOT, WHOLE_ELEMENT};
constexpr ListRule DOS_COLON{Separators::SEMICOLON_COLON, false, EmptyElement::ROOT, WHOLE_ELEMENT};
constexpr ListRule QUOTED{Separators::SEMICOLON, true, EmptyElement::ROOT, WHOLE_ELEMENT};
constexpr ListRule QUOTED_COLON{Separators::SEMICOLON_COLON, true, EmptyElement::ROOT, WHOLE_ELEMENT};
constexpr ListRule POSIX{Separators::COLON, false, EmptyElement::DOT, WHOLE_ELEMENT};

ListRule with(ListRule rule, EmptyElement empty, text::Size cut = WHOLE_ELEMENT) {
    rule.empty = empty;
    rule.cut = cut;
    return rule;
}

std::vector<std::string> elements(const std::string& value, const ListRule& rule) {
    std::vector<std::string> out;
    text::DirWalk walk = text::dir_walk(value.c_str(), rule);
    const char* start;
    text::Size count;
    while (text::next_dir(walk, &start, &count)) out.emplace_back(start, count);
    EXPECT_FALSE(text::next_dir(walk, &start, &count)) << "a finished walk stays finished";
    return out;
}

std::vector<std::string> paths(const std::string& value, const ListRule& rule, const char* name,
                               text::Size capacity = 260) {
    std::vector<std::string> out;
    text::DirWalk walk = text::dir_walk(value.c_str(), rule);
    std::vector<char> buffer(capacity + 8, '#');
    while (text::next_dir_path(walk, name, buffer.data(), capacity)) {
        out.emplace_back(buffer.data());
        EXPECT_EQ('#', buffer[capacity]) << "written past the buffer";
    }
    return out;
}

struct ElementRow {
    const char* value;
    ListRule rule;
    std::vector<std::string> expected;
};

TEST(DirList, ElementsThatEachSeparatorRuleEnds) {
    const ElementRow rows[] = {
        {"", DOS, {}},
        {"C:\\TOOLS", DOS, {"C:\\TOOLS"}},
        {"C:\\TOOLS\\;D:\\BIN", DOS, {"C:\\TOOLS\\", "D:\\BIN"}},
        // An empty element that a separator ends counts; one the end ends does not.
        {";C:\\TOOLS", DOS, {"", "C:\\TOOLS"}},
        {"C:\\TOOLS;;D:\\BIN;", DOS, {"C:\\TOOLS", "", "D:\\BIN"}},
        {";", DOS, {""}},
        {";;", DOS, {"", ""}},
        {"C:", DOS, {"C:"}},
        {"/usr/bin:/bin", DOS, {"/usr/bin:/bin"}},
        // The DOS reading on POSIX: a ':' ends an element too, but not a drive colon.
        {"/usr/bin:/bin", DOS_COLON, {"/usr/bin", "/bin"}},
        {"C:\\TOOLS;D:\\BIN", DOS_COLON, {"C:\\TOOLS", "D:\\BIN"}},
        {"C:\\TOOLS:D:\\BIN", DOS_COLON, {"C:\\TOOLS", "D:\\BIN"}},
        {"C:", DOS_COLON, {"C:"}},
        {"::", DOS_COLON, {"", ""}},
        {"/a:", DOS_COLON, {"/a"}},
        {"ab:c", DOS_COLON, {"ab", "c"}},
        {"1:x", DOS_COLON, {"1", "x"}},
        {"/x/c:y", DOS_COLON, {"/x/c", "y"}},
        // A POSIX PATH: ':' alone, no drive, every element counts, the last too.
        {"/usr/bin:/bin", POSIX, {"/usr/bin", "/bin"}},
        {"a;b:c", POSIX, {"a;b", "c"}},
        {"C:x", POSIX, {"C", "x"}},
        {"", POSIX, {"."}},
        {":/bin:", POSIX, {".", "/bin", "."}},
        {"::", with(POSIX, EmptyElement::SKIPPED), {}},
        {";a;;b;", with(DOS, EmptyElement::SKIPPED), {"a", "b"}},
        {"a;;b", with(DOS, EmptyElement::CURRENT), {"a", "", "b"}},
        {"a;;b", with(DOS, EmptyElement::DOT), {"a", ".", "b"}},
        // The cut: an element is its first bytes; one cut to nothing is empty.
        {"abcdef;xy;;z", with(DOS, EmptyElement::ROOT, 3), {"abc", "xy", "", "z"}},
        {"abc;;d", with(DOS, EmptyElement::SKIPPED, 0), {}},
    };
    for (const ElementRow& r : rows) EXPECT_EQ(r.expected, elements(r.value, r.rule)) << r.value;
}

// The command interpreter's reading (the Windows build): a quoted element
// is the path inside its quotes, a ';' in quotes ends nothing; quotes
// elsewhere stay.  Without the rule quotes are plain characters.
TEST(DirList, QuotedElementsAsTheCommandInterpreterReadsThem) {
    const ElementRow rows[] = {
        {"\"C:\\MY TOOLS\";C:\\BIN", QUOTED, {"C:\\MY TOOLS", "C:\\BIN"}},
        {"C:\\BIN;\"C:\\MY TOOLS\"", QUOTED, {"C:\\BIN", "C:\\MY TOOLS"}},
        {"\"C:\\SEMI;DIR\";C:\\BIN", QUOTED, {"C:\\SEMI;DIR", "C:\\BIN"}},
        {"\"C:\\TOOLS\\\";D:\\", QUOTED, {"C:\\TOOLS\\", "D:\\"}},
        {"\"C:\\OPEN", QUOTED, {"C:\\OPEN"}},
        {"\"C:\\OPEN;D:\\BIN", QUOTED, {"C:\\OPEN;D:\\BIN"}},
        {"C:\\\"MY TOOLS\";D:\\", QUOTED, {"C:\\\"MY TOOLS\"", "D:\\"}},
        {"\"C:\\A\"\" B\";D:\\", QUOTED, {"C:\\A\"\" B", "D:\\"}},
        {"\"\";D:\\", QUOTED, {"", "D:\\"}},
        {"\"", QUOTED, {""}},
        {"\"\";D:\\", with(QUOTED, EmptyElement::SKIPPED), {"D:\\"}},
        {"\"C:\\X\":\"D:\\Y\"", QUOTED_COLON, {"C:\\X", "D:\\Y"}},
        {"\"C:\\SEMI;DIR\";C:\\BIN", DOS, {"\"C:\\SEMI", "DIR\"", "C:\\BIN"}},
    };
    for (const ElementRow& r : rows) EXPECT_EQ(r.expected, elements(r.value, r.rule)) << r.value;
}

struct PathRow {
    std::string value;
    ListRule rule;
    std::vector<std::string> expected;
};

// Each element joined with the name, as each search joins them: the DOS
// lookup (an empty element is the root), the DOS program search (an empty
// element is the current directory, elements cut to 66), a POSIX PATH.
TEST(DirList, PathsJoinEachElementWithTheName) {
    const ListRule PROGRAM = with(DOS, EmptyElement::CURRENT, 66);
    const std::string e66(66, 'e');
    const PathRow rows[] = {
        {"", DOS, {}},
        {"C:\\TOOLS", DOS, {"C:\\TOOLS\\ZLIB.EXE"}},
        {"C:\\TOOLS\\;D:\\BIN", DOS, {"C:\\TOOLS\\ZLIB.EXE", "D:\\BIN\\ZLIB.EXE"}},
        {";C:\\TOOLS", DOS, {"\\ZLIB.EXE", "C:\\TOOLS\\ZLIB.EXE"}},
        {"C:\\TOOLS;;D:\\BIN;", DOS, {"C:\\TOOLS\\ZLIB.EXE", "\\ZLIB.EXE", "D:\\BIN\\ZLIB.EXE"}},
        {"C:", DOS, {"C:\\ZLIB.EXE"}},
        {"C:\\BIN/", DOS, {"C:\\BIN/\\ZLIB.EXE"}},
        {" lower case ", DOS, {" lower case \\ZLIB.EXE"}},
        {"C:\\BIN\\;D:\\TOOLS", PROGRAM, {"C:\\BIN\\ZLIB.EXE", "D:\\TOOLS\\ZLIB.EXE"}},
        {";C:\\BIN", PROGRAM, {"ZLIB.EXE", "C:\\BIN\\ZLIB.EXE"}},
        {"C:\\BIN;;", PROGRAM, {"C:\\BIN\\ZLIB.EXE", "ZLIB.EXE"}},
        {"C:\\BIN;", PROGRAM, {"C:\\BIN\\ZLIB.EXE"}},
        {e66 + "xyz;B", PROGRAM, {e66 + "\\ZLIB.EXE", "B\\ZLIB.EXE"}},
        {std::string(65, 'e') + "\\xyz", PROGRAM, {std::string(65, 'e') + "\\ZLIB.EXE"}},
        {"/usr/bin:/opt/", POSIX, {"/usr/bin/ZLIB.EXE", "/opt//ZLIB.EXE"}},
        {":/bin:", POSIX, {"./ZLIB.EXE", "/bin/ZLIB.EXE", "./ZLIB.EXE"}},
    };
    for (const PathRow& r : rows) EXPECT_EQ(r.expected, paths(r.value, r.rule, "ZLIB.EXE")) << r.value;
    EXPECT_EQ(std::vector<std::string>{"LIBS\\SUB\\QVM.LIB"}, paths("LIBS", DOS, "SUB\\QVM.LIB"));
}

// A path that does not fit is passed over, never cut; the next is tried.
TEST(DirList, PathsThatDoNotFitArePassedOver) {
    constexpr text::Size capacity = 40;                // 39 bytes and the terminator
    const std::string longest(capacity - 1 - 9, 'd');  // with "\ZLIB.EXE" exactly full
    const std::string too_long(capacity - 9, 'd');
    const std::vector<std::string> got = paths(too_long + ";" + longest + ";X", DOS, "ZLIB.EXE", capacity);
    EXPECT_EQ((std::vector<std::string>{longest + "\\ZLIB.EXE", "X\\ZLIB.EXE"}), got);
    EXPECT_EQ(std::vector<std::string>{"./X"}, paths(std::string(capacity, 'd') + ":", POSIX, "X", capacity));
    char small[4];
    EXPECT_FALSE(text::join_dir(DOS, "AB", 2, "C", small, sizeof small));
    EXPECT_STREQ("AB\\", small);
}

}  // namespace
