#include "launch/launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandTail, JoinsTheArgumentsWithBlanks) {
    const char* const argv[] = {"ZLIB.EXE", "@", "$_ZT_$.RSP", nullptr};
    dos::CommandTail tail;
    ASSERT_TRUE(build_command_tail(argv, tail));
    EXPECT_EQ(12, tail.length);
    EXPECT_EQ(std::string("@ $_ZT_$.RSP\r"), std::string(tail.text, 13));
}

TEST(CommandTail, HoldsAtMost127Characters) {
    const std::string fits(125, 'x');      // "@ " and 125: 127
    const std::string too_long(126, 'x');  // 128
    dos::CommandTail tail;
    const char* const ok[] = {"P", "@", fits.c_str(), nullptr};
    ASSERT_TRUE(build_command_tail(ok, tail));
    EXPECT_EQ(127, tail.length);
    EXPECT_EQ('\r', tail.text[127]);
    const char* const bad[] = {"P", "@", too_long.c_str(), nullptr};
    EXPECT_FALSE(build_command_tail(bad, tail));
    // The blank that would be the 128th character fails it too.
    const std::string exact(127, 'y');
    const char* const blank[] = {"P", exact.c_str(), "", nullptr};
    EXPECT_FALSE(build_command_tail(blank, tail));
}

TEST(CommandTail, EmptyAndEndingInCarriageReturn) {
    dos::CommandTail tail;
    const char* const none[] = {"P", nullptr};
    ASSERT_TRUE(build_command_tail(none, tail));
    EXPECT_EQ(0, tail.length);
    EXPECT_EQ('\r', tail.text[0]);
    const char* const cr[] = {"P", "a\r", nullptr};
    ASSERT_TRUE(build_command_tail(cr, tail));
    EXPECT_EQ(2, tail.length);
    EXPECT_EQ(std::string("a\r"), std::string(tail.text, 2));
}

std::vector<std::string> program_paths(const char* value, const char* program) {
    std::vector<std::string> out;
    text::DirWalk walk =
        text::dir_walk(value, dos::list_rule(text::EmptyElement::CURRENT, dos::RUN_ELEMENT_CUT));
    ProgramPath path;
    while (text::next_dir_path(walk, program, path.text, sizeof path.text)) out.push_back(path.text);
    return out;
}

// The search's rule on this host: whole elements, a path too long skipped.
TEST(ProgramPaths, UseWholeElementsWithThePlatformCut) {
    const std::string long_dir(300, 'd');
    EXPECT_EQ(std::vector<std::string>{long_dir + "\\LIB.EXE"}, program_paths(long_dir.c_str(), "LIB.EXE"));
    // An element too long for a path is skipped, not cut.
    const std::string too_long(dos::PATH_CAPACITY - 7, 'd');
    const std::string value = too_long + ";B";
    EXPECT_EQ(std::vector<std::string>{"B\\LIB.EXE"}, program_paths(value.c_str(), "LIB.EXE"));
}

}  // namespace
