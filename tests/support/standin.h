// The DOS stand-in program (tests/dosrun/standin_exe.cc) as a test wants
// it: a copy of its image patched to act as one of its actions.
#ifndef OBLIST_TESTS_SUPPORT_STANDIN_H
#define OBLIST_TESTS_SUPPORT_STANDIN_H

#include <string>

namespace support {

// A copy of the stand-in image `image_path` at `path` (its directories
// made), mode 0755, patched to act as `action` with the byte `count`
// (the exit code of 'x', the lines of 'o', ...).  Fails the test when the
// image holds no marker.
void make_standin(const std::string& image_path, const std::string& path, char action, int count);

}  // namespace support

#endif
