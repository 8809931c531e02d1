// The library's directory judged before dosrun starts, and the drives of
// its path that dosrun is handed.
#include "dosrun_start.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "dir_trust.h"
#include "dos/dos_name.h"
#include "dos_program.h"
#include "host_path.h"

namespace dos {
namespace {

bool climbs(const char* path) {
    return path[0] == '.' && path[1] == '.' && (path[2] == '\\' || path[2] == '/');
}

}  // namespace

bool judge_handed(Handed& h) {
    const char* path = named_for_dos_program();
    h = {0, nullptr};
    const size_t dir_length = static_cast<size_t>(file_part(path) - path);
    if (dir_length == 0) return true;
    const bool drive = path[1] == ':';
    if (drive) h.letter = static_cast<char>(path[0] & ~0x20);
    const bool relative = !drive && path[0] != '\\' && path[0] != '/';
    if (relative && climbs(path)) h.climb = path;
    Resolved r;
    if (!resolve(path, dir_length, Resolve::EXISTING, r)) return true;  // no library there
    DirVerdict v;
    const bool judged = judge_dir(r.path.text, v);
    if (v.fd >= 0) (void)close(v.fd);  // read-only, only judged
    if (!judged) {
        note_start_failure(v.why, " (the library's directory, which DOS searches without regard to case)");
        return false;
    }
    char cwd[PATH_MAX];
    const bool from_cwd = relative && h.climb == nullptr && realpath(".", cwd) != nullptr;
    if (v.base_length == 1 || (from_cwd && v.base_length <= strlen(cwd))) return true;
    note_start_failure("another user can write a directory above ", v.path,
                       ", where DOS looks the library's path up (the library's directory)");
    return false;
}

}  // namespace dos
