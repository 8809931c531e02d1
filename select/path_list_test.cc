#include "select/path_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> elements(const char* value, bool colon_ends, bool quotes = false) {
    std::vector<std::string> out;
    ListWalk walk = list_walk(value, colon_ends, quotes);
    const char* start;
    text::Size count;
    while (next_element(walk, &start, &count)) out.emplace_back(start, count);
    return out;
}

struct Row {
    const char* value;
    bool colon_ends;
    std::vector<std::string> expected;
};

TEST(ListWalk, YieldsEveryElementThatASeparatorEnds) {
    const Row rows[] = {
        {"", false, {}},
        {"C:\\TOOLS", false, {"C:\\TOOLS"}},
        {"C:\\TOOLS\\;D:\\BIN", false, {"C:\\TOOLS\\", "D:\\BIN"}},
        {";C:\\TOOLS", false, {"", "C:\\TOOLS"}},
        {"C:\\TOOLS;;D:\\BIN;", false, {"C:\\TOOLS", "", "D:\\BIN"}},
        {";", false, {""}},
        {";;", false, {"", ""}},
        {"C:", false, {"C:"}},
        {"/usr/bin:/bin", false, {"/usr/bin:/bin"}},
        // With the POSIX rule a ':' ends an element too, but not a drive colon.
        {"/usr/bin:/bin", true, {"/usr/bin", "/bin"}},
        {"C:\\TOOLS;D:\\BIN", true, {"C:\\TOOLS", "D:\\BIN"}},
        {"C:\\TOOLS:D:\\BIN", true, {"C:\\TOOLS", "D:\\BIN"}},
        {"C:", true, {"C:"}},
        {"::", true, {"", ""}},
        {"/a:", true, {"/a"}},
        {"ab:c", true, {"ab", "c"}},
        {"1:x", true, {"1", "x"}},
        {"/x/c:y", true, {"/x/c", "y"}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.expected, elements(r.value, r.colon_ends)) << r.value << " colon " << r.colon_ends;
    }
}

// The command interpreter's reading (the Windows build): a quoted element
// is the path inside its quotes, a ';' in quotes ends nothing; quotes
// elsewhere stay.  Without the rule quotes are plain characters.
TEST(ListWalk, QuotedElementsAsTheCommandInterpreterReadsThem) {
    const Row rows[] = {
        {"\"C:\\MY TOOLS\";C:\\BIN", false, {"C:\\MY TOOLS", "C:\\BIN"}},
        {"C:\\BIN;\"C:\\MY TOOLS\"", false, {"C:\\BIN", "C:\\MY TOOLS"}},
        {"\"C:\\SEMI;DIR\";C:\\BIN", false, {"C:\\SEMI;DIR", "C:\\BIN"}},
        {"\"C:\\TOOLS\\\";D:\\", false, {"C:\\TOOLS\\", "D:\\"}},
        {"\"C:\\OPEN", false, {"C:\\OPEN"}},
        {"\"C:\\OPEN;D:\\BIN", false, {"C:\\OPEN;D:\\BIN"}},
        {"C:\\\"MY TOOLS\";D:\\", false, {"C:\\\"MY TOOLS\"", "D:\\"}},
        {"\"C:\\A\"\" B\";D:\\", false, {"C:\\A\"\" B", "D:\\"}},
        {"\"\";D:\\", false, {"", "D:\\"}},
        {"\"", false, {""}},
        {"\"C:\\X\":\"D:\\Y\"", true, {"C:\\X", "D:\\Y"}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.expected, elements(r.value, r.colon_ends, true)) << r.value;
    }
    // Without the rule, a quote is an element's own character.
    EXPECT_EQ((std::vector<std::string>{"\"C:\\SEMI", "DIR\"", "C:\\BIN"}),
              elements("\"C:\\SEMI;DIR\";C:\\BIN", false, false));
}

}  // namespace
