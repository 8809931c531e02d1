// Whether the tests run under CI, where a tier that cannot run is a
// failure instead of a skip, and the start and end of such a tier.
#ifndef OBLIST_TESTS_SUPPORT_CI_H
#define OBLIST_TESTS_SUPPORT_CI_H

#include <string>

namespace support {

// CI set, not empty, and neither "0" nor "false", when the build was
// configured (tests/CMakeLists.txt tests it for the tests, and
// dosrun/CMakeLists.txt the same way for dosrun's launcher).
bool under_ci();

// The status by which a test program tells CTest that it was skipped.
constexpr int SKIP_STATUS = 77;

// Whether a tier that needs `tool`, found at `found` ("" when not found),
// is skipped: when it was not found and the tests do not run under CI
// (where that is a failure).  Says so when it is.
bool skipped_without(const std::string& found, const char* tool, const char* tier);

// At the end of a tier that ran its cases in the scratch folder `scratch`
// ("" when none was made): the folder is removed when every test passed
// and OBLIST_KEEP_SCRATCH is unset, else kept, with a line that names it
// (`what`, then the path, then `note`).
void keep_or_remove_scratch(bool passed, const std::string& scratch, const char* what, const char* note);

}  // namespace support

#endif
