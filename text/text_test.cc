#include "text/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

TEST(FormatSigned, WritesSignAndDigitsOnly) {
    struct Row {
        long value;
        const char* text;
    };
    const Row rows[] = {{0, "0"}, {1, "1"}, {-1, "-1"}, {251, "251"}, {265, "265"}, {-32768, "-32768"}};
    for (const Row& r : rows) {
        char out[32];
        ASSERT_TRUE(text::format_signed(r.value, out, sizeof out));
        EXPECT_STREQ(r.text, out);
    }
    char out[32];
    ASSERT_TRUE(text::format_signed(LONG_MIN, out, sizeof out));
    EXPECT_EQ(std::to_string(LONG_MIN), out);
}

TEST(FormatUnsigned, RefusesWhatDoesNotFitAndWritesNothingPast) {
    char out[10];
    std::memset(out, 'x', sizeof out);
    EXPECT_TRUE(text::format_unsigned(1048560, out, 8));  // seven digits and the terminator
    EXPECT_STREQ("1048560", out);
    std::memset(out, 'x', sizeof out);
    EXPECT_FALSE(text::format_unsigned(10000000, out, 8));
    EXPECT_EQ('\0', out[0]);
    EXPECT_EQ('x', out[8]);
    EXPECT_FALSE(text::format_signed(-5, out, 2));
    EXPECT_EQ('\0', out[0]);
}

TEST(Builder, StopsAtItsCapacityAndStaysTerminated) {
    char storage[8];
    std::memset(storage, 'x', sizeof storage);
    char guard = 'g';
    text::Builder b = text::builder(storage, 6);
    text::append(b, "abc");
    EXPECT_FALSE(b.overflow);
    text::append(b, "defgh");
    EXPECT_TRUE(b.overflow);
    EXPECT_STREQ("abcde", storage);
    EXPECT_EQ('x', storage[6]);
    EXPECT_EQ('g', guard);
}

TEST(Upper, ChangesOnlyAsciiLetters) {
    char s[] = "az~AZ09\xe4\x7f/";
    text::upper_in_place(s);
    EXPECT_STREQ("AZ~AZ09\xe4\x7f/", s);
}

}  // namespace
