#include "select/path_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> elements(const char* value, bool colon_ends) {
    std::vector<std::string> out;
    ListWalk walk = list_walk(value, colon_ends);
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

}  // namespace
