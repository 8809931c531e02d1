// The DOS start-up's splitting of the command tail, run on the host.
#include "dos/msdos/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& tail) {
    static char program[] = "OBLIST";
    msdos::CommandLine line;
    const int count =
        msdos::split_command_tail(tail.data(), static_cast<unsigned>(tail.size()), program, line);
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) out.emplace_back(line.arguments[i]);
    EXPECT_EQ(nullptr, line.arguments[count]);
    return out;
}

TEST(SplitCommandTail, BlanksTabsQuotesAndStackSettings) {
    struct Row {
        std::string tail;
        std::vector<std::string> arguments;
    };
    const Row rows[] = {
        {"", {}},
        {" qvmzt~ zt c y\r", {"qvmzt~", "zt", "c", "y"}},
        {"\ta\t\tb  ", {"a", "b"}},
        {" \"\" zt", {"", "zt"}},
        {" \"a b\" 'c \"d' e", {"a b", "c \"d", "e"}},
        {" \"open quote", {"open quote"}},
        {" \"ab\"cd", {"ab", "cd"}},
        {" a\"b\"", {"a\"b\""}},
        {" =4096 a", {"a"}},
        {" \"=x\" =", {"=x"}},
        {" a\rb c", {"a"}},
        {" ''", {""}},
    };
    for (const Row& r : rows) EXPECT_EQ(r.arguments, split(r.tail)) << r.tail;
}

TEST(SplitCommandTail, UsesAt127BytesAndHoldsEveryArgumentTheyCarry) {
    std::string tail;
    for (int i = 0; i < 64; ++i) tail += "a ";
    tail += "beyond";  // past byte 127
    const std::vector<std::string> got = split(tail);
    EXPECT_EQ(64u, got.size());
    // 63 empty quoted arguments and an open quote: 64 again.
    EXPECT_EQ(std::vector<std::string>(64, ""), split(std::string(127, '"')));
    EXPECT_EQ(std::vector<std::string>(63, ""), split(" " + std::string(126, '"')));
    std::string full(127, 'x');
    EXPECT_EQ(std::vector<std::string>{full}, split(full + "yyy"));
}

}  // namespace
