// Which program files are DOS programs (the rule: dos/dos_image.h), read
// from an open file.  Shared by the POSIX backend, which runs such a
// librarian through dosrun, and by dosrun itself.
#ifndef OBLIST_DOS_POSIX_DOS_IMAGE_H
#define OBLIST_DOS_POSIX_DOS_IMAGE_H

#include "dos/dos_image.h"

namespace dos {

// Reads the start of the open file `fd`, named `name`, and tests it; false
// when it cannot be read.
bool is_dos_program_file(int fd, const char* name);

}  // namespace dos

#endif
