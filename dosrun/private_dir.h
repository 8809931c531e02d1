// The private directory of a run: a directory made with mode 0700 under
// the user's private place, beside the lock files: XDG_RUNTIME_DIR when
// that is a directory of the user's alone, else the user's cache place
// of the lock when it is, else /tmp/oblist-<uid>, made with mode 0700 and
// used only when it is the user's, of that mode, and no other user can
// rename it.  It holds DOSBox's configuration, HOME and
// log, the DOS-side launcher and its job, the links of drives of their
// own, and what the launcher writes back (the program's output and its
// result); it is a drive of its own, so no other user can make a twin of
// a name DOS looks up in it.  A run holds LOCK inside its directory while
// it runs; at its start it removes the directories of its user whose LOCK
// is free (left by a run that was killed).  Removed at the end.
#ifndef OBLIST_DOSRUN_PRIVATE_DIR_H
#define OBLIST_DOSRUN_PRIVATE_DIR_H

#include <string>

#include "drives.h"

namespace dosrun {

// The user's cache directory: $XDG_CACHE_HOME, or $HOME/.cache; "" when
// neither variable is set (to an absolute path).
std::string user_cache();

// Whether the directory `path` is the user's alone: a directory of the
// user's, of mode 0700 (with `exact`; else no one else may write it), on a
// resolved path (`resolved`) no other user can rename.  The rule of the
// private directory's places and of dosrun's cache.
bool user_place(const char* path, bool exact, std::string& resolved);

// Makes the private directory (run_state.private_dir), after removing
// the ones left by killed runs, and returns its DOS path ("P:\").
std::string make_private_dir(const Drives& d);

// Links the host directories of drives of their own (CWD, PRG) to their
// pins.
void link_drives(const Drives& d);

// Writes the launcher (L.COM), its JOB, the empty file that is the
// program's standard input (EMPTY) and DOSBox's configuration (RUN.CFG).
void write_run_files(const std::string& launcher, const std::string& job, const std::string& config);

// Removes the private directory and everything in it, if there is one.
void remove_private_dir();

// The launcher's image with the private directory's DOS path in its
// directory field; the run fails when the path does not fit.
std::string launcher_image(const std::string& dos_dir);

}  // namespace dosrun

#endif
