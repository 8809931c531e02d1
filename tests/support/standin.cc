#include "tests/support/standin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/files.h"

namespace support {

void make_standin(const std::string& image_path, const std::string& path, char action, int count) {
    std::string image = read_file(image_path);
    const std::string marker = "OBLIST-DOSRUN-STANDIN:";
    const size_t at = image.find(marker);
    ASSERT_NE(at, std::string::npos) << image_path << " holds no stand-in marker";
    image[at + marker.size()] = static_cast<char>(count);
    image[at + marker.size() + 1] = action;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file(path, image, 0755);
}

}  // namespace support
