// Which emulator a run starts, as far as its start goes: whether it is a
// DOSBox whose start-up splash an interrupt ends early (DOSBox 0.74, by the
// version it reports).  The answer is kept per binary, by its identity
// (device, inode, size and change times), in the user's cache directory
// ($XDG_CACHE_HOME/dosrun, else ~/.cache/dosrun), when that directory is
// the user's alone; else the binary is asked each run.
#ifndef OBLIST_DOSRUN_EMULATOR_KIND_H
#define OBLIST_DOSRUN_EMULATOR_KIND_H

#include <sys/types.h>

#include <string>

namespace dosrun {

// A binary's identity.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;  // nanoseconds
    long long changed = 0;   // nanoseconds
};

// The identity of the file at `path` (symbolic links followed); false
// when it is no regular file.
bool identity_of(const std::string& path, Identity* id);

// The same of an open file.
bool identity_of_fd(int fd, Identity* id);

bool same_identity(const Identity& a, const Identity& b);

// Whether the version text (the first line the emulator writes for
// -version) is that of a DOSBox whose splash an interrupt ends.
bool splash_ends_early(const std::string& version);

// Whether `emulator` (identity `id`) is such a DOSBox: from the cache, or
// asked (-version, with HOME the private directory) and kept there.
bool early_start_known(const std::string& emulator, const Identity& id);

}  // namespace dosrun

#endif
