// DOS-form paths on a POSIX file system: the host path that names the
// entry a DOS path denotes.
//
// Paths arrive in DOS form: a drive letter at the start is dropped, and
// both '\' and '/' separate directories.  Each component is matched
// without regard to ASCII case, as DOS matches names: an entry of exactly
// that spelling wins, else the bytewise smallest case-blind match.
#ifndef OBLIST_DOS_POSIX_HOST_PATH_H
#define OBLIST_DOS_POSIX_HOST_PATH_H

#include <limits.h>
#include <stddef.h>
#include <sys/stat.h>

namespace dos {

struct HostPath {
    char text[PATH_MAX];
};

// What a resolution found: the host path and, when `examined` is set, the
// entry's status (links followed) in `status`.
struct Resolved {
    HostPath path;
    bool examined;
    struct stat status;
};

// EXISTING: every component must exist.  CREATE: the last one may be
// missing and is then kept as given.
enum class Resolve { EXISTING, CREATE };

// Resolves the first `count` characters of a DOS-form path.  When the
// exact spelling exists the lookup costs one stat, and the entry is then
// examined; an entry found under another spelling is not.
bool resolve(const char* path, size_t count, Resolve mode, Resolved& out);
bool resolve(const char* path, Resolve mode, Resolved& out);

// Resolves an existing entry and always examines it.
bool resolve_existing(const char* path, Resolved& out);

}  // namespace dos

#endif
