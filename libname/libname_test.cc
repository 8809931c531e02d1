#include "libname/libname.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string prepared(const char* name, char replacement) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s", name);
    prepare_name_text(buffer, replacement);
    return buffer;
}

TEST(PrepareName, TildeSlashesExtensionUpperCase) {
    struct Row {
        const char* name;
        char replacement;
        const char* expected;
    };
    const Row rows[] = {
        {"qvmzt~", 'c', "QVMZTC"},
        {"~a~", 'x', "XAX"},
        {"qvm~zt", '\0', "QVM"},
        {"libs~qvm", '/', "LIBS\\QVM"},
        {"qvm~x", '.', "QVM"},
        {"q~m~", '~', "Q~M~"},
        {"c:/libs/qvm.lib", 'c', "C:\\LIBS\\QVM"},
        {"..\\qvm", 'c', "..\\QVM"},
        {"a.b.c", 'c', "A.B"},
        {"qvm.", 'c', "QVM"},
        {".qvm", 'c', ""},
        {"dir.x\\qvm", 'c', "DIR.X\\QVM"},
        {"dir.x/qvm", 'c', "DIR.X\\QVM"},
        {"q~", '.', "Q"},
        {"q~m", 'a', "QAM"},
        {"\xe4~", 'b',
         "\xe4"
         "B"},
        {"", 'c', ""},
    };
    for (const Row& r : rows) EXPECT_EQ(r.expected, prepared(r.name, r.replacement)) << r.name;
}

TEST(NameLimits, BaseOfEightWholeOfSixtySeven) {
    const std::string dirs58(58, 'A');
    struct Row {
        std::string name;
        bool fits;
    };
    const Row rows[] = {
        {"QVMZTCAB", true},
        {"QVMZTCABC", false},
        {"LIBS\\QVMZTCAB", true},
        {"LIBS\\QVMZTCABC", false},
        {"C:QVMZTC", true},
        {"C:QVMZTCAB", false},
        {"C:\\QVMZTCAB", true},
        {"", true},
        {dirs58 + "\\QVMZTCAB", true},    // 67
        {dirs58 + "A\\QVMZTCAB", false},  // 68
        {std::string(66, 'A') + "\\", true},
        {std::string(67, '\\'), true},
        {std::string(68, '\\'), false},
    };
    for (const Row& r : rows) EXPECT_EQ(r.fits, name_within_limits(r.name.c_str())) << r.name;
}

}  // namespace
