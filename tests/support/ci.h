// Whether the tests run under CI, where a tier that cannot run is a
// failure instead of a skip.
#ifndef OBLIST_TESTS_SUPPORT_CI_H
#define OBLIST_TESTS_SUPPORT_CI_H

namespace support {

// CI set, not empty, and neither "0" nor "false", when the build was
// configured (tests/CMakeLists.txt holds the one test of it).
bool under_ci();

}  // namespace support

#endif
