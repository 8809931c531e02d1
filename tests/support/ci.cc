#include "tests/support/ci.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/files.h"

namespace support {

bool under_ci() {
    return OBLIST_UNDER_CI != 0;
}

bool skipped_without(const std::string& found, const char* tool, const char* tier) {
    if (!found.empty() || under_ci()) return false;
    std::printf("SKIP: the %s tier: %s not found (Debian: %s)\n", tier, tool, tool);
    return true;
}

void keep_or_remove_scratch(bool passed, const std::string& scratch, const char* what, const char* note) {
    if (scratch.empty()) return;
    if (passed && std::getenv("OBLIST_KEEP_SCRATCH") == nullptr) {
        remove_tree(scratch);
    } else {
        std::printf("%s is kept: %s%s\n", what, scratch.c_str(), note);
    }
}

}  // namespace support
