// The DOS emulator that runs DOS programs, found by one rule for the
// POSIX backend (which judges it before it starts dosrun) and for dosrun.
#ifndef OBLIST_DOS_POSIX_EMULATOR_PATH_H
#define OBLIST_DOS_POSIX_EMULATOR_PATH_H

#include <stddef.h>

namespace dos {

// OBLIST_DOSBOX when set and not empty, else the first dosbox along PATH
// that is an executable regular file and, in the current directory,
// trusted (program_trust.h; an untrusted one is passed over for the next),
// an empty element being the current directory; at `out` (room for
// `size` bytes) as an absolute path, a relative one taken from the current
// directory.  False when there is none or it does not fit.
bool emulator_path(char* out, size_t size);

}  // namespace dos

#endif
