#include "select/select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lookup's walk skips a repeated element, and an element that differs
// from an earlier one only by a trailing backslash (the same candidate).
TEST(DirCandidates, TheLookupTriesEachElementOnce) {
    struct Row {
        const char* value;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"A;B;A;B;A", {"A\\X.LIB", "B\\X.LIB"}},
        {"C:\\LIB;C:\\LIB\\;c:\\lib", {"C:\\LIB\\X.LIB", "c:\\lib\\X.LIB"}},
        {";\\;;", {"\\X.LIB"}},
        {"A;AB;A\\B;AB", {"A\\X.LIB", "AB\\X.LIB", "A\\B\\X.LIB"}},
    };
    for (const Row& r : rows) {
        std::vector<std::string> got;
        CandidateWalk walk = candidate_walk(r.value);
        PathBuffer buffer;
        while (next_new_candidate(walk, "X.LIB", buffer)) got.push_back(buffer.text);
        EXPECT_EQ(r.expected, got) << r.value;
    }
}

// Past the distinct elements it remembers, the walk tries a repeat again:
// it never gives fewer candidates than there are distinct elements.
TEST(DirCandidates, ManyDistinctElementsAreAllTried) {
    std::string value;
    for (int i = 0; i < TRIED_MAX + 8; ++i) value += "D" + std::to_string(i) + ";";
    value += "D0;D" + std::to_string(TRIED_MAX + 1);
    CandidateWalk walk = candidate_walk(value.c_str());
    PathBuffer buffer;
    std::vector<std::string> got;
    while (next_new_candidate(walk, "X.LIB", buffer)) got.push_back(buffer.text);
    ASSERT_EQ(static_cast<size_t>(TRIED_MAX + 9), got.size());
    EXPECT_EQ("D" + std::to_string(TRIED_MAX + 1) + "\\X.LIB", got.back());
}

}  // namespace
