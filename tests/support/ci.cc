#include "tests/support/ci.h"

namespace support {

bool under_ci() {
    return OBLIST_UNDER_CI != 0;
}

}  // namespace support
