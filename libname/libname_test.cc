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

// The one check of the library name: a replacement character outside
// ASCII for a name that holds a '~', then the prepared name's empty base
// name, blank or control character.
TEST(NameCheck, EmptyBlankControlAndNonAsciiReplacementAreRefused) {
    const char* const EMPTY = "Library name is empty";
    const char* const HELD = "Library name holds a blank or a control character";
    const char* const NOT_ASCII = "Replacement character is not ASCII";
    struct Row {
        const char* name;
        char replacement;
        const char* refused;  // nullptr: the name is used
    };
    const Row rows[] = {
        {"qvm~", 'c', nullptr},      {"", 'c', EMPTY},
        {".obj", 'c', EMPTY},        {"~", '\0', EMPTY},
        {"libs/", 'c', EMPTY},       {"c:", 'c', EMPTY},
        {"c:/", 'c', EMPTY},         {"c:x", 'c', nullptr},
        {"c:/x", 'c', nullptr},      {"a b", 'c', HELD},
        {"q~", ' ', HELD},           {"a\tb", 'c', HELD},
        {"a\x01", 'c', HELD},        {"a\x7f", 'c', HELD},
        {"libs b/qvm", 'c', HELD},   {"\xe4qvm", 'c', nullptr},  // a name's own bytes are its own
        {"qvm~", '\xc3', NOT_ASCII}, {"qvm~", '\xe9', NOT_ASCII},
        {"qvm", '\xc3', nullptr},  // not used
        {"~", '\xff', NOT_ASCII},
    };
    for (const Row& r : rows) {
        const char* refused = replacement_refused(r.name, r.replacement);
        if (refused == nullptr) {
            char buffer[256];
            std::snprintf(buffer, sizeof buffer, "%s", r.name);
            prepare_name_text(buffer, r.replacement);
            refused = prepared_name_refused(buffer);
        }
        EXPECT_EQ(std::string(r.refused == nullptr ? "" : r.refused),
                  std::string(refused == nullptr ? "" : refused))
            << r.name;
    }
}

}  // namespace
