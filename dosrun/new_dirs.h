// New directories under the caller's umask: DOSBox makes every directory
// with mode 0700 whatever the umask (measured with DOSBox 0.74: a
// directory made by MD under umask 002 was 0700, a file 0664).  The
// directories the program made in the current directory (absent before
// the run, the user's, mode 0700) get mode 0777 less the caller's umask
// after it; those it made deeper keep 0700.
#ifndef OBLIST_DOSRUN_NEW_DIRS_H
#define OBLIST_DOSRUN_NEW_DIRS_H

#include <sys/types.h>

#include <set>
#include <string>

namespace dosrun {

// The names of the directories in `dir` before the run.
std::set<std::string> directories_in(const std::string& dir);

// Sets the mode of each directory made in `dir` since `before`.
void open_new_directories(const std::string& dir, const std::set<std::string>& before, mode_t caller_umask);

}  // namespace dosrun

#endif
