// The private directory of a run: a directory with a DOS name under
// TMPDIR (when that is a DOS path, else /tmp), made with mode 0700, that
// holds DOSBox's configuration, HOME and log, the DOS-side launcher and
// its job, the links of drives of their own, and what the launcher writes
// back (the program's output and its result); removed at the end.
#ifndef OBLIST_DOSRUN_PRIVATE_DIR_H
#define OBLIST_DOSRUN_PRIVATE_DIR_H

#include <string>

#include "drives.h"

namespace dosrun {

// Makes the private directory (run_state.private_dir) and returns its DOS
// path, with a '\' at the end.
std::string make_private_dir();

// Links the host directories of drives of their own (CWD, PRG).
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
