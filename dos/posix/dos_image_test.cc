// Which program files are DOS programs: by content and, for .COM, name.
#include "dos/posix/dos_image.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

// An MZ image of 0x80 bytes whose new-header offset (3Ch) is 40h, with
// `signature` there.
std::string mz_with(const std::string& signature) {
    std::string image(0x80, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    image[0x3C] = 0x40;
    image.replace(0x40, signature.size(), signature);
    return image;
}

struct Row {
    const char* name;
    std::string bytes;
    bool dos;
};

TEST(DosImage, TellsDosProgramsByContent) {
    const Row rows[] = {
        {"ZLIB.EXE", mz_with(""), true},    // plain DOS
        {"ZLIB.EXE", mz_with("NE"), true},  // NE-bound
        {"ZLIB.EXE", mz_with("LE"), true},  // DOS extender
        {"ZLIB.EXE", mz_with("LX"), true},
        {"ZLIB.EXE", mz_with(std::string("PE\0\0", 4)), false},  // Windows
        {"ZLIB.EXE", "MZ", true},                                // too short for a new header
        {"ZLIB.EXE",
         "\x7f"
         "ELF\x02\x01",
         false},
        {"ZLIB.EXE", "#!/bin/sh\n", false},
        {"ZLIB.EXE", "\x01\x02 not a program\n", false},  // no MZ: not DOS by its name
        {"TOOL.COM", "\xb4\x4c\xcd\x21", true},           // a .COM image
        {"tool.com", "\xb4\x4c\xcd\x21", true},
        {"TOOL.COM",
         "\x7f"
         "ELF\x02\x01",
         false},
        {"TOOL.COM", "#!/bin/sh\n", false},
        {"TOOLCOM", "\xb4\x4c\xcd\x21", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.bytes.size()) + " bytes");
        char path[] = "/tmp/oblist-image-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, row.bytes.data(), row.bytes.size()), static_cast<ssize_t>(row.bytes.size()));
        EXPECT_EQ(dos::is_dos_program_file(fd, row.name), row.dos);
        close(fd);
        unlink(path);
    }
}

}  // namespace
